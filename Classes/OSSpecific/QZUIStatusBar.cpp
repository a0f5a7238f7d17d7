/*
 * Keeps one built-in bar that ignores setVisible, and hands out an installed bar instead for as
 * long as one is set.
 */
#include "Classes/OSSpecific/QZUIStatusBar.h"

namespace qz_client_ui {

namespace {

QZUIStatusBar* g_installed = nullptr;

}  // namespace

QZUIStatusBar* QZUIStatusBar::getInstance() {
  static QZUIStatusBar* platform = new QZUIStatusBar();
  return g_installed != nullptr ? g_installed : platform;
}

void QZUIStatusBar::setInstance(QZUIStatusBar* bar) { g_installed = bar; }

void QZUIStatusBar::setVisible(bool) {}

}  // namespace qz_client_ui
