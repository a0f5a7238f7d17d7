/*
 * Runs the engine inside a GTK window whose GtkGLArea owns the GL context. Ticks, viewport changes
 * and capture requests only queue a render; the render signal then steps the director, clears the
 * area and has the renderer draw into the stored viewport. Input events go to the InputAdapter,
 * and iconifying is reported to the Application. Closing can happen in the middle of a step, so
 * the teardown in end leaves the GTK window to an idle callback, and the code after a step checks
 * _closed.
 */
#include "platform/cocos/CCGL.h"

#include "platform/cocos/CCGLViewImpl.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/cocos/CCApplication.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLContext.h"
#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCStreamingVertexBuffer.h"

namespace cocos2d {

namespace {

// The lambda runs once, so a failed start is remembered and not retried. The backend has to be
// chosen before gtk_init_check opens the display.
bool ensureGtk() {
  static bool ready = [] {
    // GLEW talks to GLX, and window placement needs X11: never another backend.
    gdk_set_allowed_backends("x11");
    return gtk_init_check(nullptr, nullptr) == TRUE;
  }();
  return ready;
}

[[noreturn]] void exitWithoutWindow(const char* reason) {
  log("GLViewImpl: no window: %s", reason);
  std::exit(EXIT_FAILURE);
}

// One-shot idle callback that runs the director's step when no render signal can be expected. It
// makes the context current itself, which GTK does only around a render, and does nothing if the
// director has ended meanwhile.
gboolean endDirectorNow(gpointer) {
  Director* director = Director::getInstance();
  if (director->isEnded()) return G_SOURCE_REMOVE;
  if (auto* view = dynamic_cast<GLViewImpl*>(director->getOpenGLView())) view->makeContextCurrent();
  director->mainLoop();
  return G_SOURCE_REMOVE;
}

gboolean destroyWidget(gpointer widget) {
  gtk_widget_destroy(GTK_WIDGET(widget));
  // Balances the reference that end took when it queued this callback.
  g_object_unref(widget);
  return G_SOURCE_REMOVE;
}

}  // namespace

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
  if (!ensureGtk()) exitWithoutWindow("no X11 display");
  auto* view = new GLViewImpl();
  if (!view->initWithRect(viewName, rect, frameZoomFactor)) exitWithoutWindow("no OpenGL context");
  view->autorelease();
  return view;
}

GLViewImpl::~GLViewImpl() { end(); }

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
  setViewName(viewName);
  int width = static_cast<int>(std::lround(rect.size.width * frameZoomFactor));
  int height = static_cast<int>(std::lround(rect.size.height * frameZoomFactor));
  GLContextAttrs attrs = getGLContextAttrs();

  _window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(_window, viewName.c_str());
  gtk_window_set_default_size(_window, width, height);
  gtk_window_move(_window, static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y));
  _overlay = GTK_OVERLAY(gtk_overlay_new());
  _glArea = gtk_gl_area_new();
  GtkGLArea* area = GTK_GL_AREA(_glArea);
  gtk_gl_area_set_use_es(area, FALSE);
  gtk_gl_area_set_required_version(area, 3, 3);
  // No alpha channel: the window must never be see-through.
  gtk_gl_area_set_has_alpha(area, FALSE);
  gtk_gl_area_set_has_depth_buffer(area, attrs.depthBits > 0);
  gtk_gl_area_set_has_stencil_buffer(area, attrs.stencilBits > 0);
  // With automatic rendering off, an ordinary redraw of the window reuses the last frame and does
  // not step the director.
  gtk_gl_area_set_auto_render(area, FALSE);
  gtk_widget_set_can_focus(_glArea, TRUE);
  gtk_widget_set_hexpand(_glArea, TRUE);
  gtk_widget_set_vexpand(_glArea, TRUE);
  gtk_container_add(GTK_CONTAINER(_overlay), _glArea);
  gtk_container_add(GTK_CONTAINER(_window), GTK_WIDGET(_overlay));

  // The handlers carry this as their data, and disconnect removes them by that pointer, so a
  // handler added to either widget with other data would outlive the view.
  g_signal_connect(_glArea, "render", G_CALLBACK(onRender), this);
  g_signal_connect(_glArea, "size-allocate", G_CALLBACK(onSizeAllocate), this);
  g_signal_connect(_window, "configure-event", G_CALLBACK(onConfigure), this);
  g_signal_connect(_window, "delete-event", G_CALLBACK(onDelete), this);
  g_signal_connect(_window, "window-state-event", G_CALLBACK(onWindowState), this);

  _input = std::make_unique<InputAdapter>(this, _window, _glArea);

  setFrameSize(static_cast<float>(width), static_cast<float>(height));
  gtk_widget_show_all(GTK_WIDGET(_window));
  if (!createContext()) {
    // Handlers go before the widget, so destroying it cannot call back into the view. The null
    // _window then makes a later end do nothing.
    disconnect();
    gtk_widget_destroy(GTK_WIDGET(_window));
    _window = nullptr;
    return false;
  }
  gtk_widget_grab_focus(_glArea);
  _tickId = gtk_widget_add_tick_callback(_glArea, onTick, this, nullptr);
  GLContext::install([this] { return makeContextCurrent(); });
  Director::getInstance()->setRenderer(&_renderer);
  return true;
}

