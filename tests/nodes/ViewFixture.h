// Test helper: gives the director a headless view whose visible size is the given design
// size, so that the view transform has a window to work in.
#pragma once

#include <gtest/gtest.h>

#include "cocos2d.h"

namespace qztest {

inline void useVisibleSize(float width, float height) {
  cocos2d::GLView* view = cocos2d::GLView::create();
  view->setFrameSize(width, height);
  view->setDesignResolutionSize(width, height, cocos2d::ResolutionPolicy::SHOW_ALL);
  cocos2d::Director::getInstance()->setOpenGLView(view);
}

}  // namespace qztest
