/*
 * Builds the row for one stored setting and reports each change of its check box. initWithParam
 * nests the caption and the check box in a layout, and the layout in a list view of its own, then
 * sets the box from the configuration. After that control runs from the box through selectedEvent
 * to the parent views; this class only reads the configuration and leaves the storing to whoever
 * handles the request.
 */
#include "Classes/View/QZUIIndividualSettingLayer.h"

#include <cstring>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUICheckBox.h"
#include "Classes/View/QZUIColorFrameLayer.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUIListView.h"
#include "client/QZCCUClientConfig.h"
#include "platform/cocos/ui/UILayout.h"

namespace qz_client_ui {

namespace {

constexpr int kRowFrame = 182;
constexpr int kInnerList = 193;
constexpr int kCaption = 184;
// Used both to read the stored value and to send a new one, so the two spellings must stay the
// same as those in the configuration.
constexpr char kOn[] = "ON";
constexpr char kOff[] = "OFF";

}  // namespace

QZUIIndividualSettingLayer* QZUIIndividualSettingLayer::create(cocos2d::Node* owner, QZUIViewCommon* parentView) {
  auto allocate = [parentView] { return new QZUIIndividualSettingLayer(parentView); };
  auto initialise = [&](QZUIIndividualSettingLayer* row) { return row->initWithParam(kRowFrame, owner); };
  return QZUI_CREATE_COLOR_FRAME_LAYER(kRowFrame, allocate, initialise,
                                       "qz_client_ui::QZUIIndividualSettingLayer::create");
}

bool QZUIIndividualSettingLayer::initWithParam(int tag, cocos2d::Node* owner) {
  static const char kFunction[] = "qz_client_ui::QZUIIndividualSettingLayer::initWithParam";
  if (!initWithColorFrame(this, tag, owner)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  innerList_ = QZUIListView::create(kInnerList, this, this);
  // The layout is autoreleased: it lasts beyond this frame only because the list takes it below,
  // and an early return leaves it to the pool.
  cocos2d::ui::Layout* content = cocos2d::ui::Layout::create();
  if (innerList_ == nullptr || content == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  innerList_->setTouchEnabled(true);
  // Takes over the row's size, so the colour frame has to be set up before this.
  content->setContentSize(getContentSize());
  content->setTouchEnabled(true);

  caption_ = QZUILabel::create(kCaption, this);
  // The box is not attempted without a caption, so the one null check below covers both.
  checkBox_ = caption_ == nullptr ? nullptr : QZUICheckBox::create(content, this);
  if (checkBox_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  content->addChild(caption_);
  checkBox_->addEventListener(
      [this](cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType event) { selectedEvent(sender, event); });
  // Lets a touch that starts on the box go on to the list as well, so a drag from there can still
  // scroll.
  checkBox_->setSwallowTouches(false);
  config_ = qz_client::QZCCUClientConfig::getInstance();
  const char* stored = config_->getValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY);
  // Exact match only: a missing value, an empty one, "OFF" or "on" all leave the box unticked.
  checkBox_->setSelected(stored != nullptr && std::strcmp(stored, kOn) == 0);
  content->addChild(checkBox_);
  innerList_->pushBackCustomItem(content);
  addChild(innerList_);
  return true;
}

void QZUIIndividualSettingLayer::selectedEvent(cocos2d::Ref*, cocos2d::ui::CheckBox::EventType event) {
  QZUIControlParamSetting setting;
  setting.key = QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY;
  setting.value = event == cocos2d::ui::CheckBox::EventType::SELECTED ? kOn : kOff;
  // A request that is turned down is logged and the box is left as the user set it.
  if (!notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_SETTING, &setting)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIIndividualSettingLayer::selectedEvent");
  }
}

}  // namespace qz_client_ui
