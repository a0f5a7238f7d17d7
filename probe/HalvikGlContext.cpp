/*
 * Builds an OpenGL context in steps that depend on each other: a frame-buffer configuration, a
 * child window with that configuration's visual, a context, then the binding of both. X reports
 * request errors asynchronously, so the steps that create or bind clear the error flag, make their
 * requests, force a round trip with XSync and only then read the flag. Whatever was made before a
 * failure stays in the members, and the destructor releases it.
 */
#include "probe/HalvikGlContext.h"

#include "probe/HalvikXErrors.h"

#include <GL/gl.h>

// Name and value pairs closed by None. GLX treats the colour, depth and stencil sizes as minimums,
// so a deeper format also matches.
const int HalvikGlContext::kWantedAttributes[] = {GLX_X_RENDERABLE,
                                                  True,
                                                  GLX_DRAWABLE_TYPE,
                                                  GLX_WINDOW_BIT,
                                                  GLX_RENDER_TYPE,
                                                  GLX_RGBA_BIT,
                                                  GLX_DOUBLEBUFFER,
                                                  True,
                                                  GLX_LEVEL,
                                                  0,
                                                  GLX_RED_SIZE,
                                                  8,
                                                  GLX_GREEN_SIZE,
                                                  8,
                                                  GLX_BLUE_SIZE,
                                                  8,
                                                  GLX_ALPHA_SIZE,
                                                  8,
                                                  GLX_DEPTH_SIZE,
                                                  24,
                                                  GLX_STENCIL_SIZE,
                                                  8,
                                                  None};
// The closest match when nothing has all of the above: any RGBA, double-buffered window format.
const int HalvikGlContext::kFallbackAttributes[] = {
    GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, None};

namespace {

// glXChooseFBConfig sorts its answer best match first.
GLXFBConfig firstConfig(Display* display, const int* attributes) {
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
  GLXFBConfig first = (configs != nullptr && count > 0) ? configs[0] : nullptr;
  // Frees only the array; the configuration handle copied from it stays valid.
  if (configs != nullptr) XFree(configs);
  return first;
}

}  // namespace

HalvikGlContext::~HalvikGlContext() {
  // The context is unbound first because GLX puts off destroying one that is still current. Each
  // handle is tested, since makeCurrent() may have stopped at any step.
  if (current_) glXMakeContextCurrent(display_, None, None, nullptr);
  if (context_ != nullptr) glXDestroyContext(display_, context_);
  if (surface_ != 0) XDestroyWindow(display_, surface_);
  if (colormap_ != 0) XFreeColormap(display_, colormap_);
  XSync(display_, False);
}

bool HalvikGlContext::makeCurrent() {
  if (!chooseConfig() || !createSurface() || !createContext()) return false;
  HalvikXErrors::reset();
  current_ = glXMakeContextCurrent(display_, surface_, surface_, context_) == True;
  XSync(display_, False);
  // A True result is not enough: an X error that arrived by the XSync also counts as failure.
  current_ = current_ && !HalvikXErrors::occurred();
  return current_;
}

const char* HalvikGlContext::versionText() const {
  if (!current_) return nullptr;
  return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

bool HalvikGlContext::chooseConfig() {
  int errorBase = 0, eventBase = 0;
  // GLX calls need the server's extension, so its absence ends the attempt here.
  if (!glXQueryExtension(display_, &errorBase, &eventBase)) return false;
  config_ = closestConfig([this](const int* attributes) { return firstConfig(display_, attributes); });
  return config_ != nullptr;
}

GLXFBConfig HalvikGlContext::closestConfig(const ConfigFinder& find) {
  GLXFBConfig config = find(kWantedAttributes);
  return config != nullptr ? config : find(kFallbackAttributes);
}

// An X window's visual is fixed when it is made, so the pixel format is set by giving the
// hidden window a 1x1 child with the configuration's visual.
bool HalvikGlContext::createSurface() {
  XVisualInfo* visual = glXGetVisualFromFBConfig(display_, config_);
  if (visual == nullptr) return false;
  HalvikXErrors::reset();
  // The child's visual may differ from its parent's, so it needs a colormap made for that visual.
  colormap_ = XCreateColormap(display_, window_, visual->visual, AllocNone);
  XSetWindowAttributes attributes = {};
  attributes.colormap = colormap_;
  // Without an explicit border pixel the border would be copied from the parent, which X rejects
  // with BadMatch when the depths differ.
  attributes.border_pixel = 0;
  surface_ = XCreateWindow(display_, window_, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                           CWColormap | CWBorderPixel, &attributes);
  XFree(visual);
  XSync(display_, False);
  // Xlib picks window ids on the client side, so a nonzero id doesn't prove that the server made
  // the window; the error flag does.
  return surface_ != 0 && !HalvikXErrors::occurred();
}

bool HalvikGlContext::createContext() {
  HalvikXErrors::reset();
  context_ = glXCreateNewContext(display_, config_, GLX_RGBA_TYPE, nullptr, True);
  XSync(display_, False);
  return context_ != nullptr && !HalvikXErrors::occurred();
}
