// QZUISprite: a picture of the design tables, drawn at its own size with its top-left corner
// on the design position; the base of the dialog frames. Main thread only.
#pragma once

#include <string>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUIViewCommon.h"
#include "platform/cocos/CCSprite.h"

namespace qz_client_ui {

class QZUISprite : public cocos2d::Sprite, public QZUIViewCommon {
 public:
  // Image `tag`, placed in `parentNode`; null (logged) when it cannot be built.
  static QZUISprite* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);
  static QZUISprite* createWithParam(const QZUIDesignParam::Vec2& position, const QZUIDesignParam::Size& size,
                                     const std::string& imageName, cocos2d::Node* parentNode,
                                     QZUIViewCommon* parentView);

  virtual bool initWithParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                             const std::string& imageName, cocos2d::Node* parentNode);

 protected:
  explicit QZUISprite(QZUIViewCommon* parentView) : QZUIViewCommon(parentView) {}
};

}  // namespace qz_client_ui
