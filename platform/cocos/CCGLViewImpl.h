// GLViewImpl: the program's main window — a GtkWindow holding a GtkOverlay with a GtkGLArea
// (GDK's X11 backend, a core-profile context through GLEW, no alpha channel). The frame clock
// drives the director: at most one step per animation interval, each step drawn inside the
// area's render callback, where the context is current and the area's frame buffer bound.
// Frame size and viewport are kept in logical pixels; the frame buffer is in device pixels.
// Widgets laid over the GL area go into the overlay. Main thread only (GTK is single-threaded).
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cocos/CCFramePacer.h"
#include "platform/cocos/CCFramePixels.h"
#include "platform/cocos/CCGLView.h"
#include "platform/cocos/CCInputAdapter.h"
#include "platform/cocos/CCRenderer.h"

namespace cocos2d {

class GLViewImpl : public GLView {
 public:
  // Opens the window with a client area of rect's size times the zoom factor, installs its
  // renderer in the director and makes its context the one the engine draws with. Without an
  // X11 display, or when no GL context can be created, the failure is logged and the program
  // exits with status 1: nothing can run without a window.
  static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);

  ~GLViewImpl() override;

  bool isOpenGLReady() override { return _contextReady; }
  // Closes the window (once the current GTK callback has returned).
  void end() override;
  bool windowShouldClose() override { return _closed; }
  // Stores the design rectangle's place in the frame, drawn from the next render on, and
  // queues that render.
  void setViewPortInPoints(float x, float y, float w, float h) override;
  // Also moves the stored viewport to the new design area's place (the director only ever
  // stores the whole design area).
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy) override;
  // The stored viewport, in logical pixels from the frame's bottom-left corner.
  const Rect& getViewport() const { return _viewport; }

  GtkWindow* getWindow() const { return _window; }
  GtkOverlay* getOverlay() const { return _overlay; }
  GtkWidget* getGLArea() const { return _glArea; }
  // Device pixels per logical pixel.
  int getScaleFactor() const;

  // Sees every event the window and its input adapter handle, before their own handling.
  void setEventObserver(InputAdapter::Observer observer);

  // Every GTK entry into the engine calls this first; false when the context is gone.
  bool makeContextCurrent();
  // Asks for one director step drawn at the next frame; false once the window is closed.
  bool queueRender() override;
  // Reads the next drawn frame back inside the render callback and hands it over.
  void captureNextFrame(std::function<void(const FramePixels&)> done);
  // Ends the director through a step of its own: drawn at the next frame while the area
  // shows; while it is hidden (nothing is drawn, the frame clock stands still) run from the
  // main loop once the current callback has returned. Safe inside a director step.
  void endDirector();

 private:
  GLViewImpl() = default;
  bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor);
  bool createContext();

  static void onRealize(GtkGLArea* area, GLViewImpl* view);
  static gboolean onRender(GtkGLArea* area, GdkGLContext* context, GLViewImpl* view);
  static void onSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, GLViewImpl* view);
  static gboolean onTick(GtkWidget* widget, GdkFrameClock* clock, gpointer view);
  static gboolean onConfigure(GtkWidget* widget, GdkEvent* event, GLViewImpl* view);
  static gboolean onDelete(GtkWidget* widget, GdkEvent* event, GLViewImpl* view);
  static gboolean onWindowState(GtkWidget* widget, GdkEventWindowState* event, GLViewImpl* view);

  void storeDesignViewport();
  void render();
  void readBackFrame();
  void disconnect();

  GtkWindow* _window = nullptr;
  GtkOverlay* _overlay = nullptr;
  GtkWidget* _glArea = nullptr;
  std::unique_ptr<InputAdapter> _input;
  guint _tickId = 0;
  bool _contextReady = false;
  bool _closed = false;
  Rect _viewport;
  Renderer _renderer;
  FramePacer _pacer;
  std::vector<std::function<void(const FramePixels&)>> _captures;
};

}  // namespace cocos2d
