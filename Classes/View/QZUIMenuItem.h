// QZUIMenuItem: a pressable menu item with the view face, the base of the radio buttons.
// Main thread only.
#pragma once

#include "Classes/View/QZUIViewCommon.h"
#include "platform/cocos/CCMenuItem.h"

namespace qz_client_ui {

class QZUIMenuItem : public cocos2d::MenuItem, public QZUIViewCommon {
 protected:
  explicit QZUIMenuItem(QZUIViewCommon* parentView) : QZUIViewCommon(parentView) {}
};

}  // namespace qz_client_ui
