/*
 * Creates EditBox objects directly, with no running scene, and checks their size, their starting
 * text and how they store text.
 */
#include "platform/cocos/ui/UIEditBox.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "tests/platform/cocos/ImageFixtures.h"
#include "tests/support/TestSupport.h"

using namespace cocos2d;
using cocos2d::ui::EditBox;

namespace {

TEST(UIEditBoxTest, CreatedWithASizeAndAnOptionalPicture) {
  qztest::TempDir folder;
  qztest::writePng(folder.file("frame.png"),
                   {40, 20, PNG_COLOR_TYPE_RGB, 8, std::vector<unsigned char>(40 * 20 * 3, 90), {}, {}});
  struct Case {
    const char* what;
    std::string picture;
    bool created;
  } cases[] = {
      {"no picture", "", true},
      {"a picture", folder.file("frame.png"), true},
      {"a missing picture", folder.file("missing.png"), false},
  };
  for (const Case& c : cases) {
    EditBox* box = EditBox::create(Size(523, 88), c.picture);
    ASSERT_EQ(box != nullptr, c.created) << c.what;
    if (box == nullptr) continue;
    // The picture is 40 x 20 and the box still measures 523 x 88, so the size comes from the
    // argument.
    EXPECT_EQ(box->getContentSize(), Size(523, 88)) << c.what;
    EXPECT_STREQ(box->getText(), "") << c.what;
  }
}

// Setting 300 characters after a maximum of 10 must give all 300 back.
TEST(UIEditBoxTest, TheTextIsKeptWhole) {
  EditBox* box = EditBox::create(Size(346, 88));
  std::string longText(300, 'x');
  box->setMaxLength(10);  // a native field's limit; the text set here is not cut
  box->setText(longText.c_str());
  EXPECT_EQ(std::string(box->getText()), longText);
  // A null pointer clears the stored text, so getText returns an empty string and not the old 300
  // characters.
  box->setText(nullptr);
  EXPECT_STREQ(box->getText(), "");
}

}  // namespace
