// Ref: the reference count every engine object carries, and the autorelease hand-off to the
// per-frame pool. Counts change on the main thread only: a worker that needs an object kept
// alive posts a function to the main thread (Scheduler::performFunctionInCocosThread) that
// retains it there. An object made and freed by one worker alone may use retain/release on it.
#pragma once

namespace cocos2d {

class Ref {
 public:
  virtual ~Ref();

  void retain();
  // Drops one reference; the last one deletes the object.
  void release();
  // Hands one reference to the current autorelease pool, released when the frame ends.
  Ref* autorelease();
  unsigned int getReferenceCount() const { return _referenceCount; }

 protected:
  Ref();

  unsigned int _referenceCount;
};

}  // namespace cocos2d
