// The node list: visible nodes side by side from the layer's right edge.
#include "Classes/View/QZUINodeListLayer.h"

#include <gtest/gtest.h>

#include "cocos2d.h"

namespace qz_client_ui {
namespace {

cocos2d::Node* nodeOf(float width) {
  cocos2d::Node* node = cocos2d::Node::create();
  node->setContentSize(cocos2d::Size(width, 140));
  node->setPosition(5, 7);
  return node;
}

TEST(QZUINodeListLayerTest, VisibleNodesLieSideBySideFromTheRightEdgeAndHiddenOnesStay) {
  cocos2d::Node* panel = cocos2d::Node::create();
  panel->setContentSize(cocos2d::Size(2048, 180));
  // List layer 77: the right half of the top panel, laid out from its right edge.
  QZUINodeListLayer* list = QZUINodeListLayer::create(77, panel, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getContentSize(), cocos2d::Size(1024, 140));
  EXPECT_EQ(list->getPosition(), cocos2d::Vec2(1024, 0));
  cocos2d::Node* first = nodeOf(100);
  cocos2d::Node* hidden = nodeOf(50);
  cocos2d::Node* second = nodeOf(200);
  hidden->setVisible(false);
  list->addNode(first);
  list->addNode(hidden);
  list->addNode(second);
  list->addNode(nullptr);
  EXPECT_EQ(list->getChildrenCount(), 3);
  list->relayout();
  EXPECT_EQ(first->getPosition(), cocos2d::Vec2(924, 7));
  EXPECT_EQ(second->getPosition(), cocos2d::Vec2(724, 7));
  EXPECT_EQ(hidden->getPosition(), cocos2d::Vec2(5, 7));

  // List layer 76 lays out from its left edge.
  QZUINodeListLayer* left = QZUINodeListLayer::create(76, panel, nullptr);
  ASSERT_NE(left, nullptr);
  cocos2d::Node* a = nodeOf(100);
  cocos2d::Node* b = nodeOf(200);
  left->addNode(a);
  left->addNode(b);
  left->relayout();
  EXPECT_EQ(a->getPosition(), cocos2d::Vec2(0, 7));
  EXPECT_EQ(b->getPosition(), cocos2d::Vec2(100, 7));
  EXPECT_EQ(QZUINodeListLayer::create(202, panel, nullptr), nullptr);
}

}  // namespace
}  // namespace qz_client_ui
