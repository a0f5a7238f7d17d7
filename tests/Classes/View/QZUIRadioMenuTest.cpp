// Radio menus: keys, the selected look, and the key of the button being pressed.
#include "Classes/View/QZUIRadioMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/View/QZUIRadioButton.h"
#include "cocos2d.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/cocos/TouchDriver.h"

namespace qz_client_ui {
namespace {

// Two-step creation shared by both test widgets. The object arrives with the one reference from
// new. If initWithParam fails, that reference is released and the caller gets null. Otherwise it
// goes to the autorelease pool, so the caller must add the widget to a parent to keep it beyond
// the current frame.
template <class Widget>
Widget* build(Widget* widget, int tag, cocos2d::Node* parent) {
  if (!widget->initWithParam(tag, parent)) {
    widget->release();
    return nullptr;
  }
  widget->autorelease();
  return widget;
}

// The private constructor leaves create() as the way to make one, so a test cannot hold a button
// that skipped initWithParam.
class TestButton : public QZUIRadioButton {
 public:
  static TestButton* create(int tag, cocos2d::Node* parent) { return build(new TestButton(), tag, parent); }

 private:
  TestButton() : QZUIRadioButton(nullptr) {}
};

class TestRadioMenu : public QZUIRadioMenu {
 public:
  static TestRadioMenu* create(int tag, cocos2d::Node* parent) { return build(new TestRadioMenu(), tag, parent); }

 private:
  TestRadioMenu() : QZUIRadioMenu(nullptr) {}
};

// The pen colours: menu 101 (432 x 128) with buttons 102 black, 103 red, 105 blue, 104 green
// side by side, each 108 wide, the menu at the scene's origin.
class QZUIRadioMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    scene_ = qztest::startRunningScene();
    cocos2d::Node* panel = cocos2d::Node::create();
    panel->setContentSize(cocos2d::Size(940, 128));
    scene_->addChild(panel);
    menu_ = TestRadioMenu::create(101, panel);
    ASSERT_NE(menu_, nullptr);
    panel->addChild(menu_);
    // Tag 105 comes before 104, so index 2 is the blue button and index 3 the green one. keys_ and
    // buttons_ grow in step: the same index in both means the same button.
    for (int tag : {102, 103, 105, 104}) {
      TestButton* button = TestButton::create(tag, menu_);
      ASSERT_NE(button, nullptr) << tag;
      menu_->addChild(button);
      keys_.push_back(menu_->addButton(button));
      buttons_.push_back(button);
    }
  }
  bool normalLookEverywhere() const {
    for (const TestButton* button : buttons_) {
      if (button->isSelectedLook()) return false;
    }
    return true;
  }

  cocos2d::Scene* scene_ = nullptr;
  TestRadioMenu* menu_ = nullptr;
  std::vector<TestButton*> buttons_;
  std::vector<uint8_t> keys_;
};

TEST_F(QZUIRadioMenuTest, ButtonsGetKeysFromOneAndStartNormal) {
  EXPECT_EQ(keys_, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_TRUE(normalLookEverywhere());
  EXPECT_TRUE(buttons_[0]->isEnabled());
  // One button width to the right, 108, and at the menu's top edge, 128, because engine y runs
  // upwards.
  EXPECT_EQ(buttons_[1]->getPosition(), cocos2d::Vec2(108, 128));
  // A null button gets 0, which lies outside the keys 1 to 4 and is also what getSelectedTag gives
  // when nothing is pressed.
  EXPECT_EQ(menu_->addButton(nullptr), 0);
}

TEST_F(QZUIRadioMenuTest, SelectShowsOneButtonSelectedAndAnUnknownKeyNone) {
  menu_->select(keys_[1]);
  EXPECT_TRUE(buttons_[1]->isSelectedLook());
  EXPECT_FALSE(buttons_[0]->isSelectedLook());
  menu_->select(keys_[2]);
  EXPECT_FALSE(buttons_[1]->isSelectedLook());
  EXPECT_TRUE(buttons_[2]->isSelectedLook());
  // No button has key 99. The call still clears the selection made just before instead of leaving
  // button 2 selected.
  menu_->select(99);
  EXPECT_TRUE(normalLookEverywhere());
}

TEST_F(QZUIRadioMenuTest, RemovingAnUnknownKeyChangesNothing) {
  EXPECT_EQ(menu_->removeButton(99), nullptr);
  // The first removal hands back the button; a second one with the same key finds nothing and
  // gives null.
  EXPECT_EQ(menu_->removeButton(keys_[0]), buttons_[0]);
  EXPECT_EQ(menu_->removeButton(keys_[0]), nullptr);
  // The removed button stays a child, but the menu no longer chooses its look.
  EXPECT_EQ(buttons_[0]->getParent(), menu_);
  menu_->select(keys_[0]);
  EXPECT_FALSE(buttons_[0]->isSelectedLook());
  menu_->select(keys_[3]);
  EXPECT_TRUE(buttons_[3]->isSelectedLook());
}

TEST_F(QZUIRadioMenuTest, TheSelectedTagIsThePressedButtonsKeyOnlyWhilePressed) {
  EXPECT_EQ(menu_->getSelectedTag(), 0);
  qztest::TouchDriver finger;
  // x 150 lies between 108 and 216, the second button's span, hence keys_[1].
  finger.press(cocos2d::Vec2(150, 64));
  EXPECT_EQ(menu_->getSelectedTag(), keys_[1]);
  finger.release(cocos2d::Vec2(150, 64));
  EXPECT_EQ(menu_->getSelectedTag(), 0);
}

TEST_F(QZUIRadioMenuTest, DisablingAKeyHidesItsButton) {
  // The menu finds the button by its key; the test then looks at the button itself.
  menu_->setItemEnabled(keys_[2], false);
  EXPECT_FALSE(buttons_[2]->isVisible());
  menu_->setItemEnabled(keys_[2], true);
  EXPECT_TRUE(buttons_[2]->isVisible());
}

}  // namespace
}  // namespace qz_client_ui
