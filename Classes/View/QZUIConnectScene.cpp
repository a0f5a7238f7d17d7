/*
 * Runs the connection screen: the user enters an address and a passcode, and the controller is
 * asked to connect. Children report text events and history choices through notifyQZUI, buttons
 * arrive in buttonCallback, and the controller answers through updateView with codes that show a
 * status line, open a dialog or end the attempt. _connecting spans the time from the START request
 * to the HIDE_INDICATOR code, and _diskSpaceOk can hold the connect button disabled whatever is
 * typed. A dialog pointer is null while that dialog is closed, which the open methods and button
 * handlers rely on.
 */
#include "Classes/View/QZUIConnectScene.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/OSSpecific/QZUIApplicationLink.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCCallFunc.h"
#include "platform/cocos/CCDelayTime.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventListenerKeyboard.h"
#include "platform/cocos/CCEventTouch.h"
#include "platform/cocos/CCSequence.h"
#include "platform/cocos/CCTouch.h"

namespace qz_client_ui {

namespace {

constexpr int kBackgroundTag = 1;
constexpr int kTitleTag = 2;
constexpr int kCaptionTag = 3;
// This frame and the passcode frame are not built here; onKeyReleased reads their sizes to find
// the middle of an input.
constexpr int kAddressFrameTag = 4;
constexpr int kPasscodeFrameTag = 10;
constexpr int kAddressPictureTag = 13;
constexpr int kPasscodePictureTag = 14;
constexpr int kUsagePictureTag = 15;
constexpr int kConnectButtonTag = 16;
constexpr int kConnectMenuTag = 17;
// The order must match the status indices below: kMaxParticipants is 2 and so shows the label with
// tag 21.
constexpr int kStatusLabelTags[QZUIConnectScene::kStatusLabelCount] = {19, 20, 21, 22, 23};
constexpr int kInfoMenuTag = 27;
constexpr int kInfoButtonTag = 28;
constexpr int kClientUpdateDialogTag = 29;
constexpr int kVersionWarningDialogTag = 37;
constexpr int kUploadDialogTag = 48;
constexpr int kUploadDialogLabelTag = 52;
constexpr int kNoLabel = 202;

// Status lines, by the index of their label.
constexpr int kConnectFailed = 0;
constexpr int kAuthenticationFailed = 1;
constexpr int kMaxParticipants = 2;
constexpr int kServerIncompatible = 3;
constexpr int kClientIncompatible = 4;

// Free disk space the program needs, in MiB.
constexpr float kNeededDiskSpace = 9.0f;
constexpr float kStoredAddressDelay = 0.05f;
constexpr float kNoticeTime = 4.0f;

QZLogger* logger() { return QZLogger::getInstance(); }

// The pointer is taken by reference so that the member itself becomes null. Without that the
// dialog could not be opened again, and later comparisons would use a pointer to a removed node.
template <class Dialog>
void removeDialog(Dialog*& dialog) {
  if (dialog == nullptr) return;
  dialog->removeFromParent();
  dialog = nullptr;
}

// The null test keeps a null face from matching a dialog that is not open.
bool isDialog(QZUIViewCommon* face, QZUIViewCommon* dialog) { return dialog != nullptr && face == dialog; }

}  // namespace

// The caller's face is written only on success, so it keeps its earlier value when null is
// returned.
cocos2d::Scene* QZUIConnectScene::createScene(QZUIViewQuillmarkControlIF* controller, QZUIScene** face) {
  cocos2d::Scene* scene = cocos2d::Scene::create();
  QZUIConnectScene* layer = scene != nullptr ? create(controller) : nullptr;
  if (layer == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIConnectScene::createScene");
    return nullptr;
  }
  scene->addChild(layer);
  if (face != nullptr) *face = layer;
  return scene;
}

QZUIConnectScene* QZUIConnectScene::create(QZUIViewQuillmarkControlIF* controller) {
  static const char* const kFunction = "qz_client_ui::QZUIConnectScene::create";
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(kBackgroundTag);
  // Tested before allocating, since the initialiser reads the colour from frame.
  if (frame == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  auto initialise = [&](QZUIConnectScene* layer) { return layer->initWithColor(frame->color); };
  return QZUI_FINISH_CREATE(new QZUIConnectScene(controller), initialise, kFunction);
}

bool QZUIConnectScene::initWithColor(const QZUIDesignParam::Color& color) {
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(kBackgroundTag);
  if (frame == nullptr || !QZUILayerColor::initWithColor(color)) return false;
  setContentSize(cocos2d::Size(frame->size.width, frame->size.height));
  // A child that cannot be built is logged; the screen keeps the ones built before it.
  makeChild();
  return true;
}

bool QZUIConnectScene::makeChild() {
  // The order is also the order of adding, so later children are drawn over earlier ones. The
  // first failure ends the loop and leaves the remaining children unbuilt, which is why other
  // methods test their child pointers before use.
  for (Child child : {Child::kTitle, Child::kNetworkError, Child::kStatusLabels, Child::kCaption, Child::kPictures,
                      Child::kAddressInput, Child::kPasscodeInput, Child::kConnectButton, Child::kAddressLoad,
                      Child::kInfoButton, Child::kHistory, Child::kKeyboard}) {
    if (!buildChild(child)) {
      QZUI_LOG_ERROR("qz_client_ui::QZUIConnectScene::makeChild");
      return false;
    }
  }
  // Comes last because it reads both inputs and sets the button, all of which must exist by then.
  updateConnectButton();
  return true;
}

bool QZUIConnectScene::buildChild(Child child) {
  switch (child) {
    case Child::kTitle:
      return addBuilt(_title = QZUILabel::create(kTitleTag, this));
    case Child::kNetworkError:
      return addBuilt(_networkError = QZUINetworkErrorLayer::create(this, this));
    case Child::kStatusLabels:
      return buildStatusLabels();
    case Child::kCaption:
      return addBuilt(_caption = QZUILabel::create(kCaptionTag, this));
    case Child::kPictures:
      return buildPictures();
    case Child::kAddressInput:
      return addBuilt(_addressInput = QZUIIPInputLayer::create(this, this));
    case Child::kPasscodeInput:
      return addBuilt(_passcodeInput = QZUIPasscodeInputLayer::create(this, this));
    case Child::kConnectButton:
      return buildConnectButton();
    case Child::kAddressLoad:
      // The delayed call is an action of this layer, so it ends with the layer and does not run on
      // a destroyed object. The closing nullptr marks the end of the argument list.
      runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kStoredAddressDelay),
                                          cocos2d::CallFunc::create([this] { loadStoredAddress(); }), nullptr));
      return true;
    case Child::kInfoButton:
      return buildInfoButton();
    case Child::kHistory:
      return addBuilt(_history = QZUIHistoryLayer::create(this, this));
    case Child::kKeyboard:
      registerKeys();
      return true;
  }
  return false;
}

