/*
 * Sets short texts directly and splits long ones, leaving the rest in pendingText_ for a scheduled
 * function to append.
 */
#include "Classes/View/QZUINonmoveEditBox.h"

#include "Classes/Common/QZUICommon.h"
#include "cocos2d.h"

namespace qz_client_ui {

QZUINonmoveEditBox* QZUINonmoveEditBox::create(const cocos2d::Size& size) {
  auto* box = new QZUINonmoveEditBox();
  if (!box->initWithSizeAndBackgroundSprite(size)) {
    box->release();
    return nullptr;
  }
  box->autorelease();
  return box;
}

void QZUINonmoveEditBox::setTextEx(const std::string& text) {
  if (text.size() <= kFirstPart) {
    // A rest still due from an earlier long text must not join this one.
    pendingText_.clear();
    setText(text.c_str());
    return;
  }
  const std::string first = QZUICommon::cutOnCharacterBoundary(text, kFirstPart);
  setText(first.c_str());
  // The rest starts at the length really cut, which can be under 170 when a character straddles
  // the limit.
  pendingText_ = text.substr(first.size());
  // Pairs with the release at the end of the scheduled function.
  retain();
  cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread([this] {
    setText((std::string(getText()) + pendingText_).c_str());
    pendingText_.clear();
    release();
  });
}

}  // namespace qz_client_ui
