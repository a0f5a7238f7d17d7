// QZUISceneFactorySeam: for tests only. Replaces the makers behind QZUISceneFactory (by
// default each screen's own createScene), so a test can record what the controller sends to
// its screens or make a chosen screen fail. Main thread only.
#pragma once

#include <functional>

#include "Classes/Common/QZUISceneFactory.h"

namespace qz_client_ui {

struct QZUISceneMakers {
  // Each writes the screen's face through the out parameter and answers the scene, or null.
  using ScreenMaker = std::function<cocos2d::Scene*(QZUIViewQuillmarkControlIF*, QZUIScene**)>;
  using BoardScreenMaker =
      std::function<cocos2d::Scene*(QZUIViewQuillmarkControlIF*, QZUIScene**, cocos2d::QZNode*, cocos2d::StrokeNode*)>;
  ScreenMaker connect;
  ScreenMaker setting;
  BoardScreenMaker board;
};

// The screens' own createScene.
QZUISceneMakers defaultSceneMakers();
// From now on the factory uses `makers`; an empty maker cannot make its screen.
void setSceneMakers(const QZUISceneMakers& makers);

}  // namespace qz_client_ui
