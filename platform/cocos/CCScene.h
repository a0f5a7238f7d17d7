// Scene: the root of a screen's node tree, as big as the director's window and placed by its
// bottom-left corner. The director runs one scene at a time. Main thread only.
#pragma once

#include "platform/cocos/CCNode.h"

namespace cocos2d {

class Scene : public Node {
 public:
  static Scene* create();

  bool init() override;

 protected:
  Scene();
};

}  // namespace cocos2d
