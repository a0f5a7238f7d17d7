// Director: runs the frames. Each frame step runs the scheduler (actions first, then updates,
// timers and the functions other threads posted), swaps in a scene handed over since the last
// frame, draws the running scene when a renderer is installed, and drains the autorelease
// pool. `end` takes effect at the start of the next step. The window layer calls mainLoop at
// the animation interval; tests call mainLoop(dt) with a chosen elapsed time.
// getInstance and getScheduler: any thread once the director exists; everything else: main thread.
#pragma once

#include <chrono>

#include "platform/cocos/CCRef.h"
#include "platform/cocos/CCSize.h"
#include "platform/cocos/CCVec2.h"
#include "platform/cocos/CCVector.h"

namespace cocos2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Director : public Ref {
 public:
  static Director* getInstance();

  // ---- scenes ----
  // The first scene; it enters at the next frame step.
  void runWithScene(Scene* scene);
  // Replaces the running scene (cleaned up) at the next frame step.
  void replaceScene(Scene* scene);
  void pushScene(Scene* scene);
  // Back to the scene below; with none left, ends the director.
  void popScene();
  Scene* getRunningScene() const { return _runningScene; }
  // The scene that takes over at the next frame step; null when none is on its way.
  Scene* getNextScene() const { return _nextScene; }

  // ---- frames ----
  void mainLoop();
  void mainLoop(float dt);
  // One frame step (for a redraw while resizing): drawn at the window's next render, or now,
  // with the time since the last one, when there is no window.
  void drawScene();
  // Leaves every scene and the window at the start of the next step.
  void end();
  // True once `end` has taken effect.
  bool isEnded() const { return _ended; }
  void setAnimationInterval(double interval);
  double getAnimationInterval() const { return _animationInterval; }
  // While stopped, frame steps do nothing but drain the autorelease pool.
  void stopAnimation();
  void startAnimation();
  bool isAnimating() const { return !_invalid; }
  // Paused: frames draw, but the scheduler does not run.
  void pause() { _paused = true; }
  void resume() { _paused = false; }
  bool isPaused() const { return _paused; }
  void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
  bool isDisplayStats() const { return _displayStats; }
  unsigned int getTotalFrames() const { return _totalFrames; }
  float getDeltaTime() const { return _deltaTime; }

  // ---- view ----
  void setOpenGLView(GLView* view);
  GLView* getOpenGLView() const { return _openGLView; }
  // The design resolution (the window size without a view).
  Size getWinSize() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // Window pixels (y down) to design points (y up) through the view's mapping, and back.
  Vec2 convertToGL(const Vec2& uiPoint) const;
  Vec2 convertToUI(const Vec2& glPoint) const;
  // Hands the view's design-area rectangle to its GL viewport.
  void setViewport();

  Scheduler* getScheduler() const { return _scheduler; }
  ActionManager* getActionManager() const { return _actionManager; }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
  // The textures of picture files, kept for the whole run.
  TextureCache* getTextureCache() const;
  // The drawing layer installs its renderer (not owned); without one, scenes are not visited.
  void setRenderer(Renderer* renderer) { _renderer = renderer; }
  Renderer* getRenderer() const { return _renderer; }

 private:
  Director();
  ~Director() override;
  void runFrame(float dt);
  void setNextScene();
  // Ends a running transition; the scene it brought in runs from now on and is returned
  // (null when no transition was running).
  Scene* completeTransition();
  void purgeDirector();
  float takeClockDelta();

  Scheduler* const _scheduler;
  ActionManager* const _actionManager;
  EventDispatcher* const _eventDispatcher;
  Renderer* _renderer = nullptr;
  GLView* _openGLView = nullptr;

  Vector<Scene*> _scenesStack;
  Scene* _runningScene = nullptr;
  Scene* _nextScene = nullptr;
  bool _sendCleanupToScene = false;

  double _animationInterval = 1.0 / 60.0;
  bool _invalid = false;
  bool _paused = false;
  bool _displayStats = false;
  bool _purgeDirectorInNextLoop = false;
  bool _ended = false;
  unsigned int _totalFrames = 0;
  float _deltaTime = 0.0f;
  bool _nextDeltaTimeZero = true;
  std::chrono::steady_clock::time_point _lastUpdate;
};

}  // namespace cocos2d
