/*
 * Sends made-up touches through the director's event dispatcher and checks how menus claim, track
 * and activate their items. The fixture supplies a running scene, a helper that builds a one-item
 * menu, and a helper that wraps a touch in an event and dispatches it. A gesture is a series of
 * such calls with one touch object, from began through any moves to ended or cancelled. The last
 * test leaves touches aside and drives an image item's state directly.
 */
#include "platform/cocos/CCMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"
#include "platform/cocos/CCEventTouch.h"
#include "platform/cocos/CCMenuItemImage.h"
#include "platform/cocos/CCScene.h"
#include "platform/cocos/CCTouch.h"
#include "tests/platform/cocos/RunningScene.h"

using namespace cocos2d;

namespace {

// Without a view, touch locations are taken as they are given.
class CCMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = Director::getInstance();
    scene = qztest::startRunningScene();
  }

  // A menu inside `holder` with one 100 x 50 item centred on (100, 100).
  MenuItem* addMenuWithItem(Node* holder, int* activations) {
    // The item keeps the pointer and not the count, so the caller's counter has to outlive the
    // item.
    MenuItem* item = MenuItem::create([activations](Ref*) { ++*activations; });
    item->setContentSize(Size(100, 50));
    item->setPosition(100, 100);
    // The item list is variadic and ends at the null pointer.
    Menu* menu = Menu::create(item, nullptr);
    // With the menu at the origin, and holders that are there too, the item's position is also its
    // world position. It then covers x from 50 to 150 and y from 75 to 125, the ranges the touch
    // points below are chosen against.
    menu->setPosition(0, 0);
    holder->addChild(menu);
    return item;
  }

  void send(Touch* touch, EventTouch::EventCode code, Vec2 at) {
    // The id stays 0 and callers pass the same touch for a whole gesture, so the later phases
    // belong to the press that began it.
    touch->setTouchInfo(0, at.x, at.y);
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({touch});
    // Dispatch finishes before this returns, so the event can live on the stack and callers can
    // check results straight away.
    director->getEventDispatcher()->dispatchEvent(&event);
  }

  Director* director = nullptr;
  Scene* scene = nullptr;
};

// Claiming and activating are separate outcomes. A press on a usable item is claimed even when it
// is dragged off and activates nothing, while a press that misses, or meets something disabled or
// hidden, is left to listeners below. The edge case uses the item's corner (50, 75), which counts
// as inside; (151, 100) is one unit past the right edge.
TEST_F(CCMenuTest, TouchRoutingThroughAMenu) {
  struct Case {
    const char* what;
    bool itemEnabled, itemVisible, menuVisible, ancestorVisible;
    std::vector<Vec2> path;  // began, moves..., ended
    int activations;
    bool claimed;
  } cases[] = {
      {"tap inside", true, true, true, true, {{100, 100}, {100, 100}}, 1, true},
      {"tap on the edge", true, true, true, true, {{50, 75}, {50, 75}}, 1, true},
      {"tap outside", true, true, true, true, {{151, 100}, {151, 100}}, 0, false},
      {"press, drag off, release", true, true, true, true, {{100, 100}, {300, 100}, {300, 100}}, 0, true},
      {"press, drag off and back, release",
       true,
       true,
       true,
       true,
       {{100, 100}, {300, 100}, {120, 90}, {120, 90}},
       1,
       true},
      {"disabled item", false, true, true, true, {{100, 100}, {100, 100}}, 0, false},
      {"hidden item", true, false, true, true, {{100, 100}, {100, 100}}, 0, false},
      {"hidden menu", true, true, false, true, {{100, 100}, {100, 100}}, 0, false},
      {"hidden ancestor", true, true, true, false, {{100, 100}, {100, 100}}, 0, false},
  };
  for (const Case& c : cases) {
    Node* ancestor = Node::create();
    scene->addChild(ancestor);
    int activations = 0;
    MenuItem* item = addMenuWithItem(ancestor, &activations);
    item->setEnabled(c.itemEnabled);
    item->setVisible(c.itemVisible);
    item->getParent()->setVisible(c.menuVisible);
    ancestor->setVisible(c.ancestorVisible);

    // A listener below the menu sees the touch only when the menu did not swallow it.
    bool reachedBelow = false;
    auto* below = EventListenerTouchOneByOne::create();
    // The assignment is also the return value, so the listener notes the touch and claims it in
    // one step.
    below->onTouchBegan = [&](Touch*, Event*) { return reachedBelow = true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, scene);

    Touch touch;
    send(&touch, EventTouch::EventCode::BEGAN, c.path.front());
    EXPECT_EQ(item->isSelected(), c.claimed) << c.what;
    // Sends just the points between the first and the last, so a two-point path has no move at
    // all.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) send(&touch, EventTouch::EventCode::MOVED, c.path[i]);
    send(&touch, EventTouch::EventCode::ENDED, c.path.back());
    EXPECT_EQ(activations, c.activations) << c.what;
    EXPECT_EQ(reachedBelow, !c.claimed) << c.what;
    EXPECT_FALSE(item->isSelected()) << c.what;
    // This listener writes to a local of the current pass and is tied to the scene, which outlives
    // the pass. Left in place, it would write to a dead variable in the next case.
    director->getEventDispatcher()->removeEventListener(below);
    // Takes the menu out as well, or its item would still be there at the same spot to claim the
    // next case's touches.
    ancestor->removeFromParent();
  }
}

