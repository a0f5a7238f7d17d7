// QZWinMainWindow: the window services on the GL view's GTK window. It puts the message bus
// in front of the engine's input adapter (every GDK event the adapter and the window see is
// turned into window messages first; the engine's own handling follows), keeps the geometry
// hints at the minimum size the listeners answer to WM_GETMINMAXINFO, and answers the window
// and screen queries. Touches and touchpad pinches become WM_GESTURE messages; when a second
// finger lands, the engine's touch of the first is cancelled (a GDK touch cancel handed to the
// adapter just after the landing). The close button still closes while a modal dialog holds
// GTK's grab: the window's delete event is taken ahead of GTK's dispatch, which would drop it.
// One instance for the program's only window; main thread only.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <utility>

#include "platform/cocos/CCGLViewImpl.h"
#include "platform/win/QZWinFrameGeometry.h"
#include "platform/win/QZWinGestureTracker.h"
#include "platform/win/QZWinWindowEvents.h"
#include "platform/win/QZWinWindowQueries.h"

namespace qzwin {

class QZWinMainWindow : public QZWinWindowQueries {
 public:
  // Attaches the services to the view's window (once; later calls answer the same instance).
  static QZWinMainWindow* attach(cocos2d::GLViewImpl* view);
  // The attached instance, or null.
  static QZWinMainWindow* getInstance();

  HWND getHandle() const { return _handle; }
  GtkWindow* getWindow() const { return _window; }
  GtkOverlay* getOverlay() const { return _overlay; }
  GtkWidget* getGLArea() const { return _glArea; }
  QZWinWindowEvents& getEvents() { return _events; }

  // Asks the listeners for the minimum size again and applies it to the geometry hints.
  void refreshMinSize();
  // What the window manager puts around the client area; all 0 until it says.
  QZWinFrameExtents getFrameExtents() const;

  bool getClientRect(RECT* rect) override;
  bool getWindowRect(RECT* rect) override;
  // From the GL area's origin on the screen (the client area is the GL area).
  bool screenToClient(POINT* point) override;
  bool setWindowPos(int x, int y, int width, int height) override;
  void setMinClientSize(int width, int height) override;
  int getScreenWidth() override;
  int getScreenHeight() override;
  int getVerticalDpi() override;

 private:
  explicit QZWinMainWindow(cocos2d::GLViewImpl* view);
  QZWinMainWindow(const QZWinMainWindow&) = delete;
  QZWinMainWindow& operator=(const QZWinMainWindow&) = delete;

  static gboolean onFocusOut(GtkWidget* widget, GdkEvent* event, QZWinMainWindow* self);
  static gboolean onAreaEvent(GtkWidget* widget, GdkEvent* event, QZWinMainWindow* self);
  static void onDestroy(GtkWidget* widget, QZWinMainWindow* self);
  // Every GDK event passes here on its way to gtk_main_do_event.
  static void dispatchEvent(GdkEvent* event, gpointer self);
  // True for this window's delete event while a window other than this one holds the grab.
  bool isDeleteHeldByGrab(GdkEvent* event) const;
  static gboolean cancelFirstTouch(gpointer self);
  void observeTouch(GdkEvent* event);
  void observe(GdkEvent* event);
  void onConfigure(int width, int height);
  GdkRectangle primaryMonitorArea() const;
  // The window's GDK window with *rect zeroed; null (logged) before it is realised.
  GdkWindow* realisedWindow(const char* function, int line, RECT* rect) const;

  GtkWindow* const _window;
  GtkOverlay* const _overlay;
  GtkWidget* const _glArea;
  const HWND _handle;
  QZWinWindowEvents _events;
  QZWinGestureTracker _gestures;
  // Where each finger was last seen in the GL area, for the cancel of the first one.
  std::map<GdkEventSequence*, std::pair<double, double>> _touches;
  GdkEventSequence* _cancelPending = nullptr;
  bool _cancelling = false;
  bool _destroyed = false;
  int _minWidth = 0;
  int _minHeight = 0;
  // The frame last placed by the program and the extents it was placed with: placed again
  // once the window manager reports other extents, so the window keeps the asked size.
  std::optional<RECT> _placedFrame;
  QZWinFrameExtents _placedExtents;
};

}  // namespace qzwin
