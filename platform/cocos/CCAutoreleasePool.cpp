/*
 * Keeps one entry per addObject call, so an object added twice is released twice.
 */
#include "platform/cocos/CCAutoreleasePool.h"

#include <algorithm>

#include "platform/cocos/CCRef.h"

namespace cocos2d {

AutoreleasePool* AutoreleasePool::getInstance() {
  static AutoreleasePool* pool = new AutoreleasePool();
  return pool;
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
  std::vector<Ref*> draining;
  // Swapped out first, since a release may run destructors that add to _objects during the loop.
  draining.swap(_objects);
  for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(Ref* object) const {
  return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace cocos2d
