/*
 * Keeps one callback for the whole process; whether it is set is what decides if a context exists.
 */
#include "platform/cocos/CCGLContext.h"

#include <utility>

namespace cocos2d {

namespace {

std::function<bool()>& installedMakeCurrent() {
  static std::function<bool()> makeCurrent;
  return makeCurrent;
}

}  // namespace

void GLContext::install(std::function<bool()> makeCurrent) { installedMakeCurrent() = std::move(makeCurrent); }

void GLContext::uninstall() { installedMakeCurrent() = nullptr; }

bool GLContext::exists() { return static_cast<bool>(installedMakeCurrent()); }

// The test comes first because calling an empty std::function throws.
bool GLContext::makeCurrent() { return exists() && installedMakeCurrent()(); }

}  // namespace cocos2d
