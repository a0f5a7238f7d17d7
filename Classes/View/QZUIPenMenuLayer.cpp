/*
 * Assembles the pen pop-up from three menus and three images inside one colour frame. Each child
 * gets this layer as its parent view, so their requests pass through it. setPenColor keeps the
 * colour and width menus in step, and it needs the menus that initWithParam creates.
 */
#include "Classes/View/QZUIPenMenuLayer.h"

#include "Classes/View/QZUIEraserRadioMenu.h"
#include "Classes/View/QZUIPenColorRadioMenu.h"
#include "Classes/View/QZUIPenWidthRadioMenu.h"
#include "Classes/View/QZUISprite.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

// The number of tags must stay equal to the loop bound in initWithParam and to the size of
// images_.
constexpr int kImageTags[] = {85, 86, 87};

}  // namespace

QZUIPenMenuLayer* QZUIPenMenuLayer::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIPenMenuLayer* layer) { return layer->initWithParam(84, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIPenMenuLayer(parentView), initialise, "qz_client_ui::QZUIPenMenuLayer::create");
}

bool QZUIPenMenuLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIPenMenuLayer::initWithParam";
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(tag);
  if (frame == nullptr || !initWithColorFrameParam(&frame->position, &frame->size, frame->color, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  colorMenu_ = QZUIPenColorRadioMenu::create(this, this);
  widthMenu_ = QZUIPenWidthRadioMenu::create(this, this);
  eraserMenu_ = QZUIEraserRadioMenu::create(this, this);
  // All three menus must exist before any is attached, because setPenColor uses its menus without
  // a test.
  if (colorMenu_ == nullptr || widthMenu_ == nullptr || eraserMenu_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(colorMenu_);
  addChild(widthMenu_);
  addChild(eraserMenu_);
  for (int i = 0; i < 3; ++i) {
    images_[i] = QZUISprite::create(kImageTags[i], this, this);
    if (images_[i] == nullptr) {
      QZUI_LOG_ERROR(kFunction);
      return false;
    }
    addChild(images_[i]);
  }
  return true;
}

// For red this selects button 103 and shows width buttons 90, 94 and 98. For E_QZUI_PEN_COLOR_NONE
// the first call clears the colours and the second returns early.
void QZUIPenMenuLayer::setPenColor(int color) {
  colorMenu_->selectPenColor(color);
  widthMenu_->showPenColor(color);
}

}  // namespace qz_client_ui
