// The list view: its place and look from the record, and each pushed node in a row of its own.
#include "Classes/View/QZUIListView.h"

#include <gtest/gtest.h>

#include "cocos2d.h"
#include "platform/cocos/ui/UILayout.h"

namespace qz_client_ui {
namespace {

TEST(QZUIListViewTest, APushedNodeBecomesATouchableRowOfItsSize) {
  cocos2d::Node* screen = cocos2d::Node::create();
  screen->setContentSize(cocos2d::Size(2048, 1536));
  // List view 183: (0, 134), 2048 x 1402.
  QZUIListView* list = QZUIListView::create(183, screen, nullptr);
  ASSERT_NE(list, nullptr);
  // The record counts y from the top and cocos2d from the bottom: 1536 - 134 - 1402 = 0, so the
  // list stands on the screen's lower edge.
  EXPECT_EQ(list->getPosition(), cocos2d::Vec2(0, 0));
  EXPECT_EQ(list->getContentSize(), cocos2d::Size(2048, 1402));
  EXPECT_EQ(list->getDirection(), cocos2d::ui::ScrollView::Direction::VERTICAL);
  EXPECT_EQ(list->getItemsMargin(), 0);

  cocos2d::Node* row = cocos2d::Node::create();
  row->setContentSize(cocos2d::Size(2048, 174));
  // The middle anchor and the (50, 50) position are there to be overwritten: unless pushBackItem
  // resets both, the row is drawn shifted against the item that takes its touches.
  row->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
  row->setPosition(50, 50);
  list->pushBackItem(row);
  ASSERT_EQ(list->getItems().size(), 1);
  cocos2d::ui::Widget* item = list->getItem(0);
  EXPECT_EQ(row->getParent(), item);
  EXPECT_EQ(item->getContentSize(), cocos2d::Size(2048, 174));
  EXPECT_TRUE(item->isTouchEnabled());
  EXPECT_EQ(row->getAnchorPoint(), cocos2d::Vec2::ANCHOR_BOTTOM_LEFT);
  EXPECT_EQ(row->getPosition(), cocos2d::Vec2(0, 0));
  // Tag 202 yields null, so a caller has to check the result before adding it.
  EXPECT_EQ(QZUIListView::create(202, screen, nullptr), nullptr);
}

}  // namespace
}  // namespace qz_client_ui
