/*
 * Writes a record that assumes no OpenGL, then tries to get a context and replaces the record if
 * the version text can be read. Writing the pessimistic record before the display is opened means
 * that a missing display, a failed context or a crash in the driver leaves "undefined" behind.
 * Failures to write the record don't change the exit code.
 */
#include "probe/HalvikProbe.h"

#include <X11/Xutil.h>

#include "probe/HalvikGlContext.h"
#include "probe/HalvikGlVersion.h"
#include "probe/HalvikRegistryKey.h"
#include "probe/HalvikXErrors.h"

const char* const HalvikProbe::kRecordKey = "Software\\MARDO\\JX\\OpenGL";

namespace {

const char kWindowName[] = "Halvik";
const char kInstallValue[] = "Install";
const char kVersionValue[] = "Version";
const char kUndefinedVersion[] = "undefined";

// An unmapped 1x1 top-level window at 0,0 named like its class; 0 when it cannot be made.
Window createHiddenWindow(Display* display) {
  HalvikXErrors::reset();
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  if (window != 0) {
    XStoreName(display, window, kWindowName);
    XClassHint classHint = {const_cast<char*>(kWindowName), const_cast<char*>(kWindowName)};
    XSetClassHint(display, window, &classHint);
  }
  XSync(display, False);
  // The id is nonzero even when the server refused the window, so the error flag is checked after
  // the round trip.
  if (window != 0 && HalvikXErrors::occurred()) {
    XDestroyWindow(display, window);
    return 0;
  }
  return window;
}

void writePessimisticRecord(const std::string& registryRoot) {
  HalvikRegistryKey key;
  if (!key.create(registryRoot, HalvikProbe::kRecordKey)) return;
  key.deleteValue(kInstallValue);
  key.setString(kVersionValue, kUndefinedVersion);
  key.close();
}

void writeFinalRecord(const std::string& registryRoot, const HalvikGlVersion& version) {
  HalvikRegistryKey key;
  if (!key.create(registryRoot, HalvikProbe::kRecordKey)) return;
  // Below version 2 the Install value is removed, yet the version is still written. If this first
  // change fails, Version keeps its earlier text.
  const bool installed = version.openGl2OrLater ? key.setDword(kInstallValue, 1) : key.deleteValue(kInstallValue);
  if (installed) key.setString(kVersionValue, version.versionText);
  key.close();
}

// What the window's creation runs; it never fails the creation itself.
void onWindowCreated(Display* display, Window window, const std::string& registryRoot) {
  // The context is a local, so its child window and GL objects are gone before run() destroys the
  // parent window and closes the display.
  HalvikGlContext context(display, window);
  if (!context.makeCurrent()) return;
  HalvikGlVersion version;
  if (!HalvikGlVersion::parse(context.versionText(), version)) return;
  writeFinalRecord(registryRoot, version);
}

}  // namespace

int HalvikProbe::run() {
  writePessimisticRecord(registryRoot_);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  HalvikXErrors::install();
  const Window window = createHiddenWindow(display);
  if (window == 0) {
    XCloseDisplay(display);
    return 1;
  }
  onWindowCreated(display, window, registryRoot_);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
