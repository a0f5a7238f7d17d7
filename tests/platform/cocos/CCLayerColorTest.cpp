/*
 * Draws flat colour layers in a real window, reads the finished frame back and compares single
 * pixels. The window has to be open before a scene is built and run, and a capture then yields the
 * pixels. Both size pairs given to the window are 400 by 300, so one scene unit matches one
 * captured pixel.
 */
#include "platform/cocos/CCLayerColor.h"

#include <gtest/gtest.h>

#include "DisplayHarness.h"
#include "cocos2d.h"

using namespace cocos2d;

TEST(CCLayerColorTest, ALayerCoversTheDesignAreaAndBlendsByItsOpacity) {
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Scene* scene = Scene::create();
  LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255));
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(white->getContentSize(), Size(400, 300));
  // The covers of the dialogs: black at alpha 154, here over the left half only.
  LayerColor* cover = LayerColor::create(Color4B(0, 0, 0, 154), 200, 300);
  scene->addChild(white);
  scene->addChild(cover);
  Director::getInstance()->runWithScene(scene);

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  // 255 x (1 - 154 / 255) = 101 under the cover.
  const Color4B dimmed(101, 101, 101, 255), white255(255, 255, 255, 255);
  // Columns 199 and 200 sit on either side of the cover's right edge, so a cover one pixel too
  // wide or too narrow fails. The last argument allows a difference of 1 for rounding in the
  // blend.
  qztest::expectPixels(*frame, {{0, 0, dimmed}, {199, 299, dimmed}, {200, 150, white255}, {399, 0, white255}}, 1);
}

TEST(CCLayerColorTest, OpacityAndColourChangesShowInTheNextFrame) {
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Scene* scene = Scene::create();
  LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 100, 100);
  layer->setPosition(50, 50);
  scene->addChild(layer);
  Director::getInstance()->runWithScene(scene);
  // This frame is drawn with the old red, so the next one can be right only if the later changes
  // reach a layer that was already drawn.
  ASSERT_TRUE(qztest::captureFrame(view).has_value());

  layer->setColor(Color3B(0, 0, 255));
  layer->setOpacity(128);
  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  // Captured rows count from the top while the layer's position counts from the bottom: row 249 is
  // height 300 - 1 - 249 = 50, the layer's lowest row. Blue at opacity 128 over black gives 128.
  qztest::expectPixels(*frame,
                       {{50, 249, Color4B(0, 0, 128, 255)},
                        {149, 150, Color4B(0, 0, 128, 255)},
                        {49, 249, Color4B(0, 0, 0, 255)},
                        {150, 150, Color4B(0, 0, 0, 255)}},
                       1);
}