bool QZUIConnectScene::addBuilt(cocos2d::Node* child) {
  if (child == nullptr) return false;
  addChild(child);
  return true;
}

bool QZUIConnectScene::buildStatusLabels() {
  for (int i = 0; i < kStatusLabelCount; ++i) {
    _statusLabels[i] = QZUILabel::create(kStatusLabelTags[i], this);
    if (_statusLabels[i] == nullptr) return false;
    // Hidden from the start; showStatus decides later which one is seen.
    _statusLabels[i]->setVisible(false);
    addChild(_statusLabels[i]);
  }
  return true;
}

bool QZUIConnectScene::buildPictures() {
  if (!addBuilt(_addressPicture = QZUISprite::create(kAddressPictureTag, this, this))) return false;
  _passcodePicture = QZUISprite::create(kPasscodePictureTag, this, this);
  if (_passcodePicture == nullptr) return false;
  // The passcode picture starts hidden while the address picture shows; showPasscodePicture swaps
  // the two.
  _passcodePicture->setVisible(false);
  addChild(_passcodePicture);
  return addBuilt(_usagePicture = QZUISprite::create(kUsagePictureTag, this, this));
}

bool QZUIConnectScene::buildConnectButton() {
  if (!addBuilt(_connectMenu = QZUIMenu::create(kConnectMenuTag, this, this))) return false;
  // The button belongs to the menu and not to this layer, because a cocos menu passes touches to
  // its own items. The tap made for the Enter key is aimed at that menu too.
  _connectButton = QZUILabelButton::create(kConnectButtonTag, _connectMenu, _connectMenu);
  if (_connectButton == nullptr) return false;
  _connectButton->setCallback([this](cocos2d::Ref* sender) { buttonCallback(sender); });
  _connectMenu->addChild(_connectButton);
  return true;
}

