// QZUIModeRadioMenu: the bottom panel's tool buttons (pen, marker, move). A tap asks for its
// tool; the selection shown changes only through selectMode, which the bottom-menu update
// calls. The eraser menu is the same with its one button. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "Classes/View/QZUIRadioMenu.h"

namespace qz_client_ui {

class QZUIModeRadioButton;

class QZUIModeRadioMenu : public QZUIRadioMenu {
 public:
  // Menu 80 with buttons 82 (pen), 81 (marker) and 83 (move; hidden where the platform has no
  // move tool), placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIModeRadioMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  // Shows the pen, marker and move buttons as they are allowed; a mode without a button is
  // skipped.
  void setModeEnabled(bool penEnabled, bool markerEnabled, bool moveEnabled);
  // Selects the button of `mode` and deselects the others; a mode without a button deselects
  // them all.
  void selectMode(int mode);
  // The mode of the button of `key`; E_QZUI_MODE_NONE (logged) for a key without a button.
  int getMode(uint8_t key) const;

 protected:
  struct ModeButton {
    int tag;
    int mode;
  };

  explicit QZUIModeRadioMenu(QZUIViewCommon* parentView) : QZUIRadioMenu(parentView) {}
  // The buttons of this menu, in creation order.
  virtual std::vector<ModeButton> modeButtons() const;
  // The line a tap on the button of `mode` writes.
  virtual void logPress(int mode) const;

 private:
  void buttonCallback(cocos2d::Ref* sender);
  void setModeButtonEnabled(int mode, bool on);

  std::map<int, uint8_t> modeKeys_;
  std::vector<QZUIModeRadioButton*> buttons_;
};

}  // namespace qz_client_ui