bool GLViewImpl::createContext() {
  // The area creates its GL context when it is realized, so this must come before making it
  // current.
  if (!gtk_widget_get_realized(_glArea)) gtk_widget_realize(_glArea);
  GtkGLArea* area = GTK_GL_AREA(_glArea);
  gtk_gl_area_make_current(area);
  if (GError* error = gtk_gl_area_get_error(area)) {
    log("GLViewImpl: cannot create the OpenGL context: %s", error->message);
    return false;
  }
  // This makes GLEW load function pointers without relying on the extension string.
  glewExperimental = GL_TRUE;
  GLenum status = glewInit();
  // GLEW asks for the extension string the core profile refuses; that error means nothing.
  glGetError();
  if (status != GLEW_OK) {
    log("GLViewImpl: cannot load the OpenGL functions: %s", reinterpret_cast<const char*>(glewGetErrorString(status)));
    return false;
  }
  // Until this is set, makeContextCurrent refuses and render draws nothing.
  _contextReady = true;
  return true;
}

void GLViewImpl::end() {
  // The destructor calls end too, so a second call, or one without a window, must return here.
  if (_closed || _window == nullptr) return;
  _closed = true;
  // Callbacks are cut off first, while the widget pointers are still set. The caches then forget
  // their GL names, which die with the context and must not be reused in a later one.
  disconnect();
  GLContext::uninstall();
  GL::forgetContext();
  StreamingVertexBuffer::getInstance()->forgetContext();
  // Another view may have installed its own renderer by now; only this view's is taken away.
  if (Director::getInstance()->getRenderer() == &_renderer) Director::getInstance()->setRenderer(nullptr);
  _renderer.clean();
  // The window may be inside one of its own callbacks: it goes once that has returned.
  g_idle_add(destroyWidget, g_object_ref(_window));
  _window = nullptr;
  _overlay = nullptr;
  _glArea = nullptr;
}

void GLViewImpl::disconnect() {
  _input.reset();
  if (_tickId != 0) gtk_widget_remove_tick_callback(_glArea, _tickId);
  _tickId = 0;
  g_signal_handlers_disconnect_by_data(_glArea, this);
  g_signal_handlers_disconnect_by_data(_window, this);
}

void GLViewImpl::setViewPortInPoints(float x, float y, float w, float h) {
  // Stored in widget pixels, before the display's scale factor. With view scale 2 and the design
  // area at (200, 0), the points (10, 20, 100, 50) become (220, 40, 200, 100).
  _viewport =
      Rect(x * _scaleX + _viewPortRect.origin.x, y * _scaleY + _viewPortRect.origin.y, w * _scaleX, h * _scaleY);
  queueRender();
}

void GLViewImpl::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  GLView::setDesignResolutionSize(width, height, policy);
  // The base class only recomputes the geometry; the stored viewport has to be refreshed from it.
  // This replaces a custom viewport set earlier.
  storeDesignViewport();
}

void GLViewImpl::storeDesignViewport() {
  const Size& design = getDesignResolutionSize();
  setViewPortInPoints(0.0f, 0.0f, design.width, design.height);
}

int GLViewImpl::getScaleFactor() const { return _glArea != nullptr ? gtk_widget_get_scale_factor(_glArea) : 1; }

void GLViewImpl::setEventObserver(InputAdapter::Observer observer) {
  if (_input != nullptr) _input->setObserver(std::move(observer));
}

bool GLViewImpl::makeContextCurrent() {
  if (!_contextReady || _closed) return false;
  GtkGLArea* area = GTK_GL_AREA(_glArea);
  gtk_gl_area_make_current(area);
  return gtk_gl_area_get_error(area) == nullptr;
}

bool GLViewImpl::queueRender() {
  if (_glArea == nullptr || _closed) return false;
  gtk_gl_area_queue_render(GTK_GL_AREA(_glArea));
  return true;
}

void GLViewImpl::captureNextFrame(std::function<void(const FramePixels&)> done) {
  // The callback waits in the list until a frame has been drawn, so it runs from render and not
  // from this call.
  _captures.push_back(std::move(done));
  queueRender();
}

