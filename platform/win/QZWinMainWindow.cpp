/*
 * Routes the GDK events of the main window into the window events and the gesture tracker, and
 * answers geometry and screen queries from GDK. Events enter through a replaced GDK handler and
 * are sorted in observe, which the view calls; pinches, focus loss and destruction arrive through
 * GTK signals. A configure event links both halves: it may place the window again, then refreshes
 * the minimum size, then reports the client size. The delete check and the deferred touch cancel
 * look at the destroyed flag before they touch a widget.
 */
#include "platform/win/QZWinMainWindow.h"

#include <algorithm>
#include <cmath>

#include "client/QZLogger.h"

namespace qzwin {

namespace {

QZWinMainWindow* g_instance = nullptr;

constexpr int kDefaultDpi = 96;

bool sameExtents(const QZWinFrameExtents& a, const QZWinFrameExtents& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

}  // namespace

// A null view creates nothing; the answer is then the existing instance, or null if there is none.
QZWinMainWindow* QZWinMainWindow::attach(cocos2d::GLViewImpl* view) {
  if (g_instance == nullptr && view != nullptr) g_instance = new QZWinMainWindow(view);
  return g_instance;
}

QZWinMainWindow* QZWinMainWindow::getInstance() { return g_instance; }

QZWinMainWindow::QZWinMainWindow(cocos2d::GLViewImpl* view)
    : _window(view->getWindow()),
      _overlay(view->getOverlay()),
      _glArea(view->getGLArea()),
      _handle(reinterpret_cast<HWND>(view->getWindow())),
      _events(QZWinMessageBus::getInstance(), reinterpret_cast<HWND>(view->getWindow()), this),
      _gestures(QZWinMessageBus::getInstance(), reinterpret_cast<HWND>(view->getWindow()),
                [this](QZWinGestureTracker::Finger finger) {
                  // The tracker's finger id is the GDK sequence pointer cast to an integer in
                  // observeTouch, so casting it back gives the key used in the touch map.
                  _cancelPending = reinterpret_cast<GdkEventSequence*>(finger);
                  // Before any further event: the adapter must not take the second finger.
                  g_idle_add_full(G_PRIORITY_HIGH, cancelFirstTouch, this, nullptr);
                }) {
  QZWinMessageBus::getInstance()->setMainWindow(_handle);
  QZWinWindowState start;
  // The current allocation serves as the starting size, so the events object has one before the
  // first configure event.
  start.width = gtk_widget_get_allocated_width(_glArea);
  start.height = gtk_widget_get_allocated_height(_glArea);
  _events.setInitialState(start);
  gtk_widget_add_events(GTK_WIDGET(_window), GDK_FOCUS_CHANGE_MASK);
  g_signal_connect(_window, "focus-out-event", G_CALLBACK(onFocusOut), this);
  g_signal_connect(_window, "destroy", G_CALLBACK(onDestroy), this);
  gtk_widget_add_events(_glArea, GDK_TOUCHPAD_GESTURE_MASK);
  // GTK 3 has no signal of its own for touchpad pinches, hence the generic one, filtered by type
  // in onAreaEvent.
  g_signal_connect(_glArea, "event", G_CALLBACK(onAreaEvent), this);
  view->setEventObserver([this](GdkEvent* event) { observe(event); });
  // This replaces GTK's own handler, so dispatchEvent has to pass each event on to
  // gtk_main_do_event or the interface would stop responding.
  gdk_event_handler_set(&QZWinMainWindow::dispatchEvent, this, nullptr);
}

void QZWinMainWindow::dispatchEvent(GdkEvent* event, gpointer data) {
  auto* self = static_cast<QZWinMainWindow*>(data);
  // GTK's dispatch below drops this event, so the window gets it once, from here.
  if (self->isDeleteHeldByGrab(event)) gtk_widget_event(GTK_WIDGET(self->_window), event);
  gtk_main_do_event(event);
}

// With no grab, or one held inside this window, GTK delivers the delete event itself; answering
// true then would deliver it twice. The destroyed flag is tested first because the later calls use
// the window.
bool QZWinMainWindow::isDeleteHeldByGrab(GdkEvent* event) const {
  if (_destroyed || event->type != GDK_DELETE || gtk_get_event_widget(event) != GTK_WIDGET(_window)) return false;
  GtkWidget* grab = gtk_window_group_get_current_grab(gtk_window_get_group(_window));
  return grab != nullptr && gtk_widget_get_toplevel(grab) != GTK_WIDGET(_window);
}

// FALSE lets the remaining focus handlers run.
gboolean QZWinMainWindow::onFocusOut(GtkWidget*, GdkEvent*, QZWinMainWindow* self) {
  self->_events.onCaptureLost();
  return FALSE;
}

gboolean QZWinMainWindow::onAreaEvent(GtkWidget*, GdkEvent* event, QZWinMainWindow* self) {
  if (event->type != GDK_TOUCHPAD_PINCH) return FALSE;
  const GdkEventTouchpadPinch& pinch = event->touchpad_pinch;
  switch (pinch.phase) {
    case GDK_TOUCHPAD_GESTURE_PHASE_BEGIN:
      self->_gestures.pinchBegin(pinch.x_root, pinch.y_root);
      break;
    case GDK_TOUCHPAD_GESTURE_PHASE_UPDATE:
      self->_gestures.pinchUpdate(pinch.scale, pinch.dx, pinch.dy);
      break;
    // The end and cancel phases both land here, so an aborted pinch still gets its closing
    // message.
    default:
      self->_gestures.pinchEnd();
      break;
  }
  return TRUE;
}

void QZWinMainWindow::onDestroy(GtkWidget*, QZWinMainWindow* self) { self->_destroyed = true; }

gboolean QZWinMainWindow::cancelFirstTouch(gpointer data) {
  auto* self = static_cast<QZWinMainWindow*>(data);
  GdkWindow* area = self->_destroyed ? nullptr : gtk_widget_get_window(self->_glArea);
  // If the first finger lifted before this ran, observeTouch has already erased its entry and
  // there is nothing left to cancel.
  auto last = self->_touches.find(self->_cancelPending);
  if (area == nullptr || last == self->_touches.end()) return G_SOURCE_REMOVE;
  GdkEvent* cancel = gdk_event_new(GDK_TOUCH_CANCEL);
  // gdk_event_free drops a reference to the event's window, so the event needs one of its own.
  cancel->touch.window = GDK_WINDOW(g_object_ref(area));
  cancel->touch.sequence = self->_cancelPending;
  cancel->touch.x = last->second.first;
  cancel->touch.y = last->second.second;
  // An event built by hand has no device until one is set.
  gdk_event_set_device(cancel, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(area))));
  // gtk_widget_event delivers synchronously, so the flag covers just this one event. Without it
  // observeTouch would take the cancel for a lifted finger and end the gesture that has just
  // begun.
  self->_cancelling = true;
  gtk_widget_event(self->_glArea, cancel);
  self->_cancelling = false;
  gdk_event_free(cancel);
  return G_SOURCE_REMOVE;
}

