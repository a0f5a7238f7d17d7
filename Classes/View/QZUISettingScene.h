// QZUISettingScene: the settings screen, run by the controller between two visits of the
// connect screen. It takes no view update; it sends the controller the upload-quality setting
// (request 23) and the request to go back (17), and keeps the licence requests (15, 18) to
// itself. Escape steps back as the back button does. Main thread only.
#pragma once

#include "Classes/Common/QZUIViewQuillmarkControlIF.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIScene.h"

namespace cocos2d {
class Scene;
}  // namespace cocos2d

namespace qz_client_ui {

class QZUISettingLayer;

class QZUISettingScene : public QZUILayerColor, public QZUIScene {
 public:
  // A scene holding the screen, whose controller face goes to `scene`; null (logged) when it
  // cannot be built.
  static cocos2d::Scene* createScene(QZUIViewQuillmarkControlIF* controller, QZUIScene** scene);
  // The screen over colour frame 139; null (logged) when it cannot be built.
  static QZUISettingScene* create(QZUIViewQuillmarkControlIF* controller);

  using QZUILayerColor::initWithColor;
  bool initWithColor(const QZUIDesignParam::Color& color) override;
  void onKeyPressed(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;

  void relayQZUI(int code, void* param) override;
  bool notifyQZUI(int requestCode, QZUIControlParam* param) override;
  bool notifyGetQZUI(int queryCode, QZUIControlParam* param) override;

  void updateView(int viewUpdateCode, QZUIViewParam* param) override;
  int getNetworkLimitTime() override { return 0; }
  int getSceneType() override { return kSceneType; }

  QZUISettingLayer* getSettingLayer() const { return settingLayer_; }

  static constexpr int kSceneType = 3;

 protected:
  explicit QZUISettingScene(QZUIViewQuillmarkControlIF* controller)
      : QZUILayerColor(nullptr), controller_(controller) {}

 private:
  // Request 17 to the controller; a refusal is logged.
  bool requestBack();

  QZUIViewQuillmarkControlIF* controller_;
  QZUISettingLayer* settingLayer_ = nullptr;
};

}  // namespace qz_client_ui
