// Label buttons: the two text styles and the pictures of the enabled and disabled button.
#include "Classes/View/QZUILabelButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Classes/View/QZUILabel.h"
#include "cocos2d.h"

namespace qz_client_ui {
namespace {

class QZUILabelButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The button texts depend on the language, so it is fixed before any button is made. Otherwise
    // "Connect" would be compared with the language of the machine.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    menu_ = cocos2d::Node::create();
    menu_->setContentSize(cocos2d::Size(624, 92));
    // create() returns an autoreleased node, and this one isn't added to a parent. The reference
    // taken here keeps it alive until TearDown() gives it back.
    menu_->retain();
  }
  void TearDown() override { menu_->release(); }

  // Returns the texture of the first visible image, the normal one before the disabled one, or
  // null if both are hidden.
  cocos2d::Texture2D* shown(QZUILabelButton* button) {
    for (cocos2d::Node* image : {button->getNormalImage(), button->getDisabledImage()}) {
      if (image->isVisible()) return static_cast<cocos2d::Sprite*>(image)->getTexture();
    }
    return nullptr;
  }
  // The texture cache returns the same object for the same path, so comparing pointers is enough
  // to tell which picture a button shows.
  static cocos2d::Texture2D* picture(const char* name) {
    return cocos2d::TextureCache::getInstance()->addImage(cocos2d::FileUtils::getInstance()->fullPathForFilename(name));
  }
  cocos2d::Node* menu_ = nullptr;
};

TEST_F(QZUILabelButtonTest, ANewButtonShowsOnlyItsEnabledStyleText) {
  // The tag selects the button's style and stays readable as the node's tag.
  for (int tag : {16, 35, 36, 50}) {
    QZUILabelButton* button = QZUILabelButton::create(tag, menu_, nullptr);
    ASSERT_NE(button, nullptr) << tag;
    EXPECT_TRUE(button->isEnabled()) << tag;
    EXPECT_TRUE(button->getEnabledLabel()->isVisible()) << tag;
    EXPECT_FALSE(button->getDisabledLabel()->isVisible()) << tag;
    EXPECT_EQ(button->getTag(), tag);
  }
  QZUILabelButton* connect = QZUILabelButton::create(16, menu_, nullptr);
  EXPECT_EQ(connect->getEnabledLabel()->getString(), "Connect");
  EXPECT_EQ(connect->getEnabledLabel()->getTextColor(), cocos2d::Color4B(0xFF, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(connect->getDisabledLabel()->getTextColor(), cocos2d::Color4B(0xC7, 0xD2, 0xEE, 0xFF));
  // The text is centred in the 624 x 92 menu: half of each side is 312 and 46.
  EXPECT_EQ(connect->getEnabledLabel()->getPosition(), cocos2d::Vec2(312, 46));
  EXPECT_EQ(shown(connect), picture("bt_login_connect.png"));
}

TEST_F(QZUILabelButtonTest, DisablingShowsTheDisabledTextAndPictureAndEnablingTurnsBack) {
  QZUILabelButton* connect = QZUILabelButton::create(16, menu_, nullptr);
  ASSERT_NE(connect, nullptr);
  // One call switches the menu item's state, the visible label and the picture together.
  connect->setButtonEnabled(false);
  EXPECT_FALSE(connect->isEnabled());
  EXPECT_FALSE(connect->getEnabledLabel()->isVisible());
  EXPECT_TRUE(connect->getDisabledLabel()->isVisible());
  EXPECT_EQ(shown(connect), picture("bt_login_connect_disable.png"));

  connect->setButtonEnabled(true);
  EXPECT_TRUE(connect->isEnabled());
  EXPECT_TRUE(connect->getEnabledLabel()->isVisible());
  EXPECT_FALSE(connect->getDisabledLabel()->isVisible());
  EXPECT_EQ(shown(connect), picture("bt_login_connect.png"));
}

TEST_F(QZUILabelButtonTest, ACallThatKeepsTheStateChangesNothing) {
  QZUILabelButton* connect = QZUILabelButton::create(16, menu_, nullptr);
  ASSERT_NE(connect, nullptr);
  // Marks that a repeated call would undo.
  connect->getDisabledLabel()->setVisible(true);
  // The button is already enabled. Applying that state again would hide the disabled label, so the
  // label staying visible shows that the call returned early.
  connect->setButtonEnabled(true);
  EXPECT_TRUE(connect->getDisabledLabel()->isVisible());

  connect->setButtonEnabled(false);
  // Enables the menu item directly, past setButtonEnabled(). The button still counts itself as
  // disabled, so the next setButtonEnabled(false) does nothing although isEnabled() is true. The
  // comparison is with the button's own record, not with the menu item's state.
  connect->setEnabled(true);
  connect->getEnabledLabel()->setVisible(true);
  connect->setButtonEnabled(false);
  EXPECT_TRUE(connect->isEnabled());
  EXPECT_TRUE(connect->getEnabledLabel()->isVisible());
}

}  // namespace
}  // namespace qz_client_ui
