// QZUIPenMenuLayer: the pen pop-up of the bottom panel: the colour buttons, the width buttons of
// the shown colour and the eraser, with separator images between them. Main thread only.
#pragma once

#include "Classes/View/QZUILayerColor.h"

namespace qz_client_ui {

class QZUIEraserRadioMenu;
class QZUIPenColorRadioMenu;
class QZUIPenWidthRadioMenu;
class QZUISprite;

class QZUIPenMenuLayer : public QZUILayerColor {
 public:
  // Colour frame 84 holding colour menu 101, width menu 88, eraser menu 106 and images 85, 86,
  // 87, placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIPenMenuLayer* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);
  // Selects the colour button of `color` and shows that colour's widths; a colour without a
  // button deselects every colour and leaves the widths as they are.
  void setPenColor(int color);

  QZUIPenColorRadioMenu* getColorMenu() const { return colorMenu_; }
  QZUIPenWidthRadioMenu* getWidthMenu() const { return widthMenu_; }
  QZUIEraserRadioMenu* getEraserMenu() const { return eraserMenu_; }

 protected:
  explicit QZUIPenMenuLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  QZUIPenColorRadioMenu* colorMenu_ = nullptr;
  QZUIPenWidthRadioMenu* widthMenu_ = nullptr;
  QZUIEraserRadioMenu* eraserMenu_ = nullptr;
  QZUISprite* images_[3] = {};
};

}  // namespace qz_client_ui
