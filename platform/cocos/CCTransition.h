// Scene transitions: the incoming scene slides in from one border while the outgoing one
// slides out through the other, at a steady speed. A TransitionScene stands in for the incoming scene while both scenes
// are drawn moving. When the director starts it, the incoming scene enters at once (so its own actions run during the
// slide) and the outgoing one is told its exit has begun; at the end the outgoing scene exits (and is cleaned up when
// it was replaced), then the incoming one hears onEnterTransitionDidFinish and takes the transition's place. Touches
// and keys are not dispatched while a transition runs. A scene change asked for during a transition ends it at once,
// then takes effect. Main thread only.
#pragma once

#include "platform/cocos/CCScene.h"

namespace cocos2d {

class TransitionScene : public Scene {
 public:
  ~TransitionScene() override;

  bool initWithDuration(float duration, Scene* scene);
  Scene* getInScene() const { return _inScene; }
  float getDuration() const { return _duration; }

  // The director hands over the scene that was running; `cleanupOutgoing` when it was
  // replaced rather than pushed down.
  void takeOutgoingScene(Scene* outScene, bool cleanupOutgoing);
  // Ends the transition now: both scenes in their resting places, the outgoing one gone,
  // the incoming one told it has arrived, input back on. Called by the director.
  void complete();

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  TransitionScene() = default;
  // +1 when the incoming scene enters from the right border, -1 from the left.
  virtual float enteringSide() const = 0;
  void startMoving();
  // The transition's time is up: the incoming scene replaces it at the next frame, unless
  // another scene change is already on its way.
  void finish();
  static constexpr int kMovementTag = 0x7452;

  Scene* _inScene = nullptr;
  Scene* _outScene = nullptr;
  float _duration = 0.0f;
  bool _cleanupOutgoing = true;
  bool _started = false;
  bool _completed = false;
};

class TransitionSlideInR : public TransitionScene {
 public:
  // The incoming scene enters from the right border. Null for no scene.
  static TransitionSlideInR* create(float duration, Scene* scene);

 protected:
  float enteringSide() const override;
};

class TransitionSlideInL : public TransitionScene {
 public:
  // The incoming scene enters from the left border. Null for no scene.
  static TransitionSlideInL* create(float duration, Scene* scene);

 protected:
  float enteringSide() const override;
};

}  // namespace cocos2d
