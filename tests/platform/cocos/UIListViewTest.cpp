/*
 * Drives a scrolling list with simulated touches and checks item layout, scroll position, clicks
 * and clipping. The fixture puts a 200 x 300 list into a running scene; tests push items, move the
 * finger and then read the click counters and the inner container's y. That y is view height minus
 * content height at the top and 0 at the bottom, so five rows of 100 start at -200 and scrolling
 * towards the end raises it. Tables of cases share one list, so their loops empty and refill it
 * first. The last test feeds touches through a view to cover scaling.
 */
#include "platform/cocos/ui/UIListView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLView.h"
#include "platform/cocos/CCScene.h"
#include "platform/cocos/ui/UICheckBox.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/cocos/TouchDriver.h"

using namespace cocos2d;
using cocos2d::ui::CheckBox;
using cocos2d::ui::Layout;
using cocos2d::ui::ListView;
using cocos2d::ui::Widget;

namespace {

// Without a view, touch points are scene points. The list is 200 x 300 at the scene's origin.
class UIListViewTest : public ::testing::Test {
 protected:
  // The scene must exist before makeList, which attaches the new list to it.
  void SetUp() override {
    scene = qztest::startRunningScene();
    list = makeList(scene, Size(200, 300));
  }

  // Takes the parent as an argument so that a list can also be hung inside a row of another list.
  // The position then counts from that row's bottom-left corner.
  static ListView* makeList(Node* parent, const Size& size) {
    ListView* view = ListView::create();
    view->setContentSize(size);
    view->setPosition(0, 0);
    parent->addChild(view);
    return view;
  }

  // A touch-enabled layout item that counts its clicks and records its touch events.
  Layout* pushItem(ListView* into, const Size& size) {
    Layout* item = Layout::create();
    item->setContentSize(size);
    item->setTouchEnabled(true);
    // The item's place in clicks is fixed here, before its counter is added. Numbers run on across
    // lists: after five rows in the outer list, the next item pushed into an inner list gets index
    // 5.
    size_t index = clicks.size();
    clicks.push_back(0);
    // The listener captures the index and not a reference to the counter, because a later
    // push_back may move the vector's elements. An item must be gone before clicks is cleared, or
    // its click would index past the end.
    item->addClickEventListener([this, index](Ref*) { ++clicks[index]; });
    into->pushBackCustomItem(item);
    return item;
  }

  // Items are as wide as the fixture's list, so the x of a touch does not matter as long as it
  // lies within 0..200.
  void pushItems(int count, float height) {
    for (int i = 0; i < count; ++i) pushItem(list, Size(200, height));
  }

  float innerY() const { return list->getInnerContainerPosition().y; }

