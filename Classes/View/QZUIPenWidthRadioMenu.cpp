/*
 * Builds a grid of buttons, one for each pair of width and colour, and records every button with
 * its key in entries_. showPenColor picks which colour's buttons are visible, and selectPenWidth
 * marks a width across all colours. A tap looks up its entry and sends requests to the parent view
 * without touching the selection.
 */
#include "Classes/View/QZUIPenWidthRadioMenu.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/View/QZUIMenuRequest.h"
#include "Classes/View/QZUIPenWidthRadioButton.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

constexpr int kFirstTag = 89;
// Widths form the outer loop and colours the inner one, so reordering either list pairs the tags
// with different values.
constexpr int kWidths[] = {E_QZUI_PEN_WIDTH_30, E_QZUI_PEN_WIDTH_44, E_QZUI_PEN_WIDTH_60};
// Within each width, the buttons' colours in tag order.
constexpr int kColors[] = {E_QZUI_PEN_COLOR_BLACK, E_QZUI_PEN_COLOR_RED, E_QZUI_PEN_COLOR_BLUE, E_QZUI_PEN_COLOR_GREEN};

}  // namespace

QZUIPenWidthRadioMenu* QZUIPenWidthRadioMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIPenWidthRadioMenu* menu) { return menu->initWithParam(88, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIPenWidthRadioMenu(parentView), initialise,
                            "qz_client_ui::QZUIPenWidthRadioMenu::create");
}

bool QZUIPenWidthRadioMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIPenWidthRadioMenu::initWithParam";
  if (!QZUIRadioMenu::initWithParam(tag, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  int buttonTag = kFirstTag;
  for (int width : kWidths) {
    for (int color : kColors) {
      // The tag equals 89 + 4 * width index + colour index: width 44 in blue is 89 + 4 + 2 = 95.
      // It rises by one per button, so the loops must run in tag order.
      QZUIPenWidthRadioButton* button = QZUIPenWidthRadioButton::create(buttonTag++, width, color, this, this);
      if (button == nullptr) {
        QZUI_LOG_ERROR(kFunction);
        return false;
      }
      button->setCallback([this](cocos2d::Ref* sender) { buttonCallback(sender); });
      entries_.push_back({addButton(button), color, width, button});
      addChild(button);
    }
  }
  return true;
}

void QZUIPenWidthRadioMenu::showPenColor(int color) {
  // No entry has this colour, so going on would hide every button.
  if (color == E_QZUI_PEN_COLOR_NONE) return;
  // Clears the selection before the visible set changes. No width is marked afterwards until
  // selectPenWidth is called.
  select(0);
  for (const Entry& entry : entries_) setItemEnabled(entry.key, entry.color == color);
}

void QZUIPenWidthRadioMenu::selectPenWidth(int width) {
  // Sets the look on each button directly because select takes a single key, while one width has
  // four buttons. The hidden colours are marked too.
  for (const Entry& entry : entries_) entry.button->showSelectedLook(entry.width == width);
}

int QZUIPenWidthRadioMenu::getPenWidth(uint8_t key) const {
  // Keys are compared one by one; tag 95, for instance, is the seventh entry and yields width 44.
  for (const Entry& entry : entries_) {
    if (entry.key == key) return entry.width;
  }
  QZUI_LOG_ERROR("qz_client_ui::QZUIPenWidthRadioMenu::getPenWidth");
  return E_QZUI_PEN_WIDTH_NONE;
}

void QZUIPenWidthRadioMenu::buttonCallback(cocos2d::Ref* sender) {
  static const char* const kFunction = "qz_client_ui::QZUIPenWidthRadioMenu::buttonCallback";
  for (const Entry& entry : entries_) {
    // Only the entry whose button sent the tap goes on, and the return below ends the search after
    // its two requests.
    if (static_cast<cocos2d::Ref*>(entry.button) != sender) continue;
    // A width is a pen width: the pen tool first, and the width even when that is refused.
    QZUIControlParamMode modeRequest;
    modeRequest.mode = E_QZUI_MODE_PEN;
    QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MODE, &modeRequest, kFunction);
    QZUIControlParamPenWidth widthRequest;
    widthRequest.width = getPenWidth(entry.key);
    QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PEN_WIDTH, &widthRequest, kFunction);
    return;
  }
}

}  // namespace qz_client_ui
