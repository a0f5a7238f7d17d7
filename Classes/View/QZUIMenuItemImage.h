// QZUIMenuItemImage: an image button of the design tables, its three pictures centred in its
// box, the normal picture's top-left corner on the design position. Main thread only.
#pragma once

#include <string>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUIViewCommon.h"
#include "platform/cocos/CCMenuItemImage.h"

namespace qz_client_ui {

class QZUIMenuItemImage : public cocos2d::MenuItemImage, public QZUIViewCommon {
 public:
  // Button `tag`, placed in `parentNode` (its menu); null (logged) when it cannot be built.
  static QZUIMenuItemImage* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  virtual bool initWithParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                             const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, cocos2d::Node* parentNode);

 protected:
  explicit QZUIMenuItemImage(QZUIViewCommon* parentView) : QZUIViewCommon(parentView) {}
};

}  // namespace qz_client_ui