  Scene* scene = nullptr;
  ListView* list = nullptr;
  std::vector<int> clicks;
  qztest::TouchDriver finger;
};

// Checks corners counted from the container's bottom, so the first item has the highest y. With
// margin 10 and heights 100, 50 and 80 in a container of 300, the items start at 300 - 100 = 200,
// 200 - 10 - 50 = 140 and 140 - 10 - 80 = 50. Centring a width of 60 in 200 gives x 70, and right
// alignment of a width of 80 gives x 120.
TEST_F(UIListViewTest, ItemsAreLaidOutTopDown) {
  struct Case {
    const char* what;
    ListView::Gravity gravity;
    float margin;
    std::vector<Size> sizes;
    std::vector<Vec2> corners;  // bottom-left corner of each item in the inner container
    float innerHeight, innerY;
  } cases[] = {
      {"left, no margin", ListView::Gravity::LEFT, 0, {{200, 100}, {200, 50}}, {{0, 200}, {0, 150}}, 300, 0},
      {"margin between items only",
       ListView::Gravity::LEFT,
       10,
       {{100, 100}, {100, 50}, {100, 80}},
       {{0, 200}, {0, 140}, {0, 50}},
       300,
       0},
      {"centre", ListView::Gravity::CENTER_HORIZONTAL, 0, {{100, 100}, {60, 20}}, {{50, 200}, {70, 180}}, 300, 0},
      {"right", ListView::Gravity::RIGHT, 0, {{80, 100}}, {{120, 200}}, 300, 0},
      {"taller than the view starts at the top",
       ListView::Gravity::LEFT,
       0,
       {{200, 100}, {200, 100}, {200, 100}, {200, 100}},
       {{0, 300}, {0, 200}, {0, 100}, {0, 0}},
       400,
       -100},
  };
  for (const Case& c : cases) {
    list->removeAllItems();
    // Gravity and margin are set before the items are pushed and are set again for every case,
    // since the list is shared and would otherwise keep the previous case's values.
    list->setGravity(c.gravity);
    list->setItemsMargin(c.margin);
    for (const Size& size : c.sizes) pushItem(list, size);
    ASSERT_EQ(list->getItems().size(), c.corners.size()) << c.what;
    for (size_t i = 0; i < c.corners.size(); ++i) {
      EXPECT_EQ(list->getItem(static_cast<ssize_t>(i))->getPosition(), c.corners[i]) << c.what << " item " << i;
    }
    // The container is at least as high as the view: two items totalling 150 still give 300. Four
    // items of 100 give 400, and the list then starts at 300 - 400 = -100.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, c.innerHeight) << c.what;
    EXPECT_FLOAT_EQ(innerY(), c.innerY) << c.what;
  }
}

// Centring puts the item's box at x 50..150 and y 200..300. Its position is that of its anchor,
// the middle of the box, hence (100, 250) and not the corner (50, 200).
TEST_F(UIListViewTest, AnItemWithACentredAnchorIsPlacedByItsBox) {
  list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
  Widget* item = Widget::create();  // anchor in the middle
  item->setContentSize(Size(100, 100));
  list->pushBackCustomItem(item);
  EXPECT_EQ(item->getPosition(), Vec2(100, 250));
}

TEST_F(UIListViewTest, GrowingTheViewAfterItemsWerePushedLaysThemOutAgain) {
  list->setContentSize(Size(200, 100));
  pushItems(2, 100);
  // Two rows of 100 in a view of 100 make 200 of content, so the top is at 100 - 200 = -100.
  EXPECT_FLOAT_EQ(innerY(), -100);
  // As the history list does: each row pushed, then the view grows by the row's height.
  list->setContentSize(Size(200, 200));
  EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 100));
  EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 0));
  EXPECT_FLOAT_EQ(innerY(), 0);
  // The view is now higher than the 200 of content. The container grows with it to 300 and the
  // rows move up to stay at the top, so row 0 goes from y 100 to y 200.
  list->setContentSize(Size(200, 300));
  EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 200));
  EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 300);
}

// Five rows of 100 in a view of 300 start at -200 and may move up to 0. A drag up by 100 gives
// -100, while one by 280 would give 80 and is held at 0. Six units stay under the drag threshold,
// and three rows fill the view exactly and leave nothing to scroll.
TEST_F(UIListViewTest, DraggingScrollsWhenTheContentIsTaller) {
  struct Case {
    const char* what;
    int items;
    Vec2 from, to;
    float innerY;
  } cases[] = {
      {"drag up by 100", 5, {100, 150}, {100, 250}, -100},
      {"drag up past the bottom stops there", 5, {100, 10}, {100, 290}, 0},
      {"drag down at the top stays", 5, {100, 250}, {100, 50}, -200},
      {"a move below the threshold", 5, {100, 150}, {100, 156}, -200},
      {"a sideways drag on a vertical list", 5, {20, 150}, {180, 150}, -200},
      {"content not taller than the view", 3, {100, 150}, {100, 250}, 0},
  };
  for (const Case& c : cases) {
    list->removeAllItems();
    // Refilling the emptied list also brings it back to the top, which the expected values of -200
    // rely on after a case that scrolled.
    pushItems(c.items, 100);
    finger.drag(c.from, c.to);
    EXPECT_FLOAT_EQ(innerY(), c.innerY) << c.what;
    EXPECT_FALSE(list->isDragging()) << c.what;
  }
}

