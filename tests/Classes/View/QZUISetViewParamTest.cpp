// Design coordinates to engine coordinates, and labels shrunk to their maximum width.
#include "Classes/View/QZUISetViewParam.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUISprite.h"
#include "cocos2d.h"
#include "tests/platform/cocos/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace qz_client_ui {
namespace {

using D = QZUIDesignParam;

class QZUISetViewParamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
  }
  // A node standing for the parent whose content size design coordinates refer to.
  static cocos2d::Node* parentOfHeight(float height) {
    // The node is autoreleased and has no owner, so it lasts for the current test but must not be
    // kept across a frame. The height is what matters here: design y counts down from the parent's
    // top, engine y up from its bottom.
    cocos2d::Node* parent = cocos2d::Node::create();
    parent->setContentSize(cocos2d::Size(2048, height));
    return parent;
  }
};

cocos2d::Label* labelAt(const std::string& text, float size) {
  return cocos2d::Label::createWithSystemFont(text, "Meiryo UI", size);
}

// Measures a fresh label each time, so the result does not depend on a label that fitLabelWidth
// has already changed.
float widthAt(const std::string& text, float size) { return labelAt(text, size)->getContentSize().width; }

TEST_F(QZUISetViewParamTest, RectanglesArePlacedByTheirTopLeftCornerInTheirParent) {
  // Colour frame 71, the top panel's bottom line: (0, 178), 2 high, in the 1536-high frame.
  QZUILayerColor* line = QZUILayerColor::create(71, parentOfHeight(1536), nullptr);
  ASSERT_NE(line, nullptr);
  // 1536 - 178 - 2 = 1356. The layer is placed by its bottom-left corner, so its own height is
  // taken off too.
  EXPECT_EQ(line->getPosition(), cocos2d::Vec2(0, 1356));
  EXPECT_EQ(line->getContentSize(), cocos2d::Size(2048, 2));
  EXPECT_EQ(line->getTag(), 71);

  QZUISprite* separator =
      QZUISprite::createWithParam({0, 24}, {4, 80}, "sys_shortbar_under.png", parentOfHeight(140), nullptr);
  ASSERT_NE(separator, nullptr);
  EXPECT_EQ(separator->getAnchorPoint(), cocos2d::Vec2::ANCHOR_TOP_LEFT);
  // 140 - 24 = 116. With a top-left anchor the sprite's height of 80 does not enter the sum.
  EXPECT_EQ(separator->getPosition(), cocos2d::Vec2(0, 116));

  qztest::TempDir dir;
  // 8-bit RGB takes three bytes a pixel, hence the buffer of 80 * 80 * 3.
  qztest::PngFixture square{80, 80, PNG_COLOR_TYPE_RGB, 8, std::vector<unsigned char>(80 * 80 * 3, 200), {}, {}};
  qztest::writePng(dir.file("square.png"), square);
  cocos2d::MenuItemImage* item = cocos2d::MenuItemImage::create();
  const D::Vec2 origin{0, 0};
  const D::Size box{92, 140};
  ASSERT_TRUE(QZUISetViewParam::setCocosMenuItemImageParam(item, &origin, &box, dir.file("square.png"),
                                                           dir.file("square.png"), dir.file("square.png"),
                                                           parentOfHeight(140)));
  // The picture's top-left corner on the design position, the item's box the design size.
  EXPECT_EQ(item->getPosition(), cocos2d::Vec2(-6, 170));
  // The 80 x 80 picture is centred in the 92 x 140 box, leaving (92 - 80) / 2 = 6 at each side and
  // (140 - 80) / 2 = 30 above and below. The item is therefore moved 6 left and 30 up from (0,
  // 140), which puts the picture's own corner back on the design origin.
  EXPECT_EQ(item->getContentSize(), cocos2d::Size(92, 140));
  EXPECT_EQ(item->getNormalImage()->getPosition(), cocos2d::Vec2(6, 30));
}

TEST_F(QZUISetViewParamTest, APictureThatCannotBeLoadedFailsTheImageItem) {
  cocos2d::MenuItemImage* item = cocos2d::MenuItemImage::create();
  const D::Vec2 origin{0, 0};
  const D::Size box{92, 140};
  // One missing picture of the three is enough to fail; the other two names are the one used for
  // all three below.
  EXPECT_FALSE(QZUISetViewParam::setCocosMenuItemImageParam(item, &origin, &box, "bt_info.png", "no_such.png",
                                                            "bt_info.png", parentOfHeight(140)));
  // Here the missing position is what makes the call fail.
  EXPECT_FALSE(QZUISetViewParam::setCocosMenuItemImageParam(item, nullptr, &box, "bt_info.png", "bt_info.png",
                                                            "bt_info.png", parentOfHeight(140)));
  EXPECT_EQ(QZUISprite::createWithParam({0, 0}, {4, 80}, "no_such.png", parentOfHeight(140), nullptr), nullptr);
}

TEST_F(QZUISetViewParamTest, ATooWideTextEndsAtTheLargestSizeThatFits) {
  std::string text = "Connect to a board";
  while (widthAt(text, 42) < 950) text += " again";
  // Makes sure the text really is too wide at 42, so the fit below has something to shrink.
  ASSERT_GT(widthAt(text, 42), 800);
  cocos2d::Label* label = labelAt(text, 42);
  QZUISetViewParam::fitLabelWidth(label, 800, 42);
  const float fitted = label->getSystemFontSize();
  EXPECT_LT(fitted, 42);
  EXPECT_LE(label->getContentSize().width, 800);
  // One point more would overflow. Without this check, any size that is too small would pass as
  // well.
  EXPECT_GT(widthAt(text, fitted + 1), 800);
}

TEST_F(QZUISetViewParamTest, AnEmptyTextKeepsItsSize) {
  cocos2d::Label* label = labelAt("", 42);
  QZUISetViewParam::fitLabelWidth(label, 800, 42);
  // An empty text has no width to reduce, so the size stays at 42.
  EXPECT_EQ(label->getSystemFontSize(), 42);
}

TEST_F(QZUISetViewParamTest, ATextThatNeverFitsStopsAtOnePointAndIsNotPutBack) {
  const std::string text(200, 'W');
  cocos2d::Label* label = labelAt(text, 42);
  QZUISetViewParam::fitLabelWidth(label, 3, 42);
  // Even at one point 200 letters are wider than 3 units. The search ends at 1, and the label
  // keeps that size instead of going back to 42.
  EXPECT_EQ(label->getSystemFontSize(), 1);
  EXPECT_GT(label->getContentSize().width, 3);
}

TEST_F(QZUISetViewParamTest, ASizeAtWhichTheTextNoLongerRendersIsNotTaken) {
  // A full stop is under one unit wide from 3 points down.
  cocos2d::Label* label = labelAt(".", 8);
  // A limit of half a unit cannot be met by a text that still shows, so the fit has to stop for
  // another reason than width.
  QZUISetViewParam::fitLabelWidth(label, 0.5f, 8);
  const float kept = label->getSystemFontSize();
  EXPECT_LT(kept, 8);
  EXPECT_GE(label->getContentSize().width, 1);
  // The next smaller size measures less than one unit, so the size kept is the last one at which
  // the full stop still has a width.
  EXPECT_LT(widthAt(".", kept - 1), 1);
}

}  // namespace
}  // namespace qz_client_ui
