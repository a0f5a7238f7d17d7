// AutoreleasePool: the process-wide pool of references handed over by Ref::autorelease; the
// director drains it once at the end of every frame. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace cocos2d {

class Ref;

class AutoreleasePool {
 public:
  static AutoreleasePool* getInstance();

  void addObject(Ref* object);
  // Releases every reference held now; objects autoreleased while draining wait for the next drain.
  void clear();
  bool contains(Ref* object) const;
  size_t size() const { return _objects.size(); }

 private:
  AutoreleasePool() = default;

  std::vector<Ref*> _objects;
};

}  // namespace cocos2d
