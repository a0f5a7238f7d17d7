/*
 * Hosts the settings layer as a screen of its own and stands between it and the controller.
 * Requests reach notifyQZUI, which either changes the layer's state or passes them to controller_,
 * while queries go through notifyGetQZUI unchanged. The back button in kSettings and the Escape
 * key in that state meet in requestBack.
 */
#include "Classes/View/QZUISettingScene.h"

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUIColorFrameLayer.h"
#include "Classes/View/QZUISettingLayer.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventListenerKeyboard.h"
#include "platform/cocos/CCScene.h"

namespace qz_client_ui {

namespace {

constexpr int kBackgroundFrame = 139;

}  // namespace

cocos2d::Scene* QZUISettingScene::createScene(QZUIViewQuillmarkControlIF* controller, QZUIScene** scene) {
  static const char kFunction[] = "qz_client_ui::QZUISettingScene::createScene";
  cocos2d::Scene* holder = cocos2d::Scene::create();
  // Without a holder no screen is attempted, so one null check covers both. On failure the
  // caller's scene pointer is left unwritten.
  QZUISettingScene* screen = holder == nullptr ? nullptr : create(controller);
  if (screen == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  // The holder retains its child, so the pointer given out through scene is borrowed and lasts
  // only as long as something keeps the screen alive.
  holder->addChild(screen);
  *scene = screen;
  return holder;
}

QZUISettingScene* QZUISettingScene::create(QZUIViewQuillmarkControlIF* controller) {
  static const char kFunction[] = "qz_client_ui::QZUISettingScene::create";
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(kBackgroundFrame);
  if (frame == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  auto initialise = [frame](QZUISettingScene* screen) { return screen->initWithColor(frame->color); };
  return QZUI_FINISH_CREATE(new QZUISettingScene(controller), initialise, kFunction);
}

bool QZUISettingScene::initWithColor(const QZUIDesignParam::Color& color) {
  static const char kFunction[] = "qz_client_ui::QZUISettingScene::initWithColor";
  // The class name is needed: an unqualified call would enter this override again without end.
  if (!QZUILayerColor::initWithColor(color)) return false;
  // The screen is both the node owner and the parent view, which is how the layer's requests
  // arrive at notifyQZUI.
  settingLayer_ = QZUISettingLayer::create(this, this);
  cocos2d::EventListenerKeyboard* keys = settingLayer_ == nullptr ? nullptr : cocos2d::EventListenerKeyboard::create();
  if (keys == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // Its top edge meets the top of the visible area.
  const float visibleHeight = cocos2d::Director::getInstance()->getVisibleSize().height;
  // With a visible height of 720 and a layer 2000 high, y is 720 - 2000 = -1280: the top edge
  // lands at 720 and the other 1280 hang below the screen.
  settingLayer_->setPosition(0.0f, visibleHeight - settingLayer_->getContentSize().height);
  addChild(settingLayer_);
  keys->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) {
    onKeyPressed(keyCode, event);
  };
  // Ties the listener to this node; cocos2d drops it when the node is destroyed, so the captured
  // this is not used afterwards.
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

bool QZUISettingScene::requestBack() {
  const bool accepted = controller_->notifyUpdateEvent(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK, nullptr);
  if (!accepted) QZUI_LOG_ERROR("qz_client_ui::QZUISettingScene::requestBack");
  return accepted;
}

void QZUISettingScene::onKeyPressed(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event*) {
  if (keyCode != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE) return;
  // This state has to be caught here, because stepBack does nothing in it.
  if (settingLayer_->getState() == QZUISettingLayer::kSettings) {
    requestBack();
  } else {
    settingLayer_->stepBack();
  }
}

void QZUISettingScene::relayQZUI(int, void*) {}

bool QZUISettingScene::notifyQZUI(int requestCode, QZUIControlParam* param) {
  static const char kFunction[] = "qz_client_ui::QZUISettingScene::notifyQZUI";
  switch (requestCode) {
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK_FROM_SETTING:
      return requestBack();
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_LICENSE:
      settingLayer_->changeState(QZUISettingLayer::kLicenseList);
      return true;
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_DISPLAY_LICENSE: {
      auto* licence = QZUI_PARAM_CAST(QZUIControlParamDisplayLicense, param, kFunction);
      // A parameter of another type is refused before the layer is touched, so the current state
      // stays on show.
      if (licence == nullptr) return false;
      // The name goes in first, since changeState loads the text at once from the stored file
      // name.
      settingLayer_->setLicenseFile(licence->name);
      settingLayer_->changeState(QZUISettingLayer::kLicenseText);
      return true;
    }
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_SETTING: {
      const bool accepted = controller_->notifyUpdateEvent(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_SETTING,
                                                           dynamic_cast<QZUIControlParamSetting*>(param));
      if (!accepted) QZUI_LOG_ERROR(kFunction);
      return accepted;
    }
    // Other requests count as accepted: they are neither logged nor passed to the controller.
    default:
      return true;
  }
}

bool QZUISettingScene::notifyGetQZUI(int queryCode, QZUIControlParam* param) {
  return controller_->notifyGetEvent(queryCode, param);
}

void QZUISettingScene::updateView(int, QZUIViewParam*) {}

}  // namespace qz_client_ui
