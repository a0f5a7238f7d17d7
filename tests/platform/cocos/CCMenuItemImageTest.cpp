/*
 * Builds menu items from picture files written to a temporary directory and checks which images,
 * sizes and textures result. The pictures are made first, then their full paths are handed to the
 * item as names, so no bundled resources are needed.
 */
#include "platform/cocos/CCMenuItemImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include "ImageFixtures.h"
#include "cocos2d.h"
#include "tests/support/TestSupport.h"

using namespace cocos2d;

namespace {

// Fills the picture with one grey, 200 in all three channels. The returned path is good only while
// `dir` lives, so callers keep the directory to the end of the test.
std::string writePicture(const qztest::TempDir& dir, const std::string& name, int width, int height) {
  qztest::PngFixture png{width, height, PNG_COLOR_TYPE_RGB, 8, {}, {}, {}};
  png.samples.assign(static_cast<size_t>(width * height * 3), 200);
  std::string path = dir.file(name);
  qztest::writePng(path, png);
  return path;
}

}  // namespace

TEST(CCMenuItemImageTest, PicturesByNameBecomeTheItemsImages) {
  qztest::TempDir dir;
  std::string normal = writePicture(dir, "normal.png", 80, 80);
  std::string selected = writePicture(dir, "selected.png", 60, 40);
  MenuItemImage* item = MenuItemImage::create(normal, selected, normal);
  ASSERT_NE(item, nullptr);
  // The normal picture sets the item's size; the smaller selected one, 60 x 40, must not change
  // it.
  EXPECT_EQ(item->getContentSize(), Size(80, 80));
  auto* normalImage = dynamic_cast<Sprite*>(item->getNormalImage());
  auto* selectedImage = dynamic_cast<Sprite*>(item->getSelectedImage());
  auto* disabledImage = dynamic_cast<Sprite*>(item->getDisabledImage());
  ASSERT_NE(normalImage, nullptr);
  ASSERT_NE(selectedImage, nullptr);
  ASSERT_NE(disabledImage, nullptr);
  EXPECT_EQ(selectedImage->getContentSize(), Size(60, 40));
  // One texture per file, shared.
  EXPECT_EQ(disabledImage->getTexture(), normalImage->getTexture());
  // The texture cache finds the texture under the same path that was passed to the item.
  EXPECT_EQ(Director::getInstance()->getTextureCache()->getTextureForKey(normal), normalImage->getTexture());
}

TEST(CCMenuItemImageTest, AnEmptyNameLeavesThatImageOut) {
  qztest::TempDir dir;
  std::string normal = writePicture(dir, "normal.png", 8, 8);
  // The selected name is empty and the disabled name is omitted; both must end as null images
  // rather than as a failed load.
  MenuItemImage* item = MenuItemImage::create(normal, "");
  ASSERT_NE(item, nullptr);
  EXPECT_NE(item->getNormalImage(), nullptr);
  EXPECT_EQ(item->getSelectedImage(), nullptr);
  EXPECT_EQ(item->getDisabledImage(), nullptr);
}

TEST(CCMenuItemImageTest, APictureThatDoesNotLoadMakesNoItem) {
  qztest::TempDir dir;
  std::string normal = writePicture(dir, "normal.png", 8, 8);
  // The normal picture is valid here, so the null result comes from the selected one alone: a name
  // that is given but cannot be loaded fails the whole item, unlike an empty name.
  EXPECT_EQ(MenuItemImage::create(normal, dir.file("missing.png")), nullptr);
}