bool QZUIConnectScene::buildInfoButton() {
  if (!addBuilt(_infoMenu = QZUIMenu::create(kInfoMenuTag, this, this))) return false;
  _infoButton = QZUIMenuItemImage::create(kInfoButtonTag, _infoMenu, _infoMenu);
  if (_infoButton == nullptr) return false;
  _infoButton->setCallback([this](cocos2d::Ref* sender) { buttonCallback(sender); });
  _infoMenu->addChild(_infoButton);
  return true;
}

void QZUIConnectScene::registerKeys() {
  auto* keys = cocos2d::EventListenerKeyboard::create();
  keys->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
    onKeyPressed(code, event);
  };
  keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
    onKeyReleased(code, event);
  };
  // Scene graph priority ties the listener to this node, so it is removed along with it and the
  // captured this stays valid.
  cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void QZUIConnectScene::loadStoredAddress() {
  QZUIControlParamIPAddress stored;
  if (_controller != nullptr) _controller->notifyGetEvent(E_QZUI_CONTROL_PARAM_GET_TYPE_IP, &stored);
  // An empty address stands for nothing stored or no controller, and the input is then left as it
  // is.
  if (!stored.ip.empty() && _addressInput != nullptr) _addressInput->setText(stored.ip);
}

std::string QZUIConnectScene::addressText() const { return _addressInput != nullptr ? _addressInput->getText() : ""; }

std::string QZUIConnectScene::passcodeText() const {
  return _passcodeInput != nullptr ? _passcodeInput->getText() : "";
}

// A missing controller and a refused request both come back as false.
bool QZUIConnectScene::request(int requestCode, QZUIControlParam* param) {
  return _controller != nullptr && _controller->notifyUpdateEvent(requestCode, param);
}

// The caller passes its own name and line so that the log points to the place of the request and
// not to this helper.
void QZUIConnectScene::requestOrLog(int requestCode, const char* function, int line) {
  if (!request(requestCode, nullptr)) QZUIParamCheck::logError(function, __FILE__, line);
}

// Both texts must be filled in for the button to work, while the clear button follows the address
// alone. An address with an empty passcode therefore enables clearing but not connecting. Without
// enough disk space the texts are not looked at and the button is disabled.
void QZUIConnectScene::updateConnectButton() {
  bool enabled = false;
  if (_diskSpaceOk) {
    std::string address = addressText();
    if (_addressInput != nullptr && _addressInput->getClearButton() != nullptr) {
      _addressInput->getClearButton()->setEnabled(!address.empty());
    }
    enabled = !address.empty() && !passcodeText().empty();
  }
  if (_connectButton != nullptr) _connectButton->setButtonEnabled(enabled);
}

void QZUIConnectScene::checkLogin() {
  QZUIControlParamLoginState state;
  if (_controller != nullptr) _controller->notifyGetEvent(E_QZUI_CONTROL_PARAM_GET_TYPE_LOGIN_STATE, &state);
  const double available = state.availableDiskSpace;
  logger()->log(QZ_LOG_DEBUG, "[QZUI] LOG_INFO avaiable=%f,logSize=%f", available, kNeededDiskSpace);
  // Lack of disk space comes before a missing network: the early return means one check shows at
  // most one notice. 8.5 MiB is too little, while exactly 9 passes.
  if (state.availableDiskSpace < kNeededDiskSpace) {
    logger()->log(QZ_LOG_INFO, "[QZUI] LogSizeFull avaiable=%f,logSize=%f", available, kNeededDiskSpace);
    _diskSpaceOk = false;
    updateConnectButton();
    showNotice(QZUINetworkErrorLayer::kCapacityShortage);
    return;
  }
  _diskSpaceOk = true;
  if (!state.networkConnected) showNotice(QZUINetworkErrorLayer::kNetwork);
}

void QZUIConnectScene::showNotice(QZUINetworkErrorLayer::Message message) {
  if (_networkError == nullptr) return;
  _networkError->show(message);
  // Hiding is an action of this layer, so the notice goes away without a press from the user. The
  // pointer is tested again because the callback runs later.
  runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kNoticeTime), cocos2d::CallFunc::create([this] {
                                        if (_networkError != nullptr) _networkError->hide();
                                      }),
                                      nullptr));
}

