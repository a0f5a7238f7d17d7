/*
 * Runs callbacks once per frame from two lists, per-frame entries sorted by priority and timers in
 * the order added, and then the posted functions. Unscheduling only marks an entry cancelled;
 * update walks copies of the lists and erases marked entries afterwards, so a callback can add or
 * cancel entries without upsetting the walk. Targets are plain pointers that are compared but not
 * retained, so a target must be unscheduled before it is destroyed. The mutex guards the posted
 * functions alone.
 */
#include "platform/cocos/CCScheduler.h"

#include <algorithm>

namespace cocos2d {

// Identified by target, key and selector together. Timers scheduled by key leave the selector
// null, which keeps them apart from selector timers.
struct Scheduler::Timer {
  void* target = nullptr;
  std::string key;
  SEL_SCHEDULE selector = nullptr;
  ccSchedulerFunc callback;
  float interval = 0.0f;
  unsigned int repeat = 0;
  float delay = 0.0f;
  float elapsed = 0.0f;
  unsigned int timesExecuted = 0;
  bool useDelay = false;
  bool paused = false;
  bool cancelled = false;
};

struct Scheduler::PerFrame {
  void* target = nullptr;
  int priority = 0;
  ccSchedulerFunc callback;
  bool paused = false;
  bool cancelled = false;
};

Scheduler::Scheduler() {}

Scheduler::~Scheduler() { unscheduleAll(); }

std::shared_ptr<Scheduler::Timer> Scheduler::findTimer(void* target, const std::string& key,
                                                       SEL_SCHEDULE selector) const {
  for (const auto& timer : _timers) {
    // Cancelled timers stay listed until the frame's cleanup; skipping them lets the same key be
    // scheduled afresh meanwhile.
    if (!timer->cancelled && timer->target == target && timer->key == key && timer->selector == selector) return timer;
  }
  return nullptr;
}

void Scheduler::addTimer(std::shared_ptr<Timer> timer) {
  std::shared_ptr<Timer> existing = findTimer(timer->target, timer->key, timer->selector);
  if (existing) {
    // The new callback, repeat count and delay are discarded, and the time already elapsed still
    // counts.
    existing->interval = timer->interval;
    return;
  }
  // Without a delay the first call comes after one full interval.
  timer->useDelay = timer->delay > 0.0f;
  _timers.push_back(std::move(timer));
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
  auto timer = std::make_shared<Timer>();
  timer->target = target;
  timer->key = key;
  timer->callback = callback;
  timer->interval = interval;
  timer->repeat = repeat;
  timer->delay = delay;
  timer->paused = paused;
  addTimer(std::move(timer));
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
  schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
  auto timer = std::make_shared<Timer>();
  timer->target = target;
  timer->selector = selector;
  timer->callback = [target, selector](float dt) { (target->*selector)(dt); };
  timer->interval = interval;
  timer->repeat = repeat;
  timer->delay = delay;
  timer->paused = paused;
  addTimer(std::move(timer));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
  schedule(selector, target, interval, CC_REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused) {
  for (const auto& entry : _perFrame) {
    // A live entry wins: the new callback, priority and pause flag are ignored.
    if (entry->target == target && !entry->cancelled) return;
  }
  auto entry = std::make_shared<PerFrame>();
  entry->target = target;
  entry->priority = priority;
  entry->callback = callback;
  entry->paused = paused;
  // Goes after entries of equal priority, so these run in the order added: 0 joins 0, 0, 5 at
  // index 2.
  auto place = std::upper_bound(_perFrame.begin(), _perFrame.end(), priority,
                                [](int p, const std::shared_ptr<PerFrame>& e) { return p < e->priority; });
  _perFrame.insert(place, std::move(entry));
}

void Scheduler::unschedule(const std::string& key, void* target) {
  if (auto timer = findTimer(target, key, nullptr)) timer->cancelled = true;
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
  if (auto timer = findTimer(target, std::string(), selector)) timer->cancelled = true;
}

void Scheduler::unscheduleUpdate(void* target) {
  for (const auto& entry : _perFrame) {
    if (entry->target == target) entry->cancelled = true;
  }
}

void Scheduler::unscheduleAllForTarget(void* target) {
  for (const auto& timer : _timers) {
    if (timer->target == target) timer->cancelled = true;
  }
  unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
  // Entries are only marked here, so their callbacks and captures live on until the lists are
  // cleaned or destroyed.
  for (const auto& timer : _timers) timer->cancelled = true;
  for (const auto& entry : _perFrame) entry->cancelled = true;
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
  return findTimer(target, key, nullptr) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
  return findTimer(target, std::string(), selector) != nullptr;
}

// Affects entries that exist now; one scheduled later follows its own paused argument.
void Scheduler::setPaused(void* target, bool paused) {
  for (const auto& timer : _timers) {
    if (timer->target == target) timer->paused = paused;
  }
  for (const auto& entry : _perFrame) {
    if (entry->target == target) entry->paused = paused;
  }
}

void Scheduler::pauseTarget(void* target) { setPaused(target, true); }

void Scheduler::resumeTarget(void* target) { setPaused(target, false); }

bool Scheduler::isTargetPaused(void* target) const {
  // The first live entry answers for the target, timers before per-frame updates; a target with
  // none counts as not paused.
  for (const auto& timer : _timers) {
    if (timer->target == target && !timer->cancelled) return timer->paused;
  }
  for (const auto& entry : _perFrame) {
    if (entry->target == target && !entry->cancelled) return entry->paused;
  }
  return false;
}

void Scheduler::runTimer(Timer& timer, float dt) {
  timer.elapsed += dt;
  if (timer.useDelay) {
    if (timer.elapsed < timer.delay) return;
    float fired = timer.elapsed;
    // The surplus counts towards the first interval: delay 1 reached at 1.2 leaves 0.2, while the
    // callback receives 1.2.
    timer.elapsed -= timer.delay;
    timer.useDelay = false;
    ++timer.timesExecuted;
    timer.callback(fired);
  } else {
    if (timer.elapsed < timer.interval) return;
    float fired = timer.elapsed;
    // The surplus is dropped here, so a timer fires at most once a frame: interval 0.5 with frames
    // of 0.2 fires every 0.6.
    timer.elapsed = 0.0f;
    ++timer.timesExecuted;
    timer.callback(fired);
  }
  // The first call is counted too, so repeat 2 allows three calls before the timer is cancelled.
  if (timer.repeat != CC_REPEAT_FOREVER && timer.timesExecuted > timer.repeat) timer.cancelled = true;
}

void Scheduler::dropCancelled() {
  auto isCancelled = [](const auto& entry) { return entry->cancelled; };
  _timers.erase(std::remove_if(_timers.begin(), _timers.end(), isCancelled), _timers.end());
  _perFrame.erase(std::remove_if(_perFrame.begin(), _perFrame.end(), isCancelled), _perFrame.end());
}

void Scheduler::update(float dt) {
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard<std::mutex> guard(_performLock);
    // Taken before any callback runs, so functions posted during this frame wait for the next
    // update.
    posted.swap(_functionsToPerform);
  }
  dt *= _timeScale;

  // Entries added by a callback wait for the next frame; cancelled ones are skipped.
  std::vector<std::shared_ptr<PerFrame>> perFrame = _perFrame;
  for (const auto& entry : perFrame) {
    if (!entry->cancelled && !entry->paused) entry->callback(dt);
  }
  // Copied after the per-frame pass, so a timer added by a per-frame callback is already included.
  std::vector<std::shared_ptr<Timer>> timers = _timers;
  for (const auto& timer : timers) {
    if (!timer->cancelled && !timer->paused) runTimer(*timer, dt);
  }
  dropCancelled();

  // Runs regardless of paused targets and time scale, with the lock released.
  for (const auto& function : posted) function();
}

void Scheduler::performFunctionInCocosThread(std::function<void()> function) {
  std::lock_guard<std::mutex> guard(_performLock);
  _functionsToPerform.push_back(std::move(function));
}

void Scheduler::removeAllFunctionsToBePerformedInCocosThread() {
  std::lock_guard<std::mutex> guard(_performLock);
  // Functions that a running update has already taken are not affected.
  _functionsToPerform.clear();
}

}  // namespace cocos2d
