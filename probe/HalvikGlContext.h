// An OpenGL context made current on a 1x1 drawing surface inside Halvik's hidden window:
// the closest GLX frame-buffer configuration to RGBA 8-8-8-8, double buffer, depth 24,
// stencil 8, a surface with that configuration's visual, a context on it.
// Single-threaded; X errors are caught by the handler HalvikProbe installs.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <functional>

class HalvikGlContext {
 public:
  HalvikGlContext(Display* display, Window window) : display_(display), window_(window) {}
  ~HalvikGlContext();
  HalvikGlContext(const HalvikGlContext&) = delete;
  HalvikGlContext& operator=(const HalvikGlContext&) = delete;

  // Pixel format, surface, context, made current; false at the first step that fails.
  bool makeCurrent();
  // GL_VERSION of the current context; null when the driver gives none.
  const char* versionText() const;

  // The best configuration for the wanted attributes; when none has them all, the best one
  // for the fallback attributes. `find` answers the best match for one attribute list, or null.
  using ConfigFinder = std::function<GLXFBConfig(const int* attributes)>;
  static GLXFBConfig closestConfig(const ConfigFinder& find);
  static const int kWantedAttributes[];
  static const int kFallbackAttributes[];

 private:
  bool chooseConfig();
  bool createSurface();
  bool createContext();

  Display* display_;
  Window window_;
  GLXFBConfig config_ = nullptr;
  Colormap colormap_ = 0;
  Window surface_ = 0;
  GLXContext context_ = nullptr;
  bool current_ = false;
};
