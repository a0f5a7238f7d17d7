// Test helper: runs a fresh scene on the director and steps one frame, so the scene (and any
// node added to it) is running when the test starts. Main thread only.
#pragma once

#include "platform/cocos/CCScene.h"

namespace qztest {

cocos2d::Scene* startRunningScene();

}  // namespace qztest