void QZUIConnectScene::connectServer() {
  static const char* const kFunction = "qz_client_ui::QZUIConnectScene::connectServer";
  // A status line from an earlier attempt must not stay beside the new one.
  hideStatusLabels();
  QZUIControlParamIPAddress address;
  address.ip = addressText();
  QZUIControlParamPasscode passcode;
  passcode.passcode = passcodeText();
  // A refused address or passcode (not a host name or an address, control characters) is the
  // user's to mend: say that the connection failed.
  if (!request(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_IP, &address) ||
      !request(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PASSCODE, &passcode)) {
    QZUI_LOG_ERROR(kFunction);
    showStatus(kConnectFailed);
    return;
  }
  if (_passcodeInput != nullptr) _passcodeInput->getInputBox()->getImpl()->closeInputWindow();
  // A second press during an attempt still hands over the texts but starts no second request and
  // adds no second indicator.
  if (_connecting) return;
  // Set before the START request, so that a HIDE_INDICATOR code arriving while that request is
  // still running is not ignored by finishConnecting.
  _connecting = true;
  entryProgressExecute();
}

void QZUIConnectScene::entryProgressExecute() {
  logger()->log(QZ_LOG_INFO, "[QZUI_IF] ProgressIndicator::show");
  // The indicator is in place before the request for the same reason: finishConnecting can then
  // remove it. If it cannot be built, the connection is started all the same.
  _indicator = QZUIModalLayerIndicator::create(this, this);
  if (_indicator != nullptr) addChild(_indicator);
  requestOrLog(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START, "qz_client_ui::QZUIConnectScene::entryProgressExecute",
               __LINE__);
}

void QZUIConnectScene::saveHistory() {
  requestOrLog(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_HISTORY, "qz_client_ui::QZUIConnectScene::saveHistory", __LINE__);
}

void QZUIConnectScene::buttonCallback(cocos2d::Ref* sender) {
  // The sender is tested for null because the button pointers can be null as well, and two nulls
  // would compare equal.
  if (sender != nullptr && sender == _connectButton) {
    logger()->log(QZ_LOG_INFO, "[User] Press connect Button");
    connectServer();
  } else if (sender != nullptr && sender == _infoButton) {
    logger()->log(QZ_LOG_INFO, "[User] Press info Button");
    requestOrLog(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING, "qz_client_ui::QZUIConnectScene::buttonCallback",
                 __LINE__);
  }
}

void QZUIConnectScene::showStatus(int index) {
  // Showing one line hides the others, so at most one is visible. Passing -1 matches no index from
  // 0 to 4 and hides them all.
  for (int i = 0; i < kStatusLabelCount; ++i) {
    if (_statusLabels[i] != nullptr) _statusLabels[i]->setVisible(i == index);
  }
}

void QZUIConnectScene::hideStatusLabels() { showStatus(-1); }

// The failure codes change only the status line; the indicator stays until HIDE_INDICATOR arrives
// as a code of its own. Unknown codes are ignored, and the parameter is not used.
void QZUIConnectScene::updateView(int viewUpdateCode, QZUIViewParam*) {
  switch (viewUpdateCode) {
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN:
      checkLogin();
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_CONNECT_FAIL:
      showStatus(kConnectFailed);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_AUTHENTICATION_FAIL:
      showStatus(kAuthenticationFailed);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_MAX_PARTICIPANT:
      showStatus(kMaxParticipants);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_SERVER_INCOMPATIBLE:
      showStatus(kServerIncompatible);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLIENT_INCOMPATIBLE:
      // This code gives both a status line and a dialog, so the line remains readable after the
      // dialog is closed.
      showStatus(kClientIncompatible);
      openClientUpdateDialog();
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_VERSION_WARNING:
      hideStatusLabels();
      openVersionWarningDialog();
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLOSE_DIALOG:
      // Lets the controller withdraw the warning without a press; neither STOP nor the acceptance
      // is sent then.
      removeDialog(_versionWarningDialog);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_HIDE_INDICATOR:
      finishConnecting();
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_SAVE_HISTORY:
      saveHistory();
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE:
      hideStatusLabels();
      openUploadDialog();
      break;
    default:
      break;
  }
}

void QZUIConnectScene::openClientUpdateDialog() {
  // A repeated code while the dialog is open must not stack a second one, whose pointer would
  // replace the first.
  if (_clientUpdateDialog != nullptr) return;
  _clientUpdateDialog = QZUIModalLayerTwoButton::create(kClientUpdateDialogTag, this, this);
  if (_clientUpdateDialog == nullptr) return;
  logger()->log(QZ_LOG_INFO, "[View] Show old client message");
  // Presses in the dialog come back through onRightButtonPressed and onLeftButtonPressed, which
  // tell dialogs apart by pointer.
  _clientUpdateDialog->setCallback(this);
  addChild(_clientUpdateDialog);
}

