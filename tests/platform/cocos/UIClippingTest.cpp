#include <gtest/gtest.h>

#include <vector>

#include "DisplayHarness.h"
#include "cocos2d.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using cocos2d::ui::Layout;
using cocos2d::ui::ListView;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);

// The window is 800 x 600 for a 400 x 200 design: two pixels a point, 100-pixel bands above
// and below. A probe at a design point, in frame rows counted from the top.
qztest::PixelProbe atDesign(int x, int y, const Color4B& expected) { return {2 * x + 1, 498 - 2 * y, expected}; }

// A touch-enabled layout item filled with one colour.
Layout* filledItem(const Size& size, const Color4B& colour) {
  std::vector<unsigned char> rgba;
  for (int i = 0; i < static_cast<int>(size.width * size.height); ++i) {
    rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
  }
  auto* texture = new Texture2D();
  texture->initWithData(rgba.data(), static_cast<ssize_t>(rgba.size()), Texture2D::PixelFormat::RGBA8888,
                        static_cast<int>(size.width), static_cast<int>(size.height), size);
  Sprite* fill = Sprite::createWithTexture(texture);
  texture->release();
  fill->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  Layout* item = Layout::create();
  item->setContentSize(size);
  item->setTouchEnabled(true);
  item->addChild(fill);
  return item;
}

TEST(UIClippingTest, NestedListsDrawOnlyInsideEveryListAroundThem) {
  GLViewImpl* view = qztest::openWindow(800, 600, 400, 200);
  Scene* scene = Scene::create();

  // The outer list covers x 50..250, y 40..140 and holds three red rows 80 high; scrolled 20
  // down, row 0 covers y 80..160 and row 1 y 0..80, each shown only inside the list.
  ListView* outer = ListView::create();
  outer->setContentSize(Size(200, 100));
  outer->setPosition(50, 40);
  for (int i = 0; i < 3; ++i) outer->pushBackCustomItem(filledItem(Size(200, 80), kRed));
  outer->setInnerContainerPosition(Vec2(0, -120));
  scene->addChild(outer);

  // Row 0 holds a list covering x 70..170, y 110..150 — its top ten units lie above the outer
  // list — with two green items 60 high: the first covers y 90..150, the second y 30..90.
  ListView* inner = ListView::create();
  inner->setContentSize(Size(100, 40));
  inner->setPosition(20, 30);
  inner->pushBackCustomItem(filledItem(Size(100, 60), kGreen));
  inner->pushBackCustomItem(filledItem(Size(100, 60), kGreen));
  outer->getItem(0)->addChild(inner);

  Director::getInstance()->runWithScene(scene);
  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  qztest::expectPixels(*frame, {
                                   atDesign(120, 130, kGreen),  // inside both lists
                                   atDesign(120, 145, kBlack),  // inside the inner list, above the outer
                                   atDesign(120, 100, kRed),    // first green item below the inner list
                                   atDesign(120, 85, kRed),     // second green item below the inner list
                                   atDesign(60, 130, kRed),     // row 0 beside the inner list
                                   atDesign(200, 60, kRed),     // row 1's part inside the outer list
                                   atDesign(200, 35, kBlack),   // row 1 below the outer list
                                   atDesign(200, 150, kBlack),  // row 0 above the outer list
                                   atDesign(45, 100, kBlack),   // left of the outer list
                                   atDesign(51, 41, kRed),      // the outer list's corner pixels
                                   atDesign(249, 139, kRed),
                                   atDesign(249, 140, kBlack),
                               });
  // A pixel row of the lower band stays black.
  qztest::expectPixels(*frame, {{400, 550, kBlack}});
}

}  // namespace
