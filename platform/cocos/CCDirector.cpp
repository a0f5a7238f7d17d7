/*
 * Drives the frames and switches between stacked scenes. Scene calls change the stack and record
 * _nextScene, and runFrame makes the actual switch after the scheduler has run, so the running
 * scene is not torn down during its own update. In the same way end() only sets a flag, which the
 * next mainLoop acts on. _runningScene holds its own reference besides the stack's, because
 * replacing or popping takes a scene off the stack while it still runs.
 */
#include "platform/cocos/CCDirector.h"

#include "platform/cocos/CCActionManager.h"
#include "platform/cocos/CCAutoreleasePool.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCGLView.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCMat4.h"
#include "platform/cocos/CCScene.h"
#include "platform/cocos/CCScheduler.h"
#include "platform/cocos/CCTextureCache.h"
#include "platform/cocos/CCTransition.h"

namespace cocos2d {

Director* Director::getInstance() {
  static Director* director = new Director();
  return director;
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _eventDispatcher(new EventDispatcher()) {
  _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
}

Director::~Director() {
  _eventDispatcher->release();
  _actionManager->release();
  _scheduler->release();
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
  if (scene == nullptr || _runningScene != nullptr || !_scenesStack.empty()) {
    log("Director::runWithScene: no scene, or a scene runs already");
    return;
  }
  pushScene(scene);
  startAnimation();
}

void Director::pushScene(Scene* scene) {
  if (scene == nullptr) return;
  // The scene below stays on the stack to be returned to, so it exits without cleanup.
  _sendCleanupToScene = false;
  _scenesStack.pushBack(scene);
  _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
  if (scene == nullptr) {
    log("Director::replaceScene: no scene");
    return;
  }
  if (_scenesStack.empty()) {
    runWithScene(scene);
    return;
  }
  if (scene == _nextScene) return;
  // A scene that was due but never entered will get no exit from setNextScene, so it is cleaned up
  // here, before the erase below can drop its last reference.
  if (_nextScene != nullptr && _nextScene != _runningScene) _nextScene->cleanup();
  _sendCleanupToScene = true;
  _scenesStack.erase(_scenesStack.size() - 1);
  _scenesStack.pushBack(scene);
  _nextScene = scene;
}

void Director::popScene() {
  if (_scenesStack.empty()) return;
  _scenesStack.erase(_scenesStack.size() - 1);
  if (_scenesStack.empty()) {
    end();
    return;
  }
  _sendCleanupToScene = true;
  _nextScene = _scenesStack.back();
}

// A transition takes over the running scene and makes it exit itself when it ends.
void Director::setNextScene() {
  Scene* next = _nextScene;
  // Cleared before any scene callback runs, so a scene change requested from onEnter is kept for
  // the next frame.
  _nextScene = nullptr;
  Scene* arrived = completeTransition();
  // Ending the transition already made its incoming scene the running one; if that is the scene
  // asked for, entering it again would be wrong.
  if (arrived != nullptr && next == arrived) return;
  auto* transition = dynamic_cast<TransitionScene*>(next);
  if (_runningScene != nullptr) {
    if (transition != nullptr) {
      transition->takeOutgoingScene(_runningScene, _sendCleanupToScene);
    } else {
      _runningScene->onExitTransitionDidStart();
      _runningScene->onExit();
      if (_sendCleanupToScene) _runningScene->cleanup();
    }
    // Gives back the reference taken when this scene became the running one.
    _runningScene->release();
  }
  _runningScene = next;
  _runningScene->retain();
  _runningScene->onEnter();
  if (transition == nullptr) _runningScene->onEnterTransitionDidFinish();
}

Scene* Director::completeTransition() {
  auto* transition = dynamic_cast<TransitionScene*>(_runningScene);
  if (transition == nullptr) return nullptr;
  Scene* incoming = transition->getInScene();
  // Retained before the transition is released, since that may drop the last other reference. This
  // reference then becomes the one _runningScene holds.
  incoming->retain();
  transition->complete();
  transition->onExit();
  transition->cleanup();
  transition->release();
  _runningScene = incoming;
  return incoming;
}

// ---- frames ----

float Director::takeClockDelta() {
  auto now = std::chrono::steady_clock::now();
  // _lastUpdate is unset at first and stale after a stop, so the first step after startAnimation
  // reports 0 instead of a huge jump.
  float dt = _nextDeltaTimeZero ? 0.0f : std::chrono::duration<float>(now - _lastUpdate).count();
  _nextDeltaTimeZero = false;
  _lastUpdate = now;
  return dt < 0.0f ? 0.0f : dt;
}

void Director::mainLoop() {
  if (_purgeDirectorInNextLoop) {
    purgeDirector();
  } else if (!_invalid) {
    runFrame(takeClockDelta());
  }
  // Drained last, so autoreleased objects made during the step live until it is over.
  AutoreleasePool::getInstance()->clear();
}

void Director::mainLoop(float dt) {
  if (_purgeDirectorInNextLoop) {
    purgeDirector();
  } else if (!_invalid) {
    // Keeps the clock current, so a following mainLoop() or drawScene() measures only the time
    // since this step.
    _lastUpdate = std::chrono::steady_clock::now();
    _nextDeltaTimeZero = false;
    runFrame(dt < 0.0f ? 0.0f : dt);
  }
  AutoreleasePool::getInstance()->clear();
}

void Director::drawScene() {
  // Unlike mainLoop, this does not act on a pending end(), drain the autorelease pool or check
  // whether animation is stopped.
  if (_ended || (_openGLView != nullptr && _openGLView->queueRender())) return;
  runFrame(takeClockDelta());
}

void Director::runFrame(float dt) {
  _deltaTime = dt;
  if (!_paused) _scheduler->update(dt);
  // Comes after the scheduler, so a scene chosen in this step's updates is already drawn in this
  // frame. It also happens while paused.
  if (_nextScene != nullptr) setNextScene();
  if (_runningScene != nullptr && _renderer != nullptr) _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
  ++_totalFrames;
}

void Director::end() { _purgeDirectorInNextLoop = true; }

void Director::purgeDirector() {
  _purgeDirectorInNextLoop = false;
  if (_runningScene != nullptr) {
    _runningScene->onExitTransitionDidStart();
    _runningScene->onExit();
    _runningScene->cleanup();
    _runningScene->release();
    _runningScene = nullptr;
  }
  _nextScene = nullptr;
  _scenesStack.clear();
  stopAnimation();
  _ended = true;
  if (_openGLView != nullptr) {
    GLView* view = _openGLView;
    // Cleared before view->end(), so code reached from there finds no view on the director; the
    // local still carries the director's reference until the release.
    _openGLView = nullptr;
    view->end();
    view->release();
  }
}

void Director::setAnimationInterval(double interval) {
  if (interval > 0.0) _animationInterval = interval;
}

void Director::stopAnimation() { _invalid = true; }

void Director::startAnimation() {
  // Ending is final: once _ended is set, the director stays stopped.
  if (_ended) return;
  _invalid = false;
  _nextDeltaTimeZero = true;
}

TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

// ---- view ----

void Director::setOpenGLView(GLView* view) {
  if (view == _openGLView) return;
  if (view != nullptr) view->retain();
  if (_openGLView != nullptr) _openGLView->release();
  _openGLView = view;
  if (view != nullptr) setViewport();
}

Size Director::getWinSize() const {
  // Zero without a view, as are the visible size and origin; the point conversions then return
  // their input unchanged.
  return _openGLView != nullptr ? _openGLView->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const { return _openGLView != nullptr ? _openGLView->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const {
  return _openGLView != nullptr ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

Vec2 Director::convertToGL(const Vec2& uiPoint) const {
  return _openGLView != nullptr ? _openGLView->convertToGL(uiPoint) : uiPoint;
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
  return _openGLView != nullptr ? _openGLView->convertToUI(glPoint) : glPoint;
}

void Director::setViewport() {
  if (_openGLView == nullptr) return;
  Size design = _openGLView->getDesignResolutionSize();
  _openGLView->setViewPortInPoints(0.0f, 0.0f, design.width, design.height);
}

}  // namespace cocos2d