// Once the finger has passed the threshold, the item gets CANCELED in place of ENDED and no click
// is counted. This holds even if the finger returns to its starting point: the list is back at
// -200, but the touch stays a drag.
TEST_F(UIListViewTest, ATapOnAnItemIsNotADrag) {
  struct Case {
    const char* what;
    std::vector<Vec2> path;  // press, moves..., release
    int clicks;
    float innerY;
    std::vector<Widget::TouchEventType> events;
  } cases[] = {
      {"tap", {{100, 250}, {100, 250}}, 1, -200, {Widget::TouchEventType::BEGAN, Widget::TouchEventType::ENDED}},
      {"a small wobble is still a tap",
       {{100, 250}, {104, 246}, {103, 247}},
       1,
       -200,
       {Widget::TouchEventType::BEGAN, Widget::TouchEventType::MOVED, Widget::TouchEventType::ENDED}},
      {"drag",
       {{100, 220}, {100, 260}, {100, 290}, {100, 290}},
       0,
       -130,
       {Widget::TouchEventType::BEGAN, Widget::TouchEventType::MOVED, Widget::TouchEventType::MOVED,
        Widget::TouchEventType::CANCELED}},
      {"drag and back is still a drag",
       {{100, 220}, {100, 280}, {100, 220}, {100, 220}},
       0,
       -200,
       {Widget::TouchEventType::BEGAN, Widget::TouchEventType::MOVED, Widget::TouchEventType::MOVED,
        Widget::TouchEventType::CANCELED}},
  };
  for (const Case& c : cases) {
    list->removeAllItems();
    // Clearing the counters after the items are removed makes item 0 use counter 0 again in each
    // case.
    clicks.clear();
    pushItems(5, 100);
    std::vector<Widget::TouchEventType> events;
    list->getItem(0)->addTouchEventListener([&](Ref*, Widget::TouchEventType type) { events.push_back(type); });
    int tapsOnList = 0;
    list->addEventListener([&](Ref*, ListView::EventType type) {
      if (type == ListView::EventType::ON_SELECTED_ITEM_END) ++tapsOnList;
    });
    finger.press(c.path.front());
    // The first point is the press and the last is the release, so just the points between them
    // are moves. A path of two points has none, which is why the tap expects no MOVED event.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) finger.moveTo(c.path[i]);
    finger.release(c.path.back());
    EXPECT_EQ(clicks[0], c.clicks) << c.what;
    EXPECT_EQ(tapsOnList, c.clicks) << c.what;
    // In the drag case the finger goes from y 220 to 290, so the list moves by 70 from -200 to
    // -130.
    EXPECT_FLOAT_EQ(innerY(), c.innerY) << c.what;
    EXPECT_EQ(events, c.events) << c.what;
    EXPECT_FALSE(list->getItem(0)->isHighlighted()) << c.what;
  }
}

// A touch must land on the visible part of an item to click it. At the top, the five rows cover y
// 200..300 down to -200..-100, so a point at y -50 lies on the fourth row but below the view.
// After scrolling to the bottom, the last row covers 0..100.
TEST_F(UIListViewTest, ClippedAwayItemsGetNoTouch) {
  struct Case {
    const char* what;
    bool scrolledToBottom;
    Vec2 at;
    int clickedItem;  // -1: none
  } cases[] = {
      {"visible top item", false, {100, 250}, 0},
      {"visible third item", false, {100, 50}, 2},
      {"fourth item below the view", false, {100, -50}, -1},
      {"fifth item below the view", false, {100, -150}, -1},
      {"scrolled: first item above the view", true, {100, 550}, -1},
      {"scrolled: last item in view", true, {100, 50}, 4},
  };
  for (const Case& c : cases) {
    list->removeAllItems();
    clicks.clear();
    pushItems(5, 100);
    if (c.scrolledToBottom) list->jumpToBottom();
    finger.tap(c.at);
    // Checks the counters of all rows, so a touch that reached a wrong row shows up as well as one
    // that was lost.
    for (size_t i = 0; i < clicks.size(); ++i) {
      EXPECT_EQ(clicks[i], static_cast<int>(i) == c.clickedItem ? 1 : 0) << c.what << " item " << i;
    }
  }
}

