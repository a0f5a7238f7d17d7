// QZUIQuillmarkScene: the board screen's root layer. Its scene holds the board picture, the
// local ink and this layer, in that drawing order; the layer holds the board UI layer and
// the confirmation for a file handed to the application. It passes every request and query
// of the views below to the controller and every view update down to the UI layer. Main
// thread only.
#pragma once

#include <string>

#include "Classes/Common/QZUIViewQuillmarkControlIF.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIModalLayerCallback.h"
#include "Classes/View/QZUIScene.h"

namespace cocos2d {
class QZNode;
class Scene;
class StrokeNode;
}  // namespace cocos2d

namespace qz_client_ui {

class QZUIModalLayerTwoButton;
class QZUIQuillmarkUILayer;

class QZUIQuillmarkScene : public QZUILayerColor, public QZUIScene, public QZUIModalLayerTwoButtonCallback {
 public:
  // A scene of `videoNode`, `strokeNode` and the root layer, whose QZUIScene part goes to
  // `*scene`; null (logged) when it cannot be built. The nodes are remembered, not owned.
  static cocos2d::Scene* createScene(QZUIViewQuillmarkControlIF* controller, QZUIScene** scene,
                                     cocos2d::QZNode* videoNode, cocos2d::StrokeNode* strokeNode);
  // The root layer (colour frame 53) with its UI layer; null (logged) when it cannot be built.
  static QZUIQuillmarkScene* create(QZUIViewQuillmarkControlIF* controller);

  using QZUILayerColor::initWithColor;
  bool initWithColor(const QZUIDesignParam::Color& color) override;

  bool notifyQZUI(int requestCode, QZUIControlParam* param) override;
  bool notifyGetQZUI(int queryCode, QZUIControlParam* param) override;

  void updateView(int viewUpdateCode, QZUIViewParam* param) override;
  int getNetworkLimitTime() override { return kNetworkLimitSeconds; }
  int getSceneType() override { return kSceneType; }

  // The open-file confirmation's buttons: cancel and send.
  void onLeftButtonPressed(QZUIViewCommon* dialog) override;
  void onRightButtonPressed(QZUIViewCommon* dialog) override;

  QZUIQuillmarkUILayer* getUILayer() const { return uiLayer_; }
  QZUIModalLayerTwoButton* getConfirmationDialog() const { return confirmationDialog_; }
  const std::string& getFileName() const { return fileName_; }

  static constexpr int kNetworkLimitSeconds = 10;
  static constexpr int kSceneType = 1;

 protected:
  explicit QZUIQuillmarkScene(QZUIViewQuillmarkControlIF* controller)
      : QZUILayerColor(nullptr), controller_(controller) {}

 private:
  // Takes the remembered board nodes off the scene that holds them, with clean-up.
  void removeBoardNodes();
  void openFile(QZUIViewParam* param);
  void displayUploadConfirmation();
  void removeConfirmationDialog();
  // Hands `path` to the picker as a picked document, so that it passes the picker's checks.
  static void uploadFile(const std::string& path);

  QZUIViewQuillmarkControlIF* controller_;
  QZUIQuillmarkUILayer* uiLayer_ = nullptr;
  QZUIModalLayerTwoButton* confirmationDialog_ = nullptr;
  std::string fileName_;
  cocos2d::QZNode* videoNode_ = nullptr;
  cocos2d::StrokeNode* strokeNode_ = nullptr;
};

}  // namespace qz_client_ui
