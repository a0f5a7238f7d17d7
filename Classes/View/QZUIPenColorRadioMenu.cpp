/*
 * Builds one radio button per table row and translates between colours and the keys the base menu
 * works with. colorKeys_ maps a colour to its key for selecting, and is searched backwards to name
 * the colour of a key. A tap only sends requests to the parent view; the selection stays as it was
 * until selectPenColor is called.
 */
#include "Classes/View/QZUIPenColorRadioMenu.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/View/QZUIMenuRequest.h"
#include "Classes/View/QZUIPenColorRadioButton.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

namespace {

struct ColorButton {
  int tag;
  int color;
};

// The row order sets the order of creation and so the keys: blue, tag 105, comes before green, tag
// 104, and gets key 3.
constexpr ColorButton kColorButtons[] = {{102, E_QZUI_PEN_COLOR_BLACK},
                                         {103, E_QZUI_PEN_COLOR_RED},
                                         {105, E_QZUI_PEN_COLOR_BLUE},
                                         {104, E_QZUI_PEN_COLOR_GREEN}};

}  // namespace

QZUIPenColorRadioMenu* QZUIPenColorRadioMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIPenColorRadioMenu* menu) { return menu->initWithParam(101, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIPenColorRadioMenu(parentView), initialise,
                            "qz_client_ui::QZUIPenColorRadioMenu::create");
}

bool QZUIPenColorRadioMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIPenColorRadioMenu::initWithParam";
  if (!QZUIRadioMenu::initWithParam(tag, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  for (const ColorButton& entry : kColorButtons) {
    QZUIPenColorRadioButton* button = QZUIPenColorRadioButton::create(entry.tag, entry.color, this, this);
    // One failed button fails the whole menu, so a menu that create returns has a key for every
    // row.
    if (button == nullptr) {
      QZUI_LOG_ERROR(kFunction);
      return false;
    }
    button->setCallback([this](cocos2d::Ref* sender) { buttonCallback(sender); });
    // The key comes from the base menu and has to be kept here, since select accepts keys and not
    // colours.
    colorKeys_[entry.color] = addButton(button);
    buttons_.push_back(button);
    addChild(button);
  }
  return true;
}

void QZUIPenColorRadioMenu::selectPenColor(int color) {
  const auto found = colorKeys_.find(color);
  // Key 0 belongs to no button and so clears the selection. Red, for example, finds key 2 and
  // selects button 103.
  select(found == colorKeys_.end() ? 0 : found->second);
}

int QZUIPenColorRadioMenu::getPenColor(uint8_t key) const {
  // The map is ordered by colour, so finding a key takes a walk over its few entries.
  for (const auto& [color, colorKey] : colorKeys_) {
    if (colorKey == key) return color;
  }
  QZUI_LOG_ERROR("qz_client_ui::QZUIPenColorRadioMenu::getPenColor");
  return E_QZUI_PEN_COLOR_NONE;
}

void QZUIPenColorRadioMenu::buttonCallback(cocos2d::Ref* sender) {
  static const char* const kFunction = "qz_client_ui::QZUIPenColorRadioMenu::buttonCallback";
  for (QZUIPenColorRadioButton* button : buttons_) {
    // The button is converted to Ref so that both sides of the comparison have the same pointer
    // type. A sender that is not in the list sends nothing.
    if (static_cast<cocos2d::Ref*>(button) != sender) continue;
    QZUIControlParamPenColor colorRequest;
    colorRequest.color = getPenColor(button->getKey());
    QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "[QZUI] *Push* PenColor = %d",
                                   colorRequest.color);
    // A colour is a pen colour: the pen tool first, and the colour even when that is refused.
    QZUIControlParamMode modeRequest;
    modeRequest.mode = E_QZUI_MODE_PEN;
    QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MODE, &modeRequest, kFunction);
    QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PEN_COLOR, &colorRequest, kFunction);
    return;
  }
}

}  // namespace qz_client_ui
