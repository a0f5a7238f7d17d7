/*
 * Builds a root node sized from the director's window when init runs; a later window change is not
 * followed here.
 */
#include "platform/cocos/CCScene.h"

#include "platform/cocos/CCDirector.h"

namespace cocos2d {

Scene::Scene() {
  _ignoreAnchorPointForPosition = true;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Scene* Scene::create() {
  Scene* scene = new Scene();
  if (!scene->init()) {
    // Not yet autoreleased, so it is deleted directly.
    delete scene;
    return nullptr;
  }
  scene->autorelease();
  return scene;
}

bool Scene::init() {
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

}  // namespace cocos2d
