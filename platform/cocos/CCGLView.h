// GLView: the window the director draws into, reduced here to its geometry: the frame (the
// window's drawable size in pixels), the design resolution the UI is laid out in, and the
// policy mapping one onto the other. Show-all keeps the aspect: the design area is scaled by
// min(frame / design) and centred, leaving bands; the visible size is the design size.
// UI coordinates are frame pixels with y downwards; GL coordinates are design points with y
// upwards. The window itself (GTK, GL context, input) is a subclass. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/cocos/CCEventTouch.h"
#include "platform/cocos/CCRect.h"
#include "platform/cocos/CCRef.h"
#include "platform/cocos/CCSize.h"
#include "platform/cocos/CCVec2.h"

namespace cocos2d {

class Touch;

enum class ResolutionPolicy {
  // Stretches to the frame in both directions; the aspect may change.
  EXACT_FIT,
  // Fills the frame, keeping the aspect; parts of the design area may fall outside.
  NO_BORDER,
  // Fits the whole design area in the frame, keeping the aspect, with bands.
  SHOW_ALL,
  UNKNOWN,
};

struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
};

class GLView : public Ref {
 public:
  // A view without a window: the geometry only.
  static GLView* create();

  ~GLView() override;

  // Closes the window; the headless view has none.
  virtual void end();
  virtual bool isOpenGLReady() { return false; }
  virtual bool windowShouldClose() { return false; }
  virtual void swapBuffers() {}
  virtual void pollEvents() {}
  // Asks the window for a frame, stepped and drawn when it next renders; false when there is
  // no window to ask (the caller then steps at once).
  virtual bool queueRender() { return false; }
  // Sets the GL viewport in design points; the drawing subclass applies it.
  virtual void setViewPortInPoints(float x, float y, float w, float h);

  virtual void setFrameSize(float width, float height);
  virtual Size getFrameSize() const { return _frameSize; }
  // Ignored (logged) for a non-positive size or an unknown policy.
  virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return _designResolutionSize; }
  ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }
  // The design area's place in the frame, in pixels from the frame's bottom-left corner.
  const Rect& getViewPortRect() const { return _viewPortRect; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }

  // Frame pixels (y down) to design points (y up), bands included, and back; exact inverses.
  Vec2 convertToGL(const Vec2& uiPoint) const;
  Vec2 convertToUI(const Vec2& glPoint) const;

  // Window input: touch (or mouse) phases at frame pixels, dispatched as touch events through
  // the director's event dispatcher. An id that is not down is ignored by move, end and cancel.
  void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
  void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
  void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
  void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);

  void setViewName(const std::string& name) { _viewName = name; }
  const std::string& getViewName() const { return _viewName; }

  static void setGLContextAttrs(GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

 protected:
  GLView();
  void updateDesignResolutionSize();
  void handleTouches(EventTouch::EventCode phase, int num, const intptr_t ids[], const float xs[], const float ys[]);

  Size _frameSize;
  Size _designResolutionSize;
  ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
  Rect _viewPortRect;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  std::string _viewName;
  std::map<intptr_t, Touch*> _touchesDown;

  static GLContextAttrs s_glContextAttrs;
};

}  // namespace cocos2d
