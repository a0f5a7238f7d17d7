/*
 * Checks how a GLView fits a design area into a window frame under SHOW_ALL, and how points cross
 * between window (UI) and design (GL) coordinates. Frame and design size together give one scale
 * and a centred viewport, and the conversions, the director's included, follow from these two.
 * Window y runs down from the top while design y runs up from the bottom, so a conversion also
 * flips y.
 */
#include "platform/cocos/CCGLView.h"

#include <gtest/gtest.h>

#include "platform/cocos/CCDirector.h"

using cocos2d::GLView;
using cocos2d::ResolutionPolicy;
using cocos2d::Size;
using cocos2d::Vec2;

TEST(CCGLViewTest, ShowAllScalesByTheSmallerRatioAndCentresTheDesignArea) {
  // The scale is the smaller of the width and height ratios, and the space left over is split
  // evenly. For 1024 x 576 and 2048 x 1536 it is min(0.5, 0.375) = 0.375, which gives a 768 x 576
  // viewport with (1024 - 768) / 2 = 128 on the left.
  struct Case {
    Size frame, design;
    float scale;
    cocos2d::Rect viewport;
  } cases[] = {
      {{1024, 576}, {2048, 1536}, 0.375f, {128, 0, 768, 576}},
      {{1024, 768}, {2048, 1536}, 0.5f, {0, 0, 1024, 768}},
      {{480, 720}, {2048, 1536}, 0.234375f, {0, 180, 480, 360}},
      {{1920, 1080}, {1920, 1080}, 1.0f, {0, 0, 1920, 1080}},
  };
  for (const Case& c : cases) {
    GLView* view = GLView::create();
    view->setFrameSize(c.frame.width, c.frame.height);
    view->setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::SHOW_ALL);
    EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
    EXPECT_EQ(view->getViewPortRect(), c.viewport) << c.frame.width << "x" << c.frame.height;
    EXPECT_EQ(view->getVisibleSize(), c.design);
    EXPECT_EQ(view->getVisibleOrigin(), Vec2::ZERO);
  }
}

TEST(CCGLViewTest, DesignResolutionAndFrameChangesAtRunTimeRecomputeTheMapping) {
  GLView* view = GLView::create();
  view->setFrameSize(1024, 576);
  view->setDesignResolutionSize(2048, 1536, ResolutionPolicy::SHOW_ALL);
  view->setDesignResolutionSize(2048, 1152, ResolutionPolicy::SHOW_ALL);
  EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f);
  EXPECT_EQ(view->getViewPortRect(), cocos2d::Rect(0, 0, 1024, 576));
  // The width still limits the scale to 0.5, so the 200 extra rows become two bands of 100.
  view->setFrameSize(1024, 776);
  EXPECT_EQ(view->getViewPortRect(), cocos2d::Rect(0, 100, 1024, 576));
  // A zero width gives no usable scale, so the call must leave the previous design size in place.
  view->setDesignResolutionSize(0, 100, ResolutionPolicy::SHOW_ALL);
  EXPECT_EQ(view->getDesignResolutionSize(), Size(2048, 1152));
}

TEST(CCGLViewTest, UiAndGlCoordinatesAreExactInversesBandsIncluded) {
  GLView* view = GLView::create();
  view->setFrameSize(1024, 576);
  view->setDesignResolutionSize(2048, 1536, ResolutionPolicy::SHOW_ALL);
  // Here gl.x = (ui.x - 128) / 0.375 and gl.y = (576 - ui.y) / 0.375. Points in the bands are not
  // clamped to the design area: x = 0 gives -341.33.
  struct Case {
    Vec2 ui, gl;
  } cases[] = {
      {{128, 576}, {0, 0}},                     // bottom-left corner of the design area
      {{896, 0}, {2048, 1536}},                 // top-right corner
      {{512, 288}, {1024, 768}},                // centre
      {{0, 0}, {-341.33334f, 1536}},            // in the left band
      {{1000, 500}, {2325.3333f, 202.66667f}},  // in the right band
  };
  for (const Case& c : cases) {
    Vec2 gl = view->convertToGL(c.ui);
    EXPECT_NEAR(gl.x, c.gl.x, 1e-3) << c.ui.x << "," << c.ui.y;
    EXPECT_NEAR(gl.y, c.gl.y, 1e-3) << c.ui.x << "," << c.ui.y;
  }
  for (Vec2 p : {Vec2(0, 0), Vec2(2048, 1536), Vec2(-100, 20), Vec2(2300, -40), Vec2(1000.5f, 767.25f)}) {
    EXPECT_EQ(view->convertToGL(view->convertToUI(p)), p) << p.x << "," << p.y;
  }
}

TEST(CCGLViewTest, DirectorMapsThroughItsView) {
  cocos2d::Director* director = cocos2d::Director::getInstance();
  GLView* view = GLView::create();
  view->setFrameSize(1024, 576);
  view->setDesignResolutionSize(2048, 1536, ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  EXPECT_EQ(director->getWinSize(), Size(2048, 1536));
  EXPECT_EQ(director->getVisibleSize(), Size(2048, 1536));
  EXPECT_EQ(director->convertToGL(Vec2(128, 576)), Vec2(0, 0));
  EXPECT_EQ(director->convertToUI(Vec2(2048, 1536)), Vec2(896, 0));
}
