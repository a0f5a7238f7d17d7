// QZUIConnectScene: the first screen, and the one every session returns to: the board's address
// and passcode, Connect, the address history, the status lines, the notice bar for no network
// or too little disk space, and the dialogs and the indicator the controller asks for. It hands
// what the user does to the controller as requests (8, 9, 10 on Connect) and shows the view
// updates the controller sends. Escape, Enter and Tab work as on a dialog: back, Connect, the
// other field. A screen whose children could not all be built works with the ones it has.
// Main thread only.
#pragma once

#include <string>

#include "Classes/Common/QZUIViewQuillmarkControlIF.h"
#include "Classes/View/QZUIHistoryLayer.h"
#include "Classes/View/QZUIIPInputLayer.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUILabelButton.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIMenu.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUIModalLayerCallback.h"
#include "Classes/View/QZUIModalLayerIndicator.h"
#include "Classes/View/QZUIModalLayerOneButton.h"
#include "Classes/View/QZUIModalLayerTwoButton.h"
#include "Classes/View/QZUINetworkErrorLayer.h"
#include "Classes/View/QZUIPasscodeInputLayer.h"
#include "Classes/View/QZUIScene.h"
#include "Classes/View/QZUISprite.h"
#include "platform/cocos/CCEventKeyboard.h"
#include "platform/cocos/CCScene.h"

namespace qz_client_ui {

class QZUIConnectScene : public QZUILayerColor,
                         public QZUIScene,
                         public QZUIModalLayerTwoButtonCallback,
                         public QZUIModalLayerOneButtonCallback {
 public:
  static constexpr int kStatusLabelCount = 5;

  // A scene holding a new connect screen, whose controller face goes to *face; null (logged)
  // when either cannot be made.
  static cocos2d::Scene* createScene(QZUIViewQuillmarkControlIF* controller, QZUIScene** face);
  // Null (logged) without the background record or when the layer cannot be set up.
  static QZUIConnectScene* create(QZUIViewQuillmarkControlIF* controller);

  using QZUILayerColor::initWithColor;
  // The background, then the children (a child that cannot be built ends the building).
  bool initWithColor(const QZUIDesignParam::Color& color) override;

  bool notifyQZUI(int requestCode, QZUIControlParam* param) override;
  bool notifyGetQZUI(int queryCode, QZUIControlParam* param) override;

  void updateView(int viewUpdateCode, QZUIViewParam* param) override;
  int getNetworkLimitTime() override { return 0; }
  int getSceneType() override { return 0; }

  void onLeftButtonPressed(QZUIViewCommon* dialog) override;
  void onRightButtonPressed(QZUIViewCommon* dialog) override;
  void onButtonPressed(QZUIViewCommon* dialog) override;

  void onKeyPressed(cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event);
  void onKeyReleased(cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event);
  // Connect and the info button.
  void buttonCallback(cocos2d::Ref* sender);

  void updateConnectButton();
  void checkLogin();
  void connectServer();
  void entryProgressExecute();
  void saveHistory();

  QZUINetworkErrorLayer* getNetworkErrorLayer() const { return _networkError; }
  QZUILabel* getStatusLabel(int index) const { return _statusLabels[index]; }
  QZUISprite* getAddressPicture() const { return _addressPicture; }
  QZUISprite* getPasscodePicture() const { return _passcodePicture; }
  QZUIIPInputLayer* getAddressInput() const { return _addressInput; }
  QZUIPasscodeInputLayer* getPasscodeInput() const { return _passcodeInput; }
  QZUIMenu* getConnectMenu() const { return _connectMenu; }
  QZUILabelButton* getConnectButton() const { return _connectButton; }
  QZUIMenuItemImage* getInfoButton() const { return _infoButton; }
  QZUIHistoryLayer* getHistoryLayer() const { return _history; }
  QZUIModalLayerTwoButton* getClientUpdateDialog() const { return _clientUpdateDialog; }
  QZUIModalLayerTwoButton* getVersionWarningDialog() const { return _versionWarningDialog; }
  QZUIModalLayerOneButton* getUploadDialog() const { return _uploadDialog; }
  QZUIModalLayerIndicator* getIndicator() const { return _indicator; }
  bool isDiskSpaceOk() const { return _diskSpaceOk; }
  bool isConnecting() const { return _connecting; }

 protected:
  // The children in the order they are built.
  enum class Child {
    kTitle,
    kNetworkError,
    kStatusLabels,
    kCaption,
    kPictures,
    kAddressInput,
    kPasscodeInput,
    kConnectButton,
    kAddressLoad,
    kInfoButton,
    kHistory,
    kKeyboard,
  };

  explicit QZUIConnectScene(QZUIViewQuillmarkControlIF* controller)
      : QZUILayerColor(nullptr), _controller(controller) {}

  // Builds the children in order and sets Connect's state; the first that cannot be built
  // ends it (logged).
  bool makeChild();
  // Builds one child and adds it; false when it cannot be built.
  virtual bool buildChild(Child child);

 private:
  bool addBuilt(cocos2d::Node* child);
  bool buildStatusLabels();
  bool buildPictures();
  bool buildConnectButton();
  bool buildInfoButton();
  void registerKeys();
  void loadStoredAddress();

  bool request(int requestCode, QZUIControlParam* param);
  void requestOrLog(int requestCode, const char* function, int line);
  void showStatus(int index);
  void hideStatusLabels();
  void showNotice(QZUINetworkErrorLayer::Message message);
  void showHistory();
  void hideHistory();
  void showPasscodePicture(bool passcode);
  void openClientUpdateDialog();
  void openVersionWarningDialog();
  void openUploadDialog();
  void finishConnecting();
  void tapAt(cocos2d::Node* node, const cocos2d::Vec2& point);
  std::string addressText() const;
  std::string passcodeText() const;

  QZUIViewQuillmarkControlIF* const _controller;
  QZUILabel* _title = nullptr;
  QZUILabel* _caption = nullptr;
  QZUINetworkErrorLayer* _networkError = nullptr;
  QZUILabel* _statusLabels[kStatusLabelCount] = {};
  QZUISprite* _addressPicture = nullptr;
  QZUISprite* _passcodePicture = nullptr;
  QZUISprite* _usagePicture = nullptr;
  QZUIIPInputLayer* _addressInput = nullptr;
  QZUIPasscodeInputLayer* _passcodeInput = nullptr;
  QZUIMenu* _connectMenu = nullptr;
  QZUILabelButton* _connectButton = nullptr;
  QZUIModalLayerTwoButton* _clientUpdateDialog = nullptr;
  QZUIModalLayerTwoButton* _versionWarningDialog = nullptr;
  QZUIModalLayerIndicator* _indicator = nullptr;
  QZUIMenu* _infoMenu = nullptr;
  QZUIMenuItemImage* _infoButton = nullptr;
  QZUIHistoryLayer* _history = nullptr;
  QZUIModalLayerOneButton* _uploadDialog = nullptr;
  bool _diskSpaceOk = false;
  bool _connecting = false;
};

}  // namespace qz_client_ui
