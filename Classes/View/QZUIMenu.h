// QZUIMenu: a menu of the design tables, the node its buttons are placed in. Main thread only.
#pragma once

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUIViewCommon.h"
#include "platform/cocos/CCMenu.h"

namespace qz_client_ui {

class QZUIMenu : public cocos2d::Menu, public QZUIViewCommon {
 public:
  // Menu `tag`, placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIMenu* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);
  static QZUIMenu* createWithParam(const QZUIDesignParam::Vec2& position, const QZUIDesignParam::Size& size,
                                   cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                     cocos2d::Node* parentNode);

 protected:
  explicit QZUIMenu(QZUIViewCommon* parentView) : QZUIViewCommon(parentView) {}
};

}  // namespace qz_client_ui
