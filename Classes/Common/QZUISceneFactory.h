// QZUISceneFactory: how the scene controller's start and its states make their screens, and
// the current-scene pointer. A maker answers the new cocos2d-x scene (autoreleased) and makes
// the screen's QZUIScene face the current scene; when the screen cannot be made it answers
// null and the current scene stays the one on display. Main thread only.
#pragma once

#include "Classes/Common/QZUIViewQuillmarkControlIF.h"
#include "Classes/View/QZUIScene.h"

namespace cocos2d {
class QZNode;
class Scene;
class StrokeNode;
}  // namespace cocos2d

namespace qz_client_ui {

class QZUISceneFactory {
 public:
  QZUISceneFactory() = delete;

  static cocos2d::Scene* createConnectScene(QZUIViewQuillmarkControlIF* controller);
  static cocos2d::Scene* createSettingScene(QZUIViewQuillmarkControlIF* controller);
  // The board screen shows `videoNode` and `strokeNode` (the session model's).
  static cocos2d::Scene* createQuillmarkScene(QZUIViewQuillmarkControlIF* controller, cocos2d::QZNode* videoNode,
                                              cocos2d::StrokeNode* strokeNode);

  // The face of the screen made last (not owned; null before the first).
  static QZUIScene* getCurrentScene();
};

}  // namespace qz_client_ui
