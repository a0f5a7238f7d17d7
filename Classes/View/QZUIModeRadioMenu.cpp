/*
 * Builds the tool buttons and turns a tap into a set-mode request to the parent view.
 * initWithParam makes one button for each modeButtons entry and stores the key from addButton in
 * modeKeys_. That map serves both ways: from mode to key for enabling and selecting, and from key
 * to mode for taps. buttonCallback sends the request but does not call select itself.
 */
#include "Classes/View/QZUIModeRadioMenu.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/OSSpecific/QZUIOSSpecificViewStateCommon.h"
#include "Classes/View/QZUIMenuRequest.h"
#include "Classes/View/QZUIModeRadioButton.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

QZUIModeRadioMenu* QZUIModeRadioMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModeRadioMenu* menu) { return menu->initWithParam(80, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIModeRadioMenu(parentView), initialise, "qz_client_ui::QZUIModeRadioMenu::create");
}

// Pairs each button's record tag with its mode, in the order the buttons are added. A mode missing
// here gets no key, so enabling it does nothing and selecting it passes key 0.
std::vector<QZUIModeRadioMenu::ModeButton> QZUIModeRadioMenu::modeButtons() const {
  return {{82, E_QZUI_MODE_PEN}, {81, E_QZUI_MODE_MARKER}, {83, E_QZUI_MODE_MOVE}};
}

bool QZUIModeRadioMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIModeRadioMenu::initWithParam";
  if (!QZUIRadioMenu::initWithParam(tag, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  for (const ModeButton& entry : modeButtons()) {
    QZUIModeRadioButton* button = QZUIModeRadioButton::create(entry.tag, entry.mode, this, this);
    if (button == nullptr) {
      QZUI_LOG_ERROR(kFunction);
      return false;
    }
    button->setCallback([this](cocos2d::Ref* sender) { buttonCallback(sender); });
    modeKeys_[entry.mode] = addButton(button);
    buttons_.push_back(button);
    addChild(button);
  }
  // Must follow the loop, since setModeButtonEnabled finds the button through modeKeys_. The
  // button stays in the menu and is only disabled.
  if (!QZUIOSSpecificViewStateCommon::getInstance()->isMoveModeAvailable()) {
    setModeButtonEnabled(E_QZUI_MODE_MOVE, false);
  }
  return true;
}

void QZUIModeRadioMenu::setModeEnabled(bool penEnabled, bool markerEnabled, bool moveEnabled) {
  setModeButtonEnabled(E_QZUI_MODE_PEN, penEnabled);
  setModeButtonEnabled(E_QZUI_MODE_MARKER, markerEnabled);
  setModeButtonEnabled(E_QZUI_MODE_MOVE, moveEnabled);
}

// A mode without a button is skipped silently, so setModeEnabled need not know which modes this
// menu holds.
void QZUIModeRadioMenu::setModeButtonEnabled(int mode, bool on) {
  const auto found = modeKeys_.find(mode);
  if (found != modeKeys_.end()) setItemEnabled(found->second, on);
}

void QZUIModeRadioMenu::selectMode(int mode) {
  const auto found = modeKeys_.find(mode);
  select(found == modeKeys_.end() ? 0 : found->second);
}

// Searches the map backwards, by value, which relies on each button having its own key. An unknown
// key is logged and gives E_QZUI_MODE_NONE.
int QZUIModeRadioMenu::getMode(uint8_t key) const {
  for (const auto& [mode, modeKey] : modeKeys_) {
    if (modeKey == key) return mode;
  }
  QZUI_LOG_ERROR("qz_client_ui::QZUIModeRadioMenu::getMode");
  return E_QZUI_MODE_NONE;
}

void QZUIModeRadioMenu::logPress(int mode) const {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client_ui::QZUIModeRadioMenu::buttonCallback", __LINE__,
                                 "[QZUI] ModeButton mode = %d", mode);
}

// The sender is matched by address to find the button whose key gives the mode; a sender not in
// the list sends nothing. The request is a local variable, so its address is good only until the
// send returns.
void QZUIModeRadioMenu::buttonCallback(cocos2d::Ref* sender) {
  for (QZUIModeRadioButton* button : buttons_) {
    if (static_cast<cocos2d::Ref*>(button) != sender) continue;
    QZUIControlParamMode request;
    request.mode = getMode(button->getKey());
    logPress(request.mode);
    QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MODE, &request,
                           "qz_client_ui::QZUIModeRadioMenu::buttonCallback");
    return;
  }
}

}  // namespace qz_client_ui
