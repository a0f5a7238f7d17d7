/*
 * Makes sprites either from an image record looked up by tag or from values given by the caller.
 * Both routes end in initWithParam, which loads the picture and then applies the design position
 * and size.
 */
#include "Classes/View/QZUISprite.h"

#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUISprite* QZUISprite::create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  static const char* const kFunction = "qz_client_ui::QZUISprite::create";
  const QZUIDesignParam::ImageParam* image = QZUIDesignParam::getInstance()->getImageParam(tag);
  if (image == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  auto initialise = [&](QZUISprite* sprite) {
    // Done on this route alone: a sprite from createWithParam gets no design tag, so a lookup by
    // tag will not find it.
    sprite->setTag(tag);
    return sprite->initWithParam(&image->position, &image->size, image->fileName, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUISprite(parentView), initialise, kFunction);
}

QZUISprite* QZUISprite::createWithParam(const QZUIDesignParam::Vec2& position, const QZUIDesignParam::Size& size,
                                        const std::string& imageName, cocos2d::Node* parentNode,
                                        QZUIViewCommon* parentView) {
  auto initialise = [&](QZUISprite* sprite) { return sprite->initWithParam(&position, &size, imageName, parentNode); };
  return QZUI_FINISH_CREATE(new QZUISprite(parentView), initialise, "qz_client_ui::QZUISprite::createWithParam");
}

bool QZUISprite::initWithParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                               const std::string& imageName, cocos2d::Node* parentNode) {
  // Loading comes first because cocos2d sets the sprite's content size and anchor point from the
  // texture here, which would overwrite values applied earlier.
  if (!cocos2d::Sprite::initWithFile(imageName)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISprite::initWithParam");
    return false;
  }
  return QZUISetViewParam::setCocosSpriteParam(this, position, size, parentNode);
}

}  // namespace qz_client_ui
