// The aligned menu: keys, enabled items, and the layout of its four alignment modes.
#include "Classes/View/QZUIAlignedMenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "cocos2d.h"

namespace qz_client_ui {
namespace {

using D = QZUIDesignParam;

// Opens setLayout to the cases, so that each can put its own margins, spacing and alignment in
// place of those its tag brings. With the constructor private, create is the way to get one.
class TestMenu : public QZUIAlignedMenu {
 public:
  // Aligned menu `tag` in a parent of the canvas's height.
  static TestMenu* create(int tag) {
    auto* menu = new TestMenu();
    cocos2d::Node* parent = cocos2d::Node::create();
    parent->setContentSize(cocos2d::Size(2048, 1536));
    if (!menu->initWithParam(tag, parent)) {
      // Gives back the reference taken by new, since a menu that failed to initialise never
      // reaches the autorelease pool below.
      menu->release();
      return nullptr;
    }
    menu->autorelease();
    return menu;
  }
  using QZUIAlignedMenu::setLayout;

 private:
  TestMenu() : QZUIAlignedMenu(nullptr) {}
};

// The layout works from an item's content size, so a bare item with a size set by hand is enough
// here.
cocos2d::MenuItem* itemOf(float width, float height) {
  cocos2d::MenuItem* item = cocos2d::MenuItem::create();
  item->setContentSize(cocos2d::Size(width, height));
  return item;
}

TEST(QZUIAlignedMenuTest, RightToLeftPlacesEnabledItemsFromTheRightMarginAndDisabledOnesTakeNoRoom) {
  // Menu 72: alignment 3, margins left 40 and right 36, spacing 20, 140 high.
  TestMenu* menu = TestMenu::create(72);
  ASSERT_NE(menu, nullptr);
  cocos2d::MenuItem* first = itemOf(92, 140);
  cocos2d::MenuItem* hidden = itemOf(92, 140);
  cocos2d::MenuItem* second = itemOf(92, 140);
  menu->addItem(first);
  const int hiddenKey = menu->addItem(hidden);
  menu->addItem(second);
  menu->setItemEnabled(hiddenKey, false);
  EXPECT_FALSE(hidden->isVisible());
  menu->setContentSize(cocos2d::Size(500, 140));
  // In a menu 500 wide the first item starts at 500 - 36 - 92 = 372 and the second at 372 - 20 -
  // 92 = 260, as if the disabled one between them were absent.
  menu->alignItems();
  EXPECT_EQ(first->getPosition(), cocos2d::Vec2(372, 140));
  EXPECT_EQ(second->getPosition(), cocos2d::Vec2(260, 140));
  EXPECT_EQ(first->getAnchorPoint(), cocos2d::Vec2::ANCHOR_TOP_LEFT);

  // Takes the length from the enabled items, 280 here, in place of the 500 set by hand, and keeps
  // the height.
  menu->update();
  EXPECT_EQ(menu->getContentSize(), cocos2d::Size(40 + 36 + 92 + 20 + 92, 140));
}

struct LayoutCase {
  // 0 runs from the top down, 1 from the bottom up, 2 from the left and 3 from the right; 4 is no
  // known mode and leaves positions and size alone.
  int alignment;
  cocos2d::Size menuSize;
  // The first and the second item's top-left corners (items 100 x 50, then 60 x 30).
  cocos2d::Vec2 first;
  cocos2d::Vec2 second;
  cocos2d::Size updated;
};

TEST(QZUIAlignedMenuTest, EachAlignmentPlacesTheItemsInItsOrder) {
  // Margins top 5, bottom 7, left 11, right 13; spacing 3.
  const LayoutCase cases[] = {
      {0, {300, 200}, {11, 195}, {11, 142}, {300, 5 + 7 + 50 + 3 + 30}},
      {1, {300, 200}, {11, 57}, {11, 90}, {300, 5 + 7 + 50 + 3 + 30}},
      {2, {300, 200}, {11, 195}, {114, 195}, {11 + 13 + 100 + 3 + 60, 200}},
      {3, {300, 200}, {187, 195}, {124, 195}, {11 + 13 + 100 + 3 + 60, 200}},
      {4, {300, 200}, {0, 0}, {0, 0}, {300, 200}},
  };
  for (const LayoutCase& c : cases) {
    TestMenu* menu = TestMenu::create(72);
    ASSERT_NE(menu, nullptr);
    menu->setLayout({{0, 0}, {0, 0}, 5, 7, 11, 13, 3, c.alignment});
    cocos2d::MenuItem* first = itemOf(100, 50);
    cocos2d::MenuItem* second = itemOf(60, 30);
    menu->addItem(first);
    menu->addItem(second);
    menu->setContentSize(c.menuSize);
    // Mode 1 puts the first top edge at 7 + 50 = 57 and the second at 57 + 3 + 30 = 90; mode 3
    // starts at 300 - 13 - 100 = 187 and goes on to 187 - 3 - 60 = 124.
    menu->alignItems();
    EXPECT_EQ(first->getPosition(), c.first) << c.alignment;
    EXPECT_EQ(second->getPosition(), c.second) << c.alignment;
    menu->update();
    EXPECT_EQ(menu->getContentSize(), c.updated) << c.alignment;
  }
}

TEST(QZUIAlignedMenuTest, WithoutEnabledItemsTheLengthIsZeroNotTheMargins) {
  for (int alignment : {0, 1, 2, 3}) {
    TestMenu* menu = TestMenu::create(72);
    menu->setLayout({{0, 0}, {0, 0}, 5, 7, 11, 13, 3, alignment});
    menu->setContentSize(cocos2d::Size(300, 200));
    const int key = menu->addItem(itemOf(100, 50));
    menu->setItemEnabled(key, false);
    menu->update();
    // Modes 0 and 1 stack, so their height drops to 0 rather than 5 + 7 = 12; the other two lose
    // their width. The size across the row stays.
    const bool vertical = alignment < 2;
    EXPECT_EQ(menu->getContentSize(), vertical ? cocos2d::Size(300, 0) : cocos2d::Size(0, 200)) << alignment;
  }
}

TEST(QZUIAlignedMenuTest, KeysStartAtOneAndAreNeverHandedOutTwice) {
  TestMenu* menu = TestMenu::create(73);
  ASSERT_NE(menu, nullptr);
  // Key 0 means that nothing was added, and the refused null uses up no key: the first real item
  // below still gets 1.
  EXPECT_EQ(menu->addItem(nullptr), 0);
  EXPECT_FALSE(menu->isItemEnabled(1));
  cocos2d::MenuItem* first = itemOf(92, 140);
  EXPECT_EQ(menu->addItem(first), 1);
  EXPECT_EQ(menu->addItem(itemOf(92, 140)), 2);
  EXPECT_TRUE(menu->isItemEnabled(1));
  EXPECT_FALSE(menu->isItemEnabled(3));
  EXPECT_FALSE(menu->isItemEnabled(0));

  menu->removeItem(1);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_FALSE(menu->isItemEnabled(1));
  // Removing a key a second time, or one that was never given out, changes nothing; the one child
  // left is item 2.
  menu->removeItem(1);
  menu->removeItem(7);
  EXPECT_EQ(menu->getChildrenCount(), 1);
  // Key 1 is free again by now, yet the next item gets 3, so an old key can't come to mean a new
  // item.
  EXPECT_EQ(menu->addItem(itemOf(92, 140)), 3);
  menu->setItemEnabled(2, false);
  EXPECT_FALSE(menu->isItemEnabled(2));
  menu->setItemEnabled(2, true);
  EXPECT_TRUE(menu->isItemEnabled(2));
}

}  // namespace
}  // namespace qz_client_ui
