// QZUIRadioMenu: the menu of one choice among radio buttons; it hands each button its key
// (from 1) and shows the chosen one selected. The buttons are its children once the caller
// adds them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/View/QZUIMenu.h"

namespace qz_client_ui {

class QZUIRadioButton;

class QZUIRadioMenu : public QZUIMenu {
 public:
  // Menu record `tag`, placed in `parentNode`.
  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);
  // Gives `button` the next key and lists it; the caller adds it as a child. 0 (never a key)
  // for a null button.
  virtual uint8_t addButton(QZUIRadioButton* button);
  // Unlists the first button of `key` (it stays a child) and answers it; null for none.
  virtual QZUIRadioButton* removeButton(uint8_t key);

  // The key of the button being pressed, 0 while none is.
  uint8_t getSelectedTag() const;
  // Shows the button of `key` selected and every other one normal; an unknown key leaves
  // all of them normal.
  void select(uint8_t key);
  // Shows or hides the buttons of `key`.
  void setItemEnabled(uint8_t key, bool on);

 protected:
  explicit QZUIRadioMenu(QZUIViewCommon* parentView) : QZUIMenu(parentView) {}

 private:
  std::vector<QZUIRadioButton*> buttons_;
  uint8_t nextKey_ = 1;
};

}  // namespace qz_client_ui
