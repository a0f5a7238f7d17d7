/*
 * Keeps radio buttons in the order they were added and finds them by the key handed out on adding.
 * select changes only the look, while getSelectedTag reads the menu item's own pressed state, so
 * the two can name different buttons.
 */
#include "Classes/View/QZUIRadioMenu.h"

#include <algorithm>

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUIRadioButton.h"

namespace qz_client_ui {

bool QZUIRadioMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  const QZUIDesignParam::MenuParam* record = QZUIDesignParam::getInstance()->getMenuParam(tag);
  if (record == nullptr || !QZUIMenu::initWithParam(&record->position, &record->size, parentNode)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIRadioMenu::initWithParam");
    return false;
  }
  setTag(tag);
  return true;
}

// The counter moves on with each button and removeButton does not step it back: with keys 1 to 3
// given and 2 removed, the next button gets 4.
uint8_t QZUIRadioMenu::addButton(QZUIRadioButton* button) {
  if (button == nullptr) return 0;
  button->setKey(nextKey_++);
  buttons_.push_back(button);
  return button->getKey();
}

QZUIRadioButton* QZUIRadioMenu::removeButton(uint8_t key) {
  const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                  [key](const QZUIRadioButton* button) { return button->getKey() == key; });
  if (found == buttons_.end()) return nullptr;
  QZUIRadioButton* button = *found;
  buttons_.erase(found);
  return button;
}

uint8_t QZUIRadioMenu::getSelectedTag() const {
  for (const QZUIRadioButton* button : buttons_) {
    if (button->isSelected()) return button->getKey();
  }
  return 0;
}

void QZUIRadioMenu::select(uint8_t key) {
  for (QZUIRadioButton* button : buttons_) {
    const bool chosen = button->getKey() == key;
    // A button that already has the right look is left alone.
    if (chosen != button->isSelectedLook()) button->showSelectedLook(chosen);
  }
}

// Switches visibility, not the item's enabled flag.
void QZUIRadioMenu::setItemEnabled(uint8_t key, bool on) {
  for (QZUIRadioButton* button : buttons_) {
    if (button->getKey() == key) button->setVisible(on);
  }
}

}  // namespace qz_client_ui