TEST_F(UIListViewTest, ANestedListIsClippedByItselfAndByTheOuterList) {
  // Row 0 of the outer list holds an inner list 200 x 100 with two 60-high items: a shows at
  // 240..300, b at 180..240 but only its part above 200 lies inside the inner list.
  pushItems(5, 100);
  Layout* row0 = static_cast<Layout*>(list->getItem(0));
  ListView* inner = makeList(row0, Size(200, 100));
  Layout* a = pushItem(inner, Size(200, 60));
  Layout* b = pushItem(inner, Size(200, 60));
  ASSERT_EQ(a->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 240));
  ASSERT_EQ(b->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 180));
  // Counter numbers follow the order of pushing: the five rows take 0 to 4, then a takes 5 and b
  // takes 6.
  const size_t row1 = 1, itemA = 5, itemB = 6;

  struct Step {
    const char* what;
    Vec2 at;
    size_t clicked;
  } steps[] = {
      {"b inside both lists", {100, 220}, itemB},
      {"b outside the inner list goes to the row below", {100, 190}, row1},
      {"a", {100, 280}, itemA},
  };
  for (const Step& s : steps) {
    // Counters add up over the steps, so each tap is judged by its difference from this copy. One
    // counter has to rise by one and the others stay as they were; a tap on b must not also click
    // row 0 behind it.
    std::vector<int> before = clicks;
    finger.tap(s.at);
    for (size_t i = 0; i < clicks.size(); ++i) {
      EXPECT_EQ(clicks[i] - before[i], i == s.clicked ? 1 : 0) << s.what << " item " << i;
    }
  }

  // Scroll the outer list by 50: a now shows at 290..350, but the outer list ends at 300.
  finger.drag(Vec2(100, 150), Vec2(100, 200));
  ASSERT_FLOAT_EQ(innerY(), -150);
  int clicksOnA = clicks[itemA];
  finger.tap(Vec2(100, 320));
  EXPECT_EQ(clicks[itemA], clicksOnA);
  // At y 295 the point is inside a, the inner list (now 250..350) and the outer list, so the click
  // counts again.
  finger.tap(Vec2(100, 295));
  EXPECT_EQ(clicks[itemA], clicksOnA + 1);
}

TEST_F(UIListViewTest, ACheckBoxThatLetsTheTouchThroughTogglesOnceAndTheListStillScrolls) {
  // As the settings row: a check box with swallowing off inside a touch-enabled item layout.
  pushItems(5, 100);
  CheckBox* box = CheckBox::create();
  box->setContentSize(Size(50, 50));
  // With its anchor in the middle, the box covers y 25..75 of row 0, which is 225..275 in the
  // scene. The touches at (100, 250) therefore hit both the box and the row.
  box->setPosition(100, 50);
  box->setSwallowTouches(false);
  int toggles = 0;
  box->addEventListener([&](Ref*, CheckBox::EventType) { ++toggles; });
  list->getItem(0)->addChild(box);
  int starts = 0, ends = 0;
  list->addEventListener(
      [&](Ref*, ListView::EventType type) { ++(type == ListView::EventType::ON_SELECTED_ITEM_START ? starts : ends); });

  finger.tap(Vec2(100, 250));
  EXPECT_EQ(toggles, 1);
  EXPECT_TRUE(box->isSelected());
  // One tap gives one toggle, one row click and one start and end on the list: passing the touch
  // through must not make the box or the list handle it twice.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(clicks[0], 1);

  finger.drag(Vec2(100, 250), Vec2(100, 290));
  // The drag of 40 moves the list from -200 to -160. It must cancel the box's press as well as the
  // row's, so neither the toggles nor the ends go up.
  EXPECT_EQ(toggles, 1);
  EXPECT_FLOAT_EQ(innerY(), -160);
  EXPECT_EQ(ends, 1);
}

// The item under the finger goes away or stops taking touches between press and release. The list
// must not keep waiting for that press, or the later drag would not scroll it.
TEST_F(UIListViewTest, APressLostWithItsItemLeavesTheListUsable) {
  struct Case {
    const char* what;
    std::function<void(ListView*)> loseThePress;
  } cases[] = {
      {"items removed", [](ListView* view) { view->removeAllItems(); }},
      {"the item's touch switched off", [](ListView* view) { view->getItem(0)->setTouchEnabled(false); }},
  };
  for (const Case& c : cases) {
    list->removeAllItems();
    pushItems(5, 100);
    int starts = 0;
    list->addEventListener([&](Ref*, ListView::EventType type) {
      if (type == ListView::EventType::ON_SELECTED_ITEM_START) ++starts;
    });
    finger.press(Vec2(100, 250));
    c.loseThePress(list);
    finger.release(Vec2(100, 250));

    list->removeAllItems();
    pushItems(5, 100);
    finger.drag(Vec2(100, 150), Vec2(100, 250));
    EXPECT_FLOAT_EQ(innerY(), -100) << c.what;
    // One start comes from the lost press and the other from the drag's press on a new row.
    EXPECT_EQ(starts, 2) << c.what;
  }
}

