// Scheduler: per-target timers and per-frame updates, run by the director once per frame,
// and the queue of functions other threads hand to the main thread.
// Main thread only, except performFunctionInCocosThread: any thread; the functions run in
// posting order on the main thread in a later frame (also when posted from the main thread),
// outside the queue's lock, so a function may post again or take a lock its poster holds.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cocos/CCRef.h"

namespace cocos2d {

using ccSchedulerFunc = std::function<void(float)>;
using SEL_SCHEDULE = void (Ref::*)(float);

#define CC_SCHEDULE_SELECTOR(_SELECTOR) static_cast<cocos2d::SEL_SCHEDULE>(&_SELECTOR)
#define schedule_selector(_SELECTOR) CC_SCHEDULE_SELECTOR(_SELECTOR)
#define CC_REPEAT_FOREVER (UINT_MAX - 1)

class Scheduler : public Ref {
 public:
  // Per-frame updates run in ascending priority; the action manager runs first.
  static const int PRIORITY_SYSTEM = INT_MIN;
  static const int PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

  Scheduler();
  ~Scheduler() override;

  // One frame: per-frame updates, then timers, then the functions posted before this frame.
  void update(float dt);

  // A timer for `target` under `key`: first call after `delay` seconds (when above 0), then
  // every `interval` seconds (0: every frame), `repeat` more times (CC_REPEAT_FOREVER: until
  // unscheduled). Scheduling a key again only changes its interval.
  void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                bool paused, const std::string& key);
  void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
  void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
  void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
  // Calls target->update(dt) every frame.
  template <class T>
  void scheduleUpdate(T* target, int priority, bool paused) {
    schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
  }
  void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);

  void unschedule(const std::string& key, void* target);
  void unschedule(SEL_SCHEDULE selector, Ref* target);
  void unscheduleUpdate(void* target);
  void unscheduleAllForTarget(void* target);
  void unscheduleAll();
  bool isScheduled(const std::string& key, void* target) const;
  bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

  // Paused targets keep their timers and updates without running them.
  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(void* target) const;

  void setTimeScale(float timeScale) { _timeScale = timeScale; }
  float getTimeScale() const { return _timeScale; }

  void performFunctionInCocosThread(std::function<void()> function);
  void removeAllFunctionsToBePerformedInCocosThread();

 private:
  struct Timer;
  struct PerFrame;

  std::shared_ptr<Timer> findTimer(void* target, const std::string& key, SEL_SCHEDULE selector) const;
  void addTimer(std::shared_ptr<Timer> timer);
  void runTimer(Timer& timer, float dt);
  void dropCancelled();
  void setPaused(void* target, bool paused);

  std::vector<std::shared_ptr<PerFrame>> _perFrame;
  std::vector<std::shared_ptr<Timer>> _timers;
  float _timeScale = 1.0f;
  std::mutex _performLock;
  std::vector<std::function<void()>> _functionsToPerform;
};

}  // namespace cocos2d
