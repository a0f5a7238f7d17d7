/*
 * Starts each object with one reference, its creator's, and deletes it when the count reaches
 * zero.
 */
#include "platform/cocos/CCRef.h"

#include "platform/cocos/CCAutoreleasePool.h"
#include "platform/cocos/CCLog.h"

namespace cocos2d {

Ref::Ref() : _referenceCount(1) {}

Ref::~Ref() {}

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
  // Decrementing zero would wrap the unsigned count around.
  if (_referenceCount == 0) {
    log("Ref::release: object %p released more often than retained", static_cast<void*>(this));
    return;
  }
  if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance()->addObject(this);
  return this;
}

}  // namespace cocos2d