void QZWinMainWindow::observeTouch(GdkEvent* event) {
  // The cancel this window hands to the adapter is not a finger leaving.
  if (_cancelling) return;
  const GdkEventTouch& touch = event->touch;
  auto finger = reinterpret_cast<QZWinGestureTracker::Finger>(touch.sequence);
  if (event->type == GDK_TOUCH_END || event->type == GDK_TOUCH_CANCEL) {
    _touches.erase(touch.sequence);
    _gestures.touchEnd(finger);
    return;
  }
  // Refreshed on landing and on each move, so a later cancel carries the finger's last place.
  _touches[touch.sequence] = {touch.x, touch.y};
  QZWinGestureTracker::TouchPoint at{touch.x, touch.y, touch.x_root, touch.y_root};
  if (event->type == GDK_TOUCH_BEGIN) {
    _gestures.touchBegin(finger, at);
  } else {
    _gestures.touchMove(finger, at);
  }
}

void QZWinMainWindow::observe(GdkEvent* event) {
  switch (event->type) {
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
      observeTouch(event);
      break;
    case GDK_CONFIGURE:
      onConfigure(event->configure.width, event->configure.height);
      break;
    case GDK_DELETE:
      _events.onClose();
      break;
    case GDK_WINDOW_STATE: {
      // Both flags are read from the complete new state, not from the mask of changed bits.
      GdkWindowState state = event->window_state.new_window_state;
      _events.onWindowState((state & GDK_WINDOW_STATE_ICONIFIED) != 0, (state & GDK_WINDOW_STATE_MAXIMIZED) != 0);
      break;
    }
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
      // GTK also emulates pointer events from touches. Those are skipped here and under motion,
      // because the gesture tracker already turns a lone finger into left-button messages.
      if (event->button.button == GDK_BUTTON_PRIMARY && !gdk_event_get_pointer_emulated(event)) {
        _events.onLeftButton(event->type == GDK_BUTTON_PRESS, static_cast<int>(std::floor(event->button.x)),
                             static_cast<int>(std::floor(event->button.y)));
      }
      break;
    case GDK_MOTION_NOTIFY:
      if (!gdk_event_get_pointer_emulated(event)) {
        _events.onMouseMove(static_cast<int>(std::floor(event->motion.x)),
                            static_cast<int>(std::floor(event->motion.y)),
                            (event->motion.state & GDK_BUTTON1_MASK) != 0);
      }
      break;
    // A broken grab ends the capture just as losing the focus does.
    case GDK_GRAB_BROKEN:
      _events.onCaptureLost();
      break;
    default:
      break;
  }
}