void QZUIConnectScene::openVersionWarningDialog() {
  if (_versionWarningDialog != nullptr) return;
  _versionWarningDialog = QZUIModalLayerTwoButton::create(kVersionWarningDialogTag, this, this);
  if (_versionWarningDialog == nullptr) return;
  logger()->log(QZ_LOG_INFO, "[View] Show old server message");
  _versionWarningDialog->setCallback(this);
  addChild(_versionWarningDialog);
}

void QZUIConnectScene::openUploadDialog() {
  // This dialog has one button, so its press arrives in onButtonPressed and not in the left and
  // right handlers.
  if (_uploadDialog != nullptr) return;
  _uploadDialog = QZUIModalLayerOneButton::createWithDialogLabel(kUploadDialogTag, kUploadDialogLabelTag, "", kNoLabel,
                                                                 "", this, this);
  if (_uploadDialog == nullptr) return;
  _uploadDialog->setCallback(this);
  addChild(_uploadDialog);
}

void QZUIConnectScene::finishConnecting() {
  // The code can arrive without an attempt under way, and the lock and indicator are then left
  // alone.
  if (!_connecting) return;
  _connecting = false;
  // The passcode box is unlocked so that the user can type again for another attempt.
  if (_passcodeInput != nullptr) _passcodeInput->getInputBox()->getImpl()->setLocked(false);
  removeDialog(_indicator);
}

void QZUIConnectScene::onRightButtonPressed(QZUIViewCommon* dialog) {
  if (isDialog(dialog, _clientUpdateDialog)) {
    // The dialog is taken down before acting, and the argument must not be used after that,
    // because removal may destroy the object. The link is opened with the address that stands in
    // the input at this moment.
    removeDialog(_clientUpdateDialog);
    QZUIApplicationLink::getInstance()->jumpApplicationLink(addressText());
  } else if (isDialog(dialog, _versionWarningDialog)) {
    removeDialog(_versionWarningDialog);
    // The right button of the warning gives up the connection; the left one, handled below,
    // accepts the warning and goes on.
    request(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_STOP, nullptr);
  } else {
    QZUI_LOG_ERROR("qz_client_ui::QZUIConnectScene::onRightButtonPressed");
  }
}

void QZUIConnectScene::onLeftButtonPressed(QZUIViewCommon* dialog) {
  if (isDialog(dialog, _clientUpdateDialog)) {
    // Declining the update just closes the dialog; nothing is asked of the controller.
    removeDialog(_clientUpdateDialog);
  } else if (isDialog(dialog, _versionWarningDialog)) {
    removeDialog(_versionWarningDialog);
    request(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_ACCEPT_CONNECT_WARNING, nullptr);
  } else {
    QZUI_LOG_ERROR("qz_client_ui::QZUIConnectScene::onLeftButtonPressed");
  }
}

void QZUIConnectScene::onButtonPressed(QZUIViewCommon* dialog) {
  // A press from any other dialog is ignored here without a log line.
  if (isDialog(dialog, _uploadDialog)) removeDialog(_uploadDialog);
}

bool QZUIConnectScene::notifyQZUI(int requestCode, QZUIControlParam* param) {
  static const char* const kFunction = "qz_client_ui::QZUIConnectScene::notifyQZUI";
  if (requestCode == E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT) {
    // The code decides which type the parameter must have; one that fails the cast ends the
    // request with false.
    auto* text = QZUIParamCheck::cast<QZUIControlParamTextEvent>(param, kFunction, __FILE__, __LINE__);
    if (text == nullptr) return false;
    switch (text->event) {
      case QZUIControlParamTextEvent::kTextChanged:
      case QZUIControlParamTextEvent::kAddressCleared:
        // Either text may have changed, so the button state is worked out again from both.
        updateConnectButton();
        break;
      case QZUIControlParamTextEvent::kAddressEditingBegan:
        // The history list is offered as soon as the user starts on the address.
        showHistory();
        break;
      case QZUIControlParamTextEvent::kPasscodeEditingBegan:
        showPasscodePicture(true);
        break;
      case QZUIControlParamTextEvent::kPasscodeEditingEnded:
        showPasscodePicture(false);
        break;
      default:
        break;
    }
    return true;
  }
  if (requestCode == E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SELECT_HISTORY) {
    auto* history = QZUIParamCheck::cast<QZUIControlParamHistory>(param, kFunction, __FILE__, __LINE__);
    if (history == nullptr) return false;
    // The text is set before updateConnectButton, which reads it back from the input.
    if (_addressInput != nullptr) _addressInput->setText(history->ip);
    hideHistory();
    updateConnectButton();
    return true;
  }
  // Every other request of a child ends here.
  return true;
}