TEST_F(UIListViewTest, RemovingAllItemsAndScrollingBackToTheTop) {
  pushItems(5, 100);
  list->jumpToBottom();
  EXPECT_FLOAT_EQ(innerY(), 0);
  list->jumpToTop();
  EXPECT_FLOAT_EQ(innerY(), -200);

  list->jumpToBottom();
  list->scrollToTop(0.5f, true);
  // Two frames of 0.25 s make up the scroll time of 0.5 s. After the first, the container is
  // half-way from 0 to -200.
  Director::getInstance()->mainLoop(0.25f);
  EXPECT_NEAR(innerY(), -100, 0.01);
  Director::getInstance()->mainLoop(0.25f);
  EXPECT_FLOAT_EQ(innerY(), -200);

  list->removeAllItems();
  // Jumping in an empty list must do no harm: the container keeps the view's height of 300 and
  // stays at 0.
  list->jumpToTop();
  EXPECT_TRUE(list->getItems().empty());
  EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 300);
  EXPECT_FLOAT_EQ(innerY(), 0);
}

TEST_F(UIListViewTest, AHiddenOrDisabledListPassesNoTouchToItsItems) {
  pushItems(2, 100);
  list->setVisible(false);
  finger.tap(Vec2(100, 250));
  EXPECT_EQ(clicks[0], 0);
  list->setVisible(true);
  // This step switches off row 0 itself, with the list visible again.
  list->getItem(0)->setEnabled(false);
  finger.tap(Vec2(100, 250));
  EXPECT_EQ(clicks[0], 0);
  list->getItem(0)->setEnabled(true);
  // The same point now clicks, which shows that the earlier zeros came from the hidden and
  // disabled states and not from a tap that missed the row.
  finger.tap(Vec2(100, 250));
  EXPECT_EQ(clicks[0], 1);
}

TEST(UIListViewWindowTest, DragsAreMeasuredInWindowPixels) {
  // An 800 x 600 window showing a 400 x 200 design: two pixels a point, 100-pixel bands above
  // and below. The list covers design y 50..150 (window rows 200..400) with 250 of content.
  GLView* view = GLView::create();
  // The scale is the smaller of 800 / 400 = 2 and 600 / 200 = 3, so the design takes 400 pixels of
  // height and leaves 200 for the two bands.
  view->setFrameSize(800, 600);
  view->setDesignResolutionSize(400, 200, ResolutionPolicy::SHOW_ALL);
  Director::getInstance()->setOpenGLView(view);
  Scene* scene = qztest::startRunningScene();
  ListView* list = ListView::create();
  list->setContentSize(Size(200, 100));
  list->setPosition(0, 50);
  scene->addChild(list);
  for (int i = 0; i < 5; ++i) {
    Layout* item = Layout::create();
    item->setContentSize(Size(200, 50));
    item->setTouchEnabled(true);
    list->pushBackCustomItem(item);
  }
  // Rows count downwards, so a smaller end row is a drag up. The top is at 100 - 250 = -150.
  // Sixteen pixels are just 8 points, yet they scroll to -142: the threshold is compared with
  // pixels, while the distance scrolled is in points.
  struct Case {
    const char* what;
    float fromRow, toRow;  // window rows, counted from the top
    float innerY;
  } cases[] = {
      {"40 pixels up scroll 20 points", 350, 310, -130},
      {"16 pixels pass the ten-pixel threshold", 350, 334, -142},
      {"8 pixels do not", 350, 342, -150},
  };
  for (const Case& c : cases) {
    list->jumpToTop();
    // The same id in the three calls makes them one touch. x 200 is design x 100, inside the list.
    intptr_t id = 1;
    float x = 200;
    view->handleTouchesBegin(1, &id, &x, &c.fromRow);
    view->handleTouchesMove(1, &id, &x, &c.toRow);
    view->handleTouchesEnd(1, &id, &x, &c.toRow);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.innerY) << c.what;
  }
}

}  // namespace
