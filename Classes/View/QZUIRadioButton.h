// QZUIRadioButton: one choice of a radio menu (tools, colours, widths), showing its normal or
// its selected picture; the radio menu gives it its key and chooses the look. The board's
// buttons derive from it. Main thread only.
#pragma once

#include <cstdint>

#include "Classes/View/QZUIMenuItem.h"

namespace qz_client_ui {

class QZUISprite;

class QZUIRadioButton : public QZUIMenuItem {
 public:
  // Radio-button record `tag`, placed in `parentNode`: enabled, its normal picture showing.
  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);

  uint8_t getKey() const { return key_; }
  void setKey(uint8_t key) { key_ = key; }
  bool isSelectedLook() const { return state_ == kSelected; }
  // Shows the selected or the normal picture.
  void showSelectedLook(bool selected);

 protected:
  explicit QZUIRadioButton(QZUIViewCommon* parentView) : QZUIMenuItem(parentView) {}

 private:
  static constexpr int kSelected = 0;
  static constexpr int kNormal = 1;

  int state_ = kNormal;
  uint8_t key_ = 0;
  QZUISprite* selectedImage_ = nullptr;
  QZUISprite* normalImage_ = nullptr;
};

}  // namespace qz_client_ui