bool QZUIConnectScene::notifyGetQZUI(int queryCode, QZUIControlParam* param) {
  // Queries, unlike requests, are passed on to the controller, so children receive its answer
  // directly.
  return _controller != nullptr && _controller->notifyGetEvent(queryCode, param);
}

void QZUIConnectScene::showHistory() {
  // An empty history is never shown, so the user does not get a blank list.
  if (_history != nullptr && !_history->hasNoHistory()) _history->setVisible(true);
}

void QZUIConnectScene::hideHistory() {
  if (_history != nullptr && !_history->hasNoHistory()) _history->setVisible(false);
}

void QZUIConnectScene::showPasscodePicture(bool passcode) {
  // Exactly one of the two pictures is meant to show, so both are switched from the same flag.
  if (_passcodePicture != nullptr) _passcodePicture->setVisible(passcode);
  if (_addressPicture != nullptr) _addressPicture->setVisible(!passcode);
}

void QZUIConnectScene::onKeyPressed(cocos2d::EventKeyboard::KeyCode code, cocos2d::Event*) {
  if (code == cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE) {
    requestOrLog(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK, "qz_client_ui::QZUIConnectScene::onKeyPressed", __LINE__);
  } else if (code == cocos2d::EventKeyboard::KeyCode::KEY_KP_ENTER) {
    hideHistory();
    const QZUIDesignParam::MenuParam* menu = QZUIDesignParam::getInstance()->getMenuParam(kConnectMenuTag);
    if (menu != nullptr && _connectMenu != nullptr) {
      // The key makes a touch in the middle of the connect menu instead of calling connectServer,
      // so it takes the same way through the menu as a press by the user. The casts drop
      // fractions: a menu 161 wide is tapped at x 80.
      tapAt(_connectMenu,
            cocos2d::Vec2(static_cast<int>(menu->size.width / 2), static_cast<int>(menu->size.height / 2)));
    }
  }
}

void QZUIConnectScene::onKeyReleased(cocos2d::EventKeyboard::KeyCode code, cocos2d::Event*) {
  // Tab acts on release, and other keys are ignored.
  if (code != cocos2d::EventKeyboard::KeyCode::KEY_TAB) return;
  hideHistory();
  QZUIInputWindow* addressWindow =
      _addressInput != nullptr ? _addressInput->getInputBox()->getImpl()->getInputWindow() : nullptr;
  // Tab moves between the inputs: while the address window is shown the passcode is next, and in
  // every other case, including when nothing is being edited, the address is.
  bool editingAddress = addressWindow != nullptr && addressWindow->isShown();
  // The cast gives both branches a common pointer type, which the conditional operator needs.
  cocos2d::Node* target = editingAddress ? static_cast<cocos2d::Node*>(_passcodeInput) : _addressInput;
  const QZUIDesignParam::ColorFrameParam* frame =
      QZUIDesignParam::getInstance()->getColorFrameParam(editingAddress ? kPasscodeFrameTag : kAddressFrameTag);
  if (target == nullptr || frame == nullptr) return;
  tapAt(target, cocos2d::Vec2(frame->size.width / 2, frame->size.height / 2));
}

void QZUIConnectScene::tapAt(cocos2d::Node* node, const cocos2d::Vec2& point) {
  cocos2d::Director* director = cocos2d::Director::getInstance();
  // A touch carries screen coordinates with y running down from the top, while the node's world
  // has y running up. In a window area 600 high, a world y of 100 becomes 500.
  cocos2d::Vec2 at = director->convertToUI(node->convertToWorldSpace(point));
  auto* touch = new cocos2d::Touch();
  touch->setTouchInfo(0, at.x, at.y);
  // One touch object serves both phases, because a listener that claimed it at BEGAN is matched by
  // that object at ENDED. BEGAN alone would leave the press unfinished.
  for (auto phase : {cocos2d::EventTouch::EventCode::BEGAN, cocos2d::EventTouch::EventCode::ENDED}) {
    cocos2d::EventTouch event;
    event.setEventCode(phase);
    event.setTouches({touch});
    director->getEventDispatcher()->dispatchEvent(&event);
  }
  // Gives up the reference from new; it has to wait until both events have been dispatched.
  touch->release();
}

}  // namespace qz_client_ui
