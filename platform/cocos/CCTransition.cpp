/*
 * Runs a scene change as a scene of its own. The old scene arrives through takeOutgoingScene,
 * onEnter starts both slides and a timer, and finish asks the director for the incoming scene;
 * complete does the actual hand-over. _started and _completed tell onExit and cleanup whether the
 * two scenes still depend on the transition.
 */
#include "platform/cocos/CCTransition.h"

#include "platform/cocos/CCCallFunc.h"
#include "platform/cocos/CCDelayTime.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCMoveTo.h"
#include "platform/cocos/CCPlatformMacros.h"
#include "platform/cocos/CCSequence.h"

namespace cocos2d {

namespace {

template <typename T>
T* createTransition(float duration, Scene* scene) {
  auto* transition = new T();
  if (!transition->initWithDuration(duration, scene)) {
    delete transition;
    return nullptr;
  }
  transition->autorelease();
  return transition;
}

void setInputEnabled(bool enabled) { Director::getInstance()->getEventDispatcher()->setEnabled(enabled); }

// Moves `scene` from `start` to `end` over `duration`, tagged so that `complete` can stop it
// without touching the scene's own actions.
void slide(Scene* scene, const Vec2& start, const Vec2& end, float duration, int tag) {
  scene->setPosition(start);
  Action* movement = scene->runAction(MoveTo::create(duration, end));
  movement->setTag(tag);
}

}  // namespace

TransitionScene::~TransitionScene() {
  CC_SAFE_RELEASE(_outScene);
  CC_SAFE_RELEASE(_inScene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
  if (scene == nullptr) {
    log("TransitionScene::initWithDuration: no scene");
    return false;
  }
  if (!Scene::init()) return false;
  _duration = duration < 0.0f ? 0.0f : duration;
  _inScene = scene;
  _inScene->retain();
  return true;
}

void TransitionScene::takeOutgoingScene(Scene* outScene, bool cleanupOutgoing) {
  // Handing over the same scene again changes nothing, not even the cleanup choice.
  if (outScene == _outScene) return;
  CC_SAFE_RETAIN(outScene);
  CC_SAFE_RELEASE(_outScene);
  _outScene = outScene;
  _cleanupOutgoing = cleanupOutgoing;
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  _started = true;
  setInputEnabled(false);
  if (_outScene != nullptr) _outScene->onExitTransitionDidStart();
  // Entered before startMoving, so a position set in the scene's own onEnter is overwritten by the
  // start of the slide.
  _inScene->onEnter();
  startMoving();
  // The timer runs on the transition itself, so stopAllActions in complete cancels it.
  runAction(Sequence::create(DelayTime::create(_duration), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionScene::startMoving() {
  // With a width of 960 and side +1 the incoming scene moves from x = 960 to 0 and the outgoing
  // one from 0 to -960; side -1 mirrors both.
  float offset = Director::getInstance()->getWinSize().width * enteringSide();
  slide(_inScene, Vec2(offset, 0.0f), Vec2::ZERO, _duration, kMovementTag);
  if (_outScene != nullptr) slide(_outScene, Vec2::ZERO, Vec2(-offset, 0.0f), _duration, kMovementTag);
}

void TransitionScene::finish() {
  Director* director = Director::getInstance();
  // Only requests the change; _completed stays false until complete runs.
  if (_completed || director->getRunningScene() != this || director->getNextScene() != nullptr) return;
  director->replaceScene(_inScene);
}

void TransitionScene::complete() {
  if (_completed) return;
  // Set before any scene hook runs, so a nested call to complete returns at once and a later
  // onExit or cleanup leaves the incoming scene alone.
  _completed = true;
  stopAllActions();
  // Stopped by tag so that the scene's other actions go on; the position is then set outright
  // because the slide may have been cut short halfway.
  _inScene->stopActionByTag(kMovementTag);
  _inScene->setPosition(Vec2::ZERO);
  if (_outScene != nullptr) {
    _outScene->stopActionByTag(kMovementTag);
    _outScene->setPosition(Vec2::ZERO);
    _outScene->onExit();
    // A scene that was pushed down skips this, as it is to come back later.
    if (_cleanupOutgoing) _outScene->cleanup();
    _outScene->release();
    // Cleared so that draw, onExit, cleanup and the destructor skip the scene just released.
    _outScene = nullptr;
  }
  _inScene->onEnterTransitionDidFinish();
  setInputEnabled(true);
}

// Left before completing (the director ended): both scenes leave with it.
void TransitionScene::onExit() {
  Scene::onExit();
  // Before onEnter the scenes were never entered through the transition, and after complete the
  // incoming one runs on without it; neither case may send them an exit.
  if (!_started || _completed) return;
  if (_outScene != nullptr) _outScene->onExit();
  _inScene->onExit();
  setInputEnabled(true);
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (!_started || _completed) return;
  if (_outScene != nullptr && _cleanupOutgoing) _outScene->cleanup();
  _inScene->cleanup();
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // Visited first, so the incoming scene is drawn over the outgoing one where they overlap.
  if (_outScene != nullptr) _outScene->visit(renderer, transform, flags);
  _inScene->visit(renderer, transform, flags);
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
  return createTransition<TransitionSlideInR>(duration, scene);
}

float TransitionSlideInR::enteringSide() const { return 1.0f; }

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
  return createTransition<TransitionSlideInL>(duration, scene);
}

float TransitionSlideInL::enteringSide() const { return -1.0f; }

}  // namespace cocos2d