void QZWinMainWindow::onConfigure(int width, int height) {
  QZWinFrameExtents extents = getFrameExtents();
  // Extents of 0 at placing and 1 on each side later turn an 800 wide frame's client width from
  // 800 into 798. setWindowPos stores the new extents, so the next configure event with the same
  // ones does not place it again.
  if (_placedFrame && !sameExtents(extents, _placedExtents)) {
    RECT frame = *_placedFrame;
    setWindowPos(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
  }
  refreshMinSize();
  _events.onClientSize(width, height);
}

void QZWinMainWindow::refreshMinSize() {
  QZWinFrameExtents extents = getFrameExtents();
  // The frame's total thickness goes along with the query, as WM_GETMINMAXINFO speaks of
  // whole-window sizes. Without an answer the present hints stay.
  auto minimum = _events.queryMinClientSize(extents.left + extents.right, extents.top + extents.bottom);
  if (minimum) setMinClientSize(minimum->width, minimum->height);
}

QZWinFrameExtents QZWinMainWindow::getFrameExtents() const {
  QZWinFrameExtents extents;
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(_window));
  if (gdkWindow == nullptr) return extents;
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdkWindow, &frame);
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gdkWindow, &x, &y);
  int width = gdk_window_get_width(gdkWindow);
  int height = gdk_window_get_height(gdkWindow);
  // A frame at x 100, 802 wide, around a client area at x 101, 800 wide, gives left 1 and right
  // 902 - 901 = 1. Negative differences count as 0.
  extents.left = std::max(0, x - frame.x);
  extents.top = std::max(0, y - frame.y);
  extents.right = std::max(0, frame.x + frame.width - (x + width));
  extents.bottom = std::max(0, frame.y + frame.height - (y + height));
  return extents;
}

// The caller passes its own name and line, so the log points at the query that failed. A null rect
// returns null without a log entry.
GdkWindow* QZWinMainWindow::realisedWindow(const char* function, int line, RECT* rect) const {
  if (rect == nullptr) return nullptr;
  *rect = RECT{0, 0, 0, 0};
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(_window));
  if (gdkWindow == nullptr) QZLogger::getInstance()->logAt(QZ_LOG_ERROR, function, line, "the window is not realised");
  return gdkWindow;
}

