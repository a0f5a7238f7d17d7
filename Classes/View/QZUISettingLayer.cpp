/*
 * Fills one scrolling list with the rows of the current state and swaps title and footer to match.
 * changeState moves between states: it empties the list, stores the new state and calls that
 * state's entryDisplay method, which adds its rows and then calls showTitleFor. The entryDisplay
 * methods add without clearing, so calling one outside changeState would put new rows below the
 * old ones. The back button runs stepBack in the licence states; in kSettings it sends a request
 * up through notifyQZUI.
 */
#include "Classes/View/QZUISettingLayer.h"

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/OSSpecific/QZUILicenseManager.h"
#include "Classes/OSSpecific/QZUIOSSpecificViewStateCommon.h"
#include "Classes/View/QZUIColorFrameLayer.h"
#include "Classes/View/QZUIIndividualLicenseLayer.h"
#include "Classes/View/QZUIIndividualSettingLayer.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUILicenseButtonLayer.h"
#include "Classes/View/QZUILicenseUtil.h"
#include "Classes/View/QZUIListView.h"
#include "Classes/View/QZUIMenu.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUIMenuItemLayer.h"
#include "Classes/View/QZUISettingTitleLayer.h"
#include "Classes/View/QZUIVersionInformationLayer.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

namespace {

constexpr int kLayerFrame = 140;
constexpr int kSettingTitle = 189;
constexpr int kLicenseTitle = 190;
constexpr int kTitleSeparator = 187;
constexpr int kFooter = 188;
constexpr int kList = 183;
constexpr int kRowFrame = 182;
constexpr int kRowSeparator = 186;
constexpr int kBackMenu = 192;
constexpr int kBackButton = 191;

}  // namespace

QZUISettingLayer* QZUISettingLayer::create(cocos2d::Node* owner, QZUIViewCommon* parentView) {
  auto allocate = [parentView] { return new QZUISettingLayer(parentView); };
  auto initialise = [&](QZUISettingLayer* layer) { return layer->initWithParam(kLayerFrame, owner); };
  return QZUI_CREATE_COLOR_FRAME_LAYER(kLayerFrame, allocate, initialise, "qz_client_ui::QZUISettingLayer::create");
}

