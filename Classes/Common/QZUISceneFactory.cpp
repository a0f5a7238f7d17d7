/*
 * Makes each screen through an installed set of makers and remembers the face of the screen made
 * last. All three create calls go through one template, so the failure rule is the same for each:
 * no scene, no change of the current pointer.
 */
#include "Classes/Common/QZUISceneFactory.h"

#include "Classes/Common/QZUISceneFactorySeam.h"
#include "Classes/View/QZUIConnectScene.h"
#include "Classes/View/QZUIQuillmarkScene.h"
#include "Classes/View/QZUISettingScene.h"

namespace qz_client_ui {

namespace {

QZUIScene* g_currentScene = nullptr;

// Filled from the defaults at first use and answered by reference, so setSceneMakers can overwrite
// the set in place.
QZUISceneMakers& makers() {
  static QZUISceneMakers* const installed = new QZUISceneMakers(defaultSceneMakers());
  return *installed;
}

// The screen's face becomes the current scene only once the screen is there.
template <class Maker, class... Nodes>
cocos2d::Scene* make(const Maker& maker, QZUIViewQuillmarkControlIF* controller, Nodes... nodes) {
  // Calling an empty std::function would throw, so an empty maker counts as a failed screen.
  if (!maker) return nullptr;
  QZUIScene* face = nullptr;
  cocos2d::Scene* scene = maker(controller, &face, nodes...);
  // Both results are needed: a scene without a face would leave view updates going to the former
  // screen.
  if (scene == nullptr || face == nullptr) return nullptr;
  g_currentScene = face;
  return scene;
}

}  // namespace

QZUISceneMakers defaultSceneMakers() {
  QZUISceneMakers makers;
  makers.connect = &QZUIConnectScene::createScene;
  makers.setting = &QZUISettingScene::createScene;
  makers.board = &QZUIQuillmarkScene::createScene;
  return makers;
}

void setSceneMakers(const QZUISceneMakers& replacement) { makers() = replacement; }

cocos2d::Scene* QZUISceneFactory::createConnectScene(QZUIViewQuillmarkControlIF* controller) {
  return make(makers().connect, controller);
}

cocos2d::Scene* QZUISceneFactory::createSettingScene(QZUIViewQuillmarkControlIF* controller) {
  return make(makers().setting, controller);
}

cocos2d::Scene* QZUISceneFactory::createQuillmarkScene(QZUIViewQuillmarkControlIF* controller,
                                                       cocos2d::QZNode* videoNode, cocos2d::StrokeNode* strokeNode) {
  return make(makers().board, controller, videoNode, strokeNode);
}

QZUIScene* QZUISceneFactory::getCurrentScene() { return g_currentScene; }

}  // namespace qz_client_ui
