/*
 * Makes an empty scene current; the zero-length frame carries out the switch without letting time
 * pass.
 */
#include "tests/platform/cocos/RunningScene.h"

#include "platform/cocos/CCDirector.h"

namespace qztest {

cocos2d::Scene* startRunningScene() {
  cocos2d::Scene* scene = cocos2d::Scene::create();
  cocos2d::Director::getInstance()->runWithScene(scene);
  cocos2d::Director::getInstance()->mainLoop(0.0f);
  return scene;
}

}  // namespace qztest
