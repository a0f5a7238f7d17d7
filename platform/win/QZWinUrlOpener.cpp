/*
 * Hands a URL to the application object's opener and logs an error when that object is absent or
 * refuses. One file-level pointer decides who answers: it starts null, which selects the built-in
 * desktop opener.
 */
#include "platform/win/QZWinUrlOpener.h"

#include "client/QZLogger.h"
#include "platform/cocos/CCApplication.h"

namespace qzwin {

namespace {

// The engine's application already opens URLs through GIO's default handler.
class DesktopUrlOpener : public QZWinUrlOpener {
 public:
  bool openUrl(const std::string& url) override {
    cocos2d::Application* application = cocos2d::Application::getInstance();
    if (application != nullptr && application->openURL(url)) return true;
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qzwin::QZWinUrlOpener::openUrl", __LINE__, "no browser opened %s",
                                   url.c_str());
    return false;
  }
};

DesktopUrlOpener g_desktop;
QZWinUrlOpener* g_installed = nullptr;

}  // namespace

// The choice is made on each call, so an opener that gets installed must outlive its installation.
QZWinUrlOpener* QZWinUrlOpener::getInstance() { return g_installed != nullptr ? g_installed : &g_desktop; }

void QZWinUrlOpener::setInstance(QZWinUrlOpener* opener) { g_installed = opener; }

}  // namespace qzwin