gboolean GLViewImpl::onRender(GtkGLArea*, GdkGLContext*, GLViewImpl* view) {
  // The step may end the director, which releases the view: keep it until the frame is done.
  view->retain();
  view->render();
  view->release();
  return TRUE;
}

void GLViewImpl::render() {
  if (!_contextReady) return;
  _renderer.clean();
  Director::getInstance()->mainLoop();
  // The step may have run end, which clears _glArea, used just below.
  if (_closed) return;
  int scale = getScaleFactor();
  glViewport(0, 0, gtk_widget_get_allocated_width(_glArea) * scale, gtk_widget_get_allocated_height(_glArea) * scale);
  // glClear obeys the scissor test, so a scissor left on would keep parts of the old frame, such
  // as the bands, from being cleared.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Widget pixels become device pixels here: at scale factor 2 a viewport of (220, 40, 200, 100)
  // is set as (440, 80, 400, 200).
  glViewport(static_cast<GLint>(std::lround(_viewport.origin.x * scale)),
             static_cast<GLint>(std::lround(_viewport.origin.y * scale)),
             static_cast<GLsizei>(std::lround(_viewport.size.width * scale)),
             static_cast<GLsizei>(std::lround(_viewport.size.height * scale)));
  _renderer.render();
  // Reading back comes after drawing, while the area's framebuffer still holds this frame.
  if (!_captures.empty()) readBackFrame();
}

void GLViewImpl::readBackFrame() {
  FramePixels frame;
  int scale = getScaleFactor();
  frame.width = gtk_widget_get_allocated_width(_glArea) * scale;
  frame.height = gtk_widget_get_allocated_height(_glArea) * scale;
  // Four bytes per pixel, with the factors widened first so the product is not computed in int. GL
  // returns the bottom row first.
  frame.rgba.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
  std::vector<std::function<void(const FramePixels&)>> captures;
  // The list is emptied before the callbacks run, so one that asks for another capture is queued
  // for the next frame and does not change the vector being walked.
  captures.swap(_captures);
  for (auto& done : captures) done(frame);
}

void GLViewImpl::onSizeAllocate(GtkWidget*, GdkRectangle* allocation, GLViewImpl* view) {
  // Only the view follows the widget; the window is never resized from here.
  view->GLView::setFrameSize(static_cast<float>(allocation->width), static_cast<float>(allocation->height));
  // The new frame size moves and scales the design area, so the viewport must be stored again.
  view->storeDesignViewport();
}

gboolean GLViewImpl::onTick(GtkWidget*, GdkFrameClock* clock, gpointer data) {
  auto* view = static_cast<GLViewImpl*>(data);
  Director* director = Director::getInstance();
  // The tick callback stays installed while the director is not animating, so stepping resumes
  // without further setup.
  if (!director->isAnimating()) return G_SOURCE_CONTINUE;
  // The interval goes from seconds to microseconds, the unit of the frame clock: 1/60 s becomes
  // 16667.
  auto interval = static_cast<int64_t>(std::llround(director->getAnimationInterval() * 1e6));
  if (view->_pacer.isStepDue(gdk_frame_clock_get_frame_time(clock), interval)) view->queueRender();
  return G_SOURCE_CONTINUE;
}

gboolean GLViewImpl::onConfigure(GtkWidget*, GdkEvent* event, GLViewImpl* view) {
  view->_input->observe(event);
  return FALSE;
}

void GLViewImpl::endDirector() {
  Director::getInstance()->end();
  // An unmapped or iconified window may get no render signal, so the step that completes the
  // ending runs from an idle callback instead. The null test comes first because the window
  // pointer is cleared together with _glArea.
  bool showing = _glArea != nullptr && gtk_widget_get_mapped(_glArea) &&
                 (gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(_window))) & GDK_WINDOW_STATE_ICONIFIED) == 0;
  if (showing) {
    queueRender();
  } else {
    g_idle_add(endDirectorNow, nullptr);
  }
}

gboolean GLViewImpl::onDelete(GtkWidget*, GdkEvent* event, GLViewImpl* view) {
  view->_input->observe(event);
  view->endDirector();
  // TRUE stops GTK from destroying the window itself; that is left to end.
  return TRUE;
}

gboolean GLViewImpl::onWindowState(GtkWidget*, GdkEventWindowState* event, GLViewImpl* view) {
  view->_input->observe(reinterpret_cast<GdkEvent*>(event));
  Application* application = Application::getInstance();
  // Other state changes, such as maximizing or focus, do not concern the application.
  if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) == 0 || application == nullptr) return FALSE;
  // This runs outside a render, so the context is made current for any GL work the application
  // does in response.
  view->makeContextCurrent();
  if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) {
    application->applicationDidEnterBackground();
  } else {
    application->applicationWillEnterForeground();
  }
  return FALSE;
}

}  // namespace cocos2d