bool QZWinMainWindow::getClientRect(RECT* rect) {
  GdkWindow* gdkWindow = realisedWindow("qzwin::QZWinMainWindow::getClientRect", __LINE__, rect);
  if (gdkWindow == nullptr) return false;
  *rect = RECT{0, 0, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow)};
  return true;
}

bool QZWinMainWindow::getWindowRect(RECT* rect) {
  GdkWindow* gdkWindow = realisedWindow("qzwin::QZWinMainWindow::getWindowRect", __LINE__, rect);
  if (gdkWindow == nullptr) return false;
  QZWinClientPlacement client{0, 0, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow)};
  gdk_window_get_origin(gdkWindow, &client.x, &client.y);
  *rect = QZWinFrameGeometry::windowRectOf(client, getFrameExtents());
  return true;
}

bool QZWinMainWindow::screenToClient(POINT* point) {
  // Only there because realisedWindow needs a rect; its content is not used.
  RECT client;
  GdkWindow* gdkWindow = realisedWindow("qzwin::QZWinMainWindow::screenToClient", __LINE__, &client);
  if (gdkWindow == nullptr || point == nullptr) return false;
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gdkWindow, &x, &y);
  int areaX = 0;
  int areaY = 0;
  // The GL area may start below or beside the window's origin, so its offset is added: with the
  // window at x 101 and the area at 0, screen x 500 becomes 399.
  gtk_widget_translate_coordinates(_glArea, GTK_WIDGET(_window), 0, 0, &areaX, &areaY);
  point->x -= x + areaX;
  point->y -= y + areaY;
  return true;
}

bool QZWinMainWindow::setWindowPos(int x, int y, int width, int height) {
  QZWinFrameExtents extents = getFrameExtents();
  QZWinClientPlacement client = QZWinFrameGeometry::clientOf(x, y, width, height, extents);
  _placedFrame = RECT{x, y, x + width, y + height};
  _placedExtents = extents;
  // Announced before the resize is requested, so the expected size is known when the configure
  // event arrives.
  _events.expectClientSize(client.width, client.height);
  // With the default north-west gravity the frame's top-left corner goes to (x, y).
  gtk_window_move(_window, x, y);
  // GTK sizes windows without the frame, so this takes the client size while the move takes the
  // frame's corner. Both are requests the window manager may alter.
  gtk_window_resize(_window, client.width, client.height);
  return true;
}

void QZWinMainWindow::setMinClientSize(int width, int height) {
  // Runs on each configure event, so unchanged values leave the hints alone.
  if (width == _minWidth && height == _minHeight) return;
  _minWidth = width;
  _minHeight = height;
  GdkGeometry hints{};
  hints.min_width = width;
  hints.min_height = height;
  gtk_window_set_geometry_hints(_window, nullptr, &hints, GDK_HINT_MIN_SIZE);
}

GdkRectangle QZWinMainWindow::primaryMonitorArea() const {
  // Stays empty when there is no monitor at all, and the screen width and height are then 0.
  GdkRectangle area{0, 0, 0, 0};
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(_window));
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // Without a primary monitor (no desktop has named one), the first one counts.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (monitor != nullptr) gdk_monitor_get_geometry(monitor, &area);
  return area;
}

int QZWinMainWindow::getScreenWidth() { return primaryMonitorArea().width; }

int QZWinMainWindow::getScreenHeight() { return primaryMonitorArea().height; }

int QZWinMainWindow::getVerticalDpi() {
  double resolution = gdk_screen_get_resolution(gtk_widget_get_screen(GTK_WIDGET(_window)));
  // GDK answers -1 when no resolution is set.
  return resolution > 0.0 ? static_cast<int>(std::lround(resolution)) : kDefaultDpi;
}

}  // namespace qzwin
