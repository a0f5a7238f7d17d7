// QZUIPenWidthRadioMenu: the pen pop-up's width buttons, one per width and pen colour, of which
// one colour's three are shown at a time. A tap asks for the pen tool, then for its width; the
// selection shown changes only through selectPenWidth. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/View/QZUIRadioMenu.h"

namespace qz_client_ui {

class QZUIPenWidthRadioButton;

class QZUIPenWidthRadioMenu : public QZUIRadioMenu {
 public:
  // Menu 88 with the twelve buttons 89 to 100 (widths 30, 44, 60, each in black, red, blue and
  // green), placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIPenWidthRadioMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  // Deselects and hides every button and shows the three of `color`;
  // E_QZUI_PEN_COLOR_NONE changes nothing.
  void showPenColor(int color);
  // Selects the buttons of `width` in every colour and deselects the others;
  // E_QZUI_PEN_WIDTH_NONE deselects all.
  void selectPenWidth(int width);
  // The width of the button of `key`; E_QZUI_PEN_WIDTH_NONE (logged) for a key without one.
  int getPenWidth(uint8_t key) const;

 protected:
  explicit QZUIPenWidthRadioMenu(QZUIViewCommon* parentView) : QZUIRadioMenu(parentView) {}

 private:
  struct Entry {
    uint8_t key;
    int color;
    int width;
    QZUIPenWidthRadioButton* button;
  };

  void buttonCallback(cocos2d::Ref* sender);

  std::vector<Entry> entries_;
};

}  // namespace qz_client_ui
