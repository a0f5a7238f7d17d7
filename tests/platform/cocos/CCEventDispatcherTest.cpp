/*
 * Sends touch, key and custom events through the director's dispatcher into listeners that record
 * what they hear, then compares the record with the expected order. Whether and when a node's
 * listener is called depends on the node's place in the drawing order and on its having entered
 * the running scene. A touch listener claims a touch by returning true from began; only then does
 * it get the later phases. The last two tests check the conversion from window to design
 * coordinates, directly and through the view's touch handlers.
 */
#include "platform/cocos/CCEventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventCustom.h"
#include "platform/cocos/CCEventKeyboard.h"
#include "platform/cocos/CCEventListenerCustom.h"
#include "platform/cocos/CCEventListenerKeyboard.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"
#include "platform/cocos/CCEventTouch.h"
#include "platform/cocos/CCGLView.h"
#include "platform/cocos/CCScene.h"
#include "platform/cocos/CCTouch.h"
#include "tests/platform/cocos/RunningScene.h"

using namespace cocos2d;

namespace {

class CCEventDispatcherTest : public ::testing::Test {
 protected:
  // The scene has to be running before a test adds nodes, so that addChild makes them enter at
  // once and wakes their listeners.
  void SetUp() override {
    director = Director::getInstance();
    dispatcher = director->getEventDispatcher();
    scene = qztest::startRunningScene();
  }

  // A touch listener on `node` that journals its calls as "<name> <phase>".
  EventListenerTouchOneByOne* journalingListener(Node* node, const std::string& name, bool claims, bool swallows) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallows);
    // The name is captured by value because the callback runs after this helper has returned; the
    // return value is the claim.
    listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
      journal.push_back(name + " began");
      return claims;
    };
    listener->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + " moved"); };
    listener->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + " ended"); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
  }

  // The event lives on the stack, so it is valid only during the dispatch. The same touch object
  // with id 0 serves all phases, which ties an ended to its began.
  void dispatchTouch(EventTouch::EventCode code) {
    touch.setTouchInfo(0, 10, 10);
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({&touch});
    dispatcher->dispatchEvent(&event);
  }

  void tap() {
    dispatchTouch(EventTouch::EventCode::BEGAN);
    dispatchTouch(EventTouch::EventCode::ENDED);
  }

  Director* director = nullptr;
  EventDispatcher* dispatcher = nullptr;
  Scene* scene = nullptr;
  Touch touch;
  std::vector<std::string> journal;
};

TEST_F(CCEventDispatcherTest, TouchesReachTheTopmostListenerFirstAndSwallowingStopsTheRest) {
  struct Listener {
    bool claims, swallows;
  };
  struct Case {
    const char* what;
    Listener bottom, top, child;
    // Full journal of one tap: began entries from the top of the drawing order down, then the
    // ended entries of the listeners that claimed, in the same order.
    std::vector<std::string> expected;
  } cases[] = {
      {"nobody claims", {false, false}, {false, false}, {false, false}, {"child began", "top began", "bottom began"}},
      {"child claims without swallowing",
       {true, false},
       {false, false},
       {true, false},
       {"child began", "top began", "bottom began", "child ended", "bottom ended"}},
      {"child swallows", {true, false}, {true, false}, {true, true}, {"child began", "child ended"}},
      {"top swallows, child declines",
       {true, true},
       {true, true},
       {false, true},
       {"child began", "top began", "top ended"}},
  };
  for (const Case& c : cases) {
    journal.clear();
    Node* bottom = Node::create();
    Node* top = Node::create();
    Node* child = Node::create();
    // Added out of drawing order: the top node has the higher z-order.
    scene->addChild(top, 2);
    scene->addChild(bottom, 1);
    top->addChild(child);
    // Registered as bottom, child, top, while calls come as child, top, bottom, so the order is
    // shown to follow the scene graph and not registration.
    journalingListener(bottom, "bottom", c.bottom.claims, c.bottom.swallows);
    journalingListener(child, "child", c.child.claims, c.child.swallows);
    journalingListener(top, "top", c.top.claims, c.top.swallows);
    tap();
    EXPECT_EQ(journal, c.expected) << c.what;
    // Removal cleans the nodes up and drops their listeners; otherwise they would journal in the
    // next case as well.
    scene->removeAllChildren();
  }
}