bool QZUISettingLayer::initWithParam(int tag, cocos2d::Node* owner) {
  static const char kFunction[] = "qz_client_ui::QZUISettingLayer::initWithParam";
  if (!initWithColorFrame(this, tag, owner)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  // Both title bars are built up front and stay children of the layer, so a state change merely
  // toggles their visibility.
  settingTitle_ = QZUISettingTitleLayer::create(kSettingTitle, this, this);
  licenseTitle_ = QZUISettingTitleLayer::create(kLicenseTitle, this, this);
  if (settingTitle_ == nullptr || licenseTitle_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(settingTitle_);
  licenseTitle_->setVisible(false);
  addChild(licenseTitle_);

  QZUILayerColor* separator = QZUILayerColor::create(kTitleSeparator, this, this);
  const QZUIDesignParam::LabelWithTextParam* footer = QZUIDesignParam::getInstance()->getLabelWithTextParam(kFooter);
  if (separator == nullptr || footer == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(separator);
  // The footer's design position counts from the top of the screen; the layer reaches far
  // below it, so its bottom-left is no measure.
  const QZUIDesignParam::Vec2 footerPosition{footer->position.x, getContentSize().height - footer->position.y};
  // For a layer 3000 high and a design y of 1200, the y handed over is 1800, since cocos2d counts
  // y upwards from the bottom edge.
  footer_ = QZUILabel::createWithText(footerPosition, &footer->font, footer->text, this);
  if (footer_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  footer_->setTag(kFooter);
  addChild(footer_);

  list_ = QZUIListView::create(kList, this, this);
  if (list_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  list_->setTouchEnabled(true);
  list_->setGravity(cocos2d::ui::ListView::Gravity::CENTER_HORIZONTAL);
  list_->addEventListener([](cocos2d::Ref*, cocos2d::ui::ListView::EventType) {});
  addChild(list_);
  // Has to follow the titles, footer and list, all of which it touches. Called directly because
  // state_ starts as kSettings, so changeState(kSettings) would return without adding a row.
  entryDisplaySetting();

  backMenu_ = QZUIMenu::create(kBackMenu, this, this);
  // The button needs the menu as its owner. A null menu yields a null button, so one check covers
  // both failures.
  backButton_ = backMenu_ == nullptr ? nullptr : QZUIMenuItemImage::create(kBackButton, backMenu_, this);
  if (backButton_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  backButton_->setCallback([this](cocos2d::Ref* sender) { buttonCallback(sender); });
  backMenu_->addChild(backButton_);
  addChild(backMenu_);
  return true;
}

void QZUISettingLayer::logUnknownState(const char* function, int line) {
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, function, line, "[!] QZUISettingLayer::entryState unknown state");
}

void QZUISettingLayer::buttonCallback(cocos2d::Ref* sender) {
  if (sender != backButton_) return;
  if (state_ != kSettings) {
    stepBack();
    return;
  }
  QZLogger::getInstance()->logAt(QZ_LOG_INFO, "qz_client_ui::QZUISettingLayer::buttonCallback", __LINE__,
                                 "[QZUI_USER] Back Button Pressed");
  notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK_FROM_SETTING, nullptr);
}

// Does nothing in kSettings: leaving the screen is up to the callers, and both buttonCallback and
// the scene's onKeyPressed test for that state first.
void QZUISettingLayer::stepBack() {
  if (state_ == kLicenseList) {
    changeState(kSettings);
  } else if (state_ == kLicenseText) {
    changeState(kLicenseList);
  } else if (state_ != kSettings) {
    logUnknownState("qz_client_ui::QZUISettingLayer::stepBack", __LINE__);
  }
}

void QZUISettingLayer::changeState(int state) {
  static const char kFunction[] = "qz_client_ui::QZUISettingLayer::changeState";
  // Asking for the current state returns before the list is emptied, so its rows and scroll
  // position stay.
  if (state == state_) return;
  if (state_ == kSettings || state_ == kLicenseList || state_ == kLicenseText) {
    // Must come before the entryDisplay call below, which appends to whatever is there. The jump
    // keeps the new rows from opening at the old scroll offset.
    list_->removeAllItems();
    list_->jumpToTop();
  } else {
    logUnknownState(kFunction, __LINE__);
  }
  state_ = state;
  switch (state_) {
    case kSettings:
      entryDisplaySetting();
      break;
    case kLicenseList:
      entryDisplayLicenseList();
      break;
    case kLicenseText:
      entryDisplayLicenseContent();
      break;
    default:
      logUnknownState(kFunction, __LINE__);
  }
}

// Each row takes two list items, itself and its separator, so in a freshly emptied list row n,
// counted from 0, sits at index 2n; three rows make six items. A null row is refused here, which
// lets callers pass a create result straight in.
bool QZUISettingLayer::appendRow(cocos2d::Node* row) {
  if (row == nullptr) return false;
  list_->pushBackItem(row);
  QZUILayerColor* separator = QZUILayerColor::create(kRowSeparator, list_, this);
  if (separator == nullptr) return false;
  list_->pushBackItem(separator);
  return true;
}

void QZUISettingLayer::showTitleFor(int state) {
  const bool settings = state == kSettings;
  footer_->setVisible(settings);
  settingTitle_->setVisible(settings);
  licenseTitle_->setVisible(!settings);
}

bool QZUISettingLayer::entryDisplaySetting() {
  static const char kFunction[] = "qz_client_ui::QZUISettingLayer::entryDisplaySetting";
  const bool licenseRow = QZUIOSSpecificViewStateCommon::getInstance()->isLicenseDisplayAvailable();
  // Evaluated left to right, so this is also the order on screen, and the first failure stops the
  // rest. When licenceRow is false, the licence button is not even created.
  if (!appendRow(QZUIIndividualSettingLayer::create(list_, this)) ||
      !appendRow(QZUIVersionInformationLayer::create(kRowFrame, list_, this)) ||
      (licenseRow && !appendRow(QZUILicenseButtonLayer::create(list_, this)))) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  showTitleFor(kSettings);
  return true;
}

bool QZUISettingLayer::entryDisplayLicenseList() {
  const std::vector<std::string> files =
      QZUILicenseManager::getInstance()->getLicenseFileList(QZUILicenseUtil::kLicenseFolder);
  // One row per file, in the order the manager returns them. An empty result still succeeds and
  // shows the licence title over an empty list.
  for (const std::string& file : files) {
    if (!appendRow(QZUIMenuItemLayer::create(file, this))) {
      QZUI_LOG_ERROR("qz_client_ui::QZUISettingLayer::entryDisplayLicenseList");
      return false;
    }
  }
  showTitleFor(kLicenseList);
  return true;
}

// Reads licenseFile_, so setLicenseFile must be called before changeState(kLicenseText). The text
// goes in as a single item without a separator.
bool QZUISettingLayer::entryDisplayLicenseContent() {
  QZUIIndividualLicenseLayer* container = QZUIIndividualLicenseLayer::create(this, this);
  if (container == nullptr || !container->setLicenseFile(licenseFile_)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISettingLayer::entryDisplayLicenseContent");
    return false;
  }
  // Done before the container joins the list, because a cocos2d list view lays out its items by
  // their content size.
  container->adjustContentSize();
  container->adjustPosition();
  list_->pushBackItem(container);
  showTitleFor(kLicenseText);
  return true;
}

}  // namespace qz_client_ui