TEST_F(CCMenuTest, SelectedOnlyWhileThePressIsOnTheItem) {
  int activations = 0;
  MenuItem* item = addMenuWithItem(scene, &activations);
  Touch touch;
  send(&touch, EventTouch::EventCode::BEGAN, Vec2(100, 100));
  EXPECT_TRUE(item->isSelected());
  // (100, 200) is above the item's top edge at 125, and (60, 80) further down is back inside.
  send(&touch, EventTouch::EventCode::MOVED, Vec2(100, 200));
  EXPECT_FALSE(item->isSelected());
  send(&touch, EventTouch::EventCode::MOVED, Vec2(60, 80));
  EXPECT_TRUE(item->isSelected());
  // The touch is on the item when it is cancelled, which shows that a cancel clears the selection
  // without counting as a release.
  send(&touch, EventTouch::EventCode::CANCELLED, Vec2(60, 80));
  EXPECT_FALSE(item->isSelected());
  EXPECT_EQ(activations, 0);
}

TEST_F(CCMenuTest, ADialogRemovedFromItsOwnButtonCallbackIsFreedAfterTheDispatch) {
  Node* dialog = Node::create();
  scene->addChild(dialog);
  MenuItem* button = MenuItem::create([&](Ref* sender) {
    // The sender is the button, its parent the menu and its grandparent the dialog.
    EXPECT_EQ(static_cast<Node*>(sender)->getParent()->getParent(), dialog);
    dialog->removeFromParent();
  });
  button->setContentSize(Size(100, 50));
  button->setPosition(100, 100);
  Menu* menu = Menu::create(button, nullptr);
  menu->setPosition(0, 0);
  dialog->addChild(menu);
  // The frame's end drains the autorelease pool. Without this the pool would still own the dialog
  // during the callback, and the removal would not put its lifetime to the test.
  director->mainLoop(0.0f);  // only the scene holds the dialog now

  Touch touch;
  send(&touch, EventTouch::EventCode::BEGAN, Vec2(100, 100));
  send(&touch, EventTouch::EventCode::ENDED, Vec2(100, 100));
  EXPECT_EQ(scene->getChildrenCount(), 0);
  // Repeats the tap where the button was. Nothing is left to receive it, so it must pass without
  // the callback running or freed nodes being touched.
  send(&touch, EventTouch::EventCode::BEGAN, Vec2(100, 100));
  send(&touch, EventTouch::EventCode::ENDED, Vec2(100, 100));
}

TEST_F(CCMenuTest, ImageItemsShowTheImageOfTheirState) {
  Node* normal = Node::create();
  Node* selected = Node::create();
  Node* disabled = Node::create();
  normal->setContentSize(Size(80, 80));
  // A position off the origin shows that becoming an item's image resets the anchor but keeps the
  // position.
  normal->setPosition(6, 30);
  MenuItemImage* item = MenuItemImage::create();
  item->setContentSize(Size(92, 140));
  EXPECT_TRUE(item->isEnabled());
  item->setNormalImage(normal);
  item->setSelectedImage(selected);

  EXPECT_EQ(normal->getParent(), item);
  EXPECT_EQ(normal->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
  EXPECT_EQ(normal->getPosition(), Vec2(6, 30));
  // The size of the normal image replaces the 92 x 140 set by hand.
  EXPECT_EQ(item->getContentSize(), Size(80, 80));

  auto shown = [&] {
    std::string names;
    if (normal->isVisible()) names += "normal ";
    if (selected->isVisible()) names += "selected ";
    // A new node is visible by default, so the disabled image counts only once it is attached to
    // the item.
    if (disabled->getParent() == item && disabled->isVisible()) names += "disabled ";
    return names;
  };
  // The steps share one item and run in order, each starting from the state the previous one left.
  // Without a disabled image the normal one stands in, and once there is one it wins over the
  // pressed state.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::string expected;
  } steps[] = {
      {"at rest", [] {}, "normal "},
      {"pressed", [&] { item->selected(); }, "selected "},
      {"released", [&] { item->unselected(); }, "normal "},
      {"disabled without a disabled image", [&] { item->setEnabled(false); }, "normal "},
      {"disabled image given", [&] { item->setDisabledImage(disabled); }, "disabled "},
      {"pressed while disabled", [&] { item->selected(); }, "disabled "},
      {"enabled again",
       [&] {
         // Undoes the press made while disabled, so that enabling leads back to the item at rest.
         item->unselected();
         item->setEnabled(true);
       },
       "normal "},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(shown(), step.expected) << step.what;
  }

  Node* replacement = Node::create();
  replacement->setContentSize(Size(40, 20));
  item->setNormalImage(replacement);
  // No frame runs in this test, so the pool still holds the old image after the item lets go of
  // it, and it can be read here.
  EXPECT_EQ(normal->getParent(), nullptr);
  EXPECT_EQ(item->getContentSize(), Size(40, 20));
}

}  // namespace