TEST_F(CCEventDispatcherTest, ANodeNotYetEnteredHearsNothingUntilItEnters) {
  Node* node = Node::create();
  // The listener is accepted before the node has a parent, but sleeps until the node enters.
  journalingListener(node, "node", true, false);
  tap();
  EXPECT_TRUE(journal.empty());
  scene->addChild(node);
  tap();
  EXPECT_EQ(journal, (std::vector<std::string>{"node began", "node ended"}));
  // Without cleanup the listener stays registered, yet the node has left the scene, so the next
  // tap is silent.
  node->removeFromParentAndCleanup(false);
  journal.clear();
  tap();
  EXPECT_TRUE(journal.empty());
}

TEST_F(CCEventDispatcherTest, RemovalWithCleanupRemovesTheListenersForGood) {
  Node* node = Node::create();
  node->retain();
  scene->addChild(node);
  journalingListener(node, "node", true, false);
  node->removeFromParent();
  scene->addChild(node);
  tap();
  // The node is back in the running scene, so silence means that cleanup removed the listener and
  // did not merely pause it.
  EXPECT_TRUE(journal.empty());
  node->release();
}

TEST_F(CCEventDispatcherTest, AListenerAddedDuringADispatchMissesThatTouch) {
  Node* first = Node::create();
  Node* later = Node::create();
  scene->addChild(first);
  // Below first in drawing order, so it would still be due in the running dispatch if the new
  // listener joined at once.
  scene->addChild(later, -1);
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    journal.push_back("first began");
    // Only the first call adds a listener; the second dispatch would otherwise add another.
    if (journal.size() == 1) journalingListener(later, "later", true, false);
    return false;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, first);
  dispatchTouch(EventTouch::EventCode::BEGAN);
  dispatchTouch(EventTouch::EventCode::BEGAN);
  EXPECT_EQ(journal, (std::vector<std::string>{"first began", "first began", "later began"}));
}

TEST_F(CCEventDispatcherTest, ANodeRemovedByItsOwnCallbackLivesUntilTheDispatchEnds) {
  Node* dialog = Node::create();
  Node* button = Node::create();
  Node* below = Node::create();
  scene->addChild(below);
  scene->addChild(dialog, 5);
  dialog->addChild(button);
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [](Touch*, Event*) { return true; };
  listener->onTouchEnded = [&](Touch*, Event* event) {
    dialog->removeFromParent();
    // Still alive: the dispatcher holds the node until the dispatch is over.
    journal.push_back(event->getCurrentTarget() == button ? "button ended" : "?");
    // Removing the dialog clears its own parent only; the button keeps its link to the dialog,
    // which therefore must be alive too.
    journal.push_back(button->getParent() == dialog && dialog->getParent() == nullptr ? "still attached" : "?");
  };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, button);
  journalingListener(below, "below", true, false);
  director->mainLoop(0.0f);  // the scene is now the dialog's only owner
  tap();
  EXPECT_EQ(journal, (std::vector<std::string>{"below began", "button ended", "still attached", "below ended"}));
  journal.clear();
  tap();
  EXPECT_EQ(journal, (std::vector<std::string>{"below began", "below ended"}));
}

TEST_F(CCEventDispatcherTest, MovedAndEndedGoOnlyToTheClaimingListener) {
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a);
  // Both have z-order 0, so b, added later, is on top and is asked first.
  scene->addChild(b);
  journalingListener(a, "a", true, false);
  journalingListener(b, "b", false, false);
  dispatchTouch(EventTouch::EventCode::BEGAN);
  dispatchTouch(EventTouch::EventCode::MOVED);
  dispatchTouch(EventTouch::EventCode::ENDED);
  // The claim was over with the ended phase, so this move reaches nobody.
  dispatchTouch(EventTouch::EventCode::MOVED);
  EXPECT_EQ(journal, (std::vector<std::string>{"b began", "a began", "a moved", "a ended"}));
}

TEST_F(CCEventDispatcherTest, KeyEventsReachKeyboardListenersWithTheirCodes) {
  EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_ESCAPE), 6);
  EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_TAB), 8);
  EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_KP_ENTER), 35);
  // Return and keypad enter share one value, so a listener cannot tell them apart.
  EXPECT_EQ(EventKeyboard::KeyCode::KEY_RETURN, EventKeyboard::KeyCode::KEY_KP_ENTER);

  Node* screen = Node::create();
  scene->addChild(screen);
  std::vector<std::pair<int, bool>> heard;
  auto* listener = EventListenerKeyboard::create();
  listener->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) { heard.emplace_back(int(code), true); };
  listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { heard.emplace_back(int(code), false); };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, screen);
  struct Case {
    EventKeyboard::KeyCode code;
    bool pressed;
  } cases[] = {{EventKeyboard::KeyCode::KEY_ESCAPE, true},
               {EventKeyboard::KeyCode::KEY_KP_ENTER, true},
               {EventKeyboard::KeyCode::KEY_TAB, false}};
  for (const Case& c : cases) {
    EventKeyboard event(c.code, c.pressed);
    dispatcher->dispatchEvent(&event);
  }
  EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{6, true}, {35, true}, {8, false}}));
}

TEST_F(CCEventDispatcherTest, FixedPrioritiesSurroundTheNodeListenersAndCustomEventsGoByName) {
  Node* node = Node::create();
  scene->addChild(node);
  journalingListener(node, "node", false, false);
  // Registers a listener by number instead of by node. Lower numbers run first, negative ones
  // before the node listeners and positive ones after them; the three below are added in reverse
  // to show that registration order does not count.
  auto fixed = [&](const std::string& name, int priority) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this, name](Touch*, Event*) {
      journal.push_back(name);
      return false;
    };
    dispatcher->addEventListenerWithFixedPriority(listener, priority);
  };
  fixed("late", 5);
  fixed("early", -5);
  fixed("earliest", -9);
  dispatchTouch(EventTouch::EventCode::BEGAN);
  EXPECT_EQ(journal, (std::vector<std::string>{"earliest", "early", "node began", "late"}));

  int payload = 0;
  dispatcher->addCustomEventListener("ping",
                                     [&](EventCustom* event) { payload += *static_cast<int*>(event->getUserData()); });
  int seven = 7;
  dispatcher->dispatchCustomEvent("ping", &seven);
  // Nobody listens to this name, so the payload stays 7 and does not become 14.
  dispatcher->dispatchCustomEvent("pong", &seven);
  EXPECT_EQ(payload, 7);
}

TEST_F(CCEventDispatcherTest, TouchInfoInUiCoordinatesGivesTheGlLocation) {
  GLView* view = GLView::create();
  view->setFrameSize(1024, 576);
  view->setDesignResolutionSize(2048, 1536, ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  // The 2048 x 1536 design fits 1024 x 576 at scale 0.375, 768 wide with side bands of 128. Design
  // (0, 0) is thus window (128, 576), since window y counts down. The last point lies in the left
  // band and must convert back just the same.
  for (Vec2 p : {Vec2(0, 0), Vec2(1024, 768), Vec2(2048, 1536), Vec2(-64, 100)}) {
    Touch fresh;
    Vec2 ui = director->convertToUI(p);
    fresh.setTouchInfo(3, ui.x, ui.y);
    EXPECT_EQ(fresh.getLocation(), p);
    // The first position of a touch also counts as its previous one.
    EXPECT_EQ(fresh.getPreviousLocation(), p);
    EXPECT_EQ(fresh.getId(), 3);
  }
  Touch moving;
  moving.setTouchInfo(1, 128, 576);
  moving.setTouchInfo(1, 131, 570);
  EXPECT_EQ(moving.getPreviousLocation(), Vec2(0, 0));
  // The step of 3 right and 6 up is divided by 0.375, giving (8, 16).
  EXPECT_EQ(moving.getLocation(), Vec2(8, 16));
  EXPECT_EQ(moving.getStartLocation(), Vec2(0, 0));
}

TEST_F(CCEventDispatcherTest, WindowTouchesAreTrackedByIdAndDispatched) {
  GLView* view = GLView::create();
  view->setFrameSize(1024, 576);
  view->setDesignResolutionSize(2048, 1536, ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  Node* node = Node::create();
  scene->addChild(node);
  std::vector<Vec2> seen;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch* t, Event*) {
    seen.push_back(t->getLocation());
    return true;
  };
  listener->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getPreviousLocation()); };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
  intptr_t id = 0;
  float x = 512, y = 288, x2 = 896, y2 = 0;
  view->handleTouchesBegin(1, &id, &x, &y);
  // Window (512, 288) is design (1024, 768). The end is at (896, 0), but the listener records the
  // previous location, so the same point is seen twice.
  view->handleTouchesEnd(1, &id, &x2, &y2);
  // The id was released by the first end, so a second one is ignored and adds no entry.
  view->handleTouchesEnd(1, &id, &x2, &y2);
  EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(1024, 768), Vec2(1024, 768)}));
}

}  // namespace
