/*
 * Drives a check box with synthetic touches on a running scene and checks its state, its reports
 * and which of its pictures are visible. The fixture starts the scene, and `addBox` places a box
 * and collects its events in a list that the tests compare. Tests that go through several cases
 * remove the box after each, so one left over cannot take the next case's touches.
 */
#include "platform/cocos/ui/UICheckBox.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"
#include "platform/cocos/CCScene.h"
#include "platform/cocos/CCSprite.h"
#include "tests/platform/cocos/ImageFixtures.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/cocos/TouchDriver.h"
#include "tests/support/TestSupport.h"

using namespace cocos2d;
using cocos2d::ui::CheckBox;

namespace {

// Without a view, touch points are scene points. The box is 84 x 84 centred on (100, 100).
class UICheckBoxTest : public ::testing::Test {
 protected:
  // The box gets touches through the dispatcher, so the scene has to be running before a box is
  // added.
  void SetUp() override { scene = qztest::startRunningScene(); }

  // Sets the size itself, so boxes with and without pictures are hit over the same area. The
  // listener appends to `events`, which a test with several cases must clear between them.
  CheckBox* addBox(CheckBox* box) {
    box->setContentSize(Size(84, 84));
    box->setPosition(100, 100);
    box->addEventListener([this](Ref*, CheckBox::EventType type) { events.push_back(type); });
    scene->addChild(box);
    return box;
  }

  // A square picture of `side` pixels in the test's folder.
  std::string picture(const std::string& name, int side) {
    // Four bytes a pixel, all with the same value: the tests look at size and visibility, not at
    // colour.
    qztest::PngFixture png{side, side, PNG_COLOR_TYPE_RGBA, 8, std::vector<unsigned char>(side * side * 4, 200),
                           {},   {}};
    qztest::writePng(folder.file(name), png);
    return folder.file(name);
  }

  Scene* scene = nullptr;
  // Reports of the boxes added, in order of arrival.
  std::vector<CheckBox::EventType> events;
  qztest::TouchDriver finger;
  qztest::TempDir folder;
};

// The outcome is decided at the release: the touch must have begun on the box and must end on it,
// while what happens in between does not matter.
TEST_F(UICheckBoxTest, AClickTogglesAndReportsOnce) {
  struct Case {
    const char* what;
    bool startSelected, enabled;
    // With two points there is no move, just a press and a release.
    std::vector<Vec2> path;  // press, moves..., release
    std::vector<CheckBox::EventType> events;
    bool selected;
  } cases[] = {
      {"tap selects", false, true, {{100, 100}, {100, 100}}, {CheckBox::EventType::SELECTED}, true},
      {"tap unselects", true, true, {{100, 100}, {100, 100}}, {CheckBox::EventType::UNSELECTED}, false},
      {"tap on the edge", false, true, {{58, 58}, {58, 58}}, {CheckBox::EventType::SELECTED}, true},
      {"release after dragging off cancels", false, true, {{100, 100}, {200, 100}, {200, 100}}, {}, false},
      {"dragging off and back still toggles",
       false,
       true,
       {{100, 100}, {200, 100}, {110, 90}, {110, 90}},
       {CheckBox::EventType::SELECTED},
       true},
      {"press outside", false, true, {{150, 100}, {100, 100}}, {}, false},
      {"disabled", false, false, {{100, 100}, {100, 100}}, {}, false},
  };
  for (const Case& c : cases) {
    events.clear();
    CheckBox* box = addBox(CheckBox::create());
    // Set before the touch; this call adds nothing to `events`, so the expected list holds the
    // click's report alone.
    box->setSelected(c.startSelected);
    box->setEnabled(c.enabled);
    finger.press(c.path.front());
    // Stops before the last point, which belongs to the release.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) finger.moveTo(c.path[i]);
    finger.release(c.path.back());
    EXPECT_EQ(events, c.events) << c.what;
    EXPECT_EQ(box->isSelected(), c.selected) << c.what;
    box->removeFromParent();
  }
}

// Listeners hear about clicks, not about changes made by code. The repeated `false` covers a call
// that changes nothing.
TEST_F(UICheckBoxTest, SetSelectedReportsNothing) {
  CheckBox* box = addBox(CheckBox::create());
  box->setSelected(true);
  EXPECT_TRUE(box->isSelected());
  box->setSelected(false);
  box->setSelected(false);
  EXPECT_FALSE(box->isSelected());
  EXPECT_TRUE(events.empty());
}

// The box is a child of the scene, so it is offered the touch before a listener bound to the scene
// itself.
TEST_F(UICheckBoxTest, SwallowingDecidesWhetherTheTouchGoesOnBelow) {
  for (bool swallow : {true, false}) {
    CheckBox* box = addBox(CheckBox::create());
    box->setSwallowTouches(swallow);
    bool reachedBelow = false;
    auto* below = EventListenerTouchOneByOne::create();
    // Records the touch and, as the assignment yields true, claims it too.
    below->onTouchBegan = [&](Touch*, Event*) { return reachedBelow = true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, scene);
    finger.tap(Vec2(100, 100));
    EXPECT_EQ(reachedBelow, !swallow) << swallow;
    // The box toggles either way; swallowing affects only what lies below.
    EXPECT_TRUE(box->isSelected()) << swallow;
    // The listener refers to a local of this round, so it must not outlive it.
    Director::getInstance()->getEventDispatcher()->removeEventListener(below);
    box->removeFromParent();
  }
}

TEST_F(UICheckBoxTest, ThePictureShownFollowsTheState) {
  std::string box = picture("box.png", 84), pressed = picture("pressed.png", 84), cross = picture("cross.png", 60),
              boxOff = picture("box_off.png", 84), crossOff = picture("cross_off.png", 60);
  // One bit for each picture, so a combination is a single number: the pressed box with its cross
  // is 2 + 4 = 6, both disabled pictures are 8 + 16 = 24.
  enum Shown { BOX = 1, PRESSED = 2, CROSS = 4, BOX_OFF = 8, CROSS_OFF = 16 };
  struct Case {
    const char* what;
    bool allPictures, selected, pressed, enabled;
    // The exact set expected, so a picture that should be hidden fails the case just like one that
    // is absent.
    int shown;
  } cases[] = {
      {"unselected", true, false, false, true, BOX},
      {"selected", true, true, false, true, BOX | CROSS},
      {"pressed", true, false, true, true, PRESSED},
      {"pressed while selected", true, true, true, true, PRESSED | CROSS},
      {"disabled", true, false, false, false, BOX_OFF},
      {"disabled and selected", true, true, false, false, BOX_OFF | CROSS_OFF},
      {"pressed without its picture", false, false, true, true, BOX},
      {"disabled and selected without their pictures", false, true, false, false, BOX | CROSS},
  };
  for (const Case& c : cases) {
    // As the settings check box: only the box and the cross are named.
    CheckBox* checkBox = c.allPictures ? CheckBox::create(box, pressed, cross, boxOff, crossOff)
                                       : CheckBox::create(box, "", cross, "", "");
    ASSERT_NE(checkBox, nullptr) << c.what;
    addBox(checkBox);
    checkBox->setSelected(c.selected);
    checkBox->setEnabled(c.enabled);
    if (c.pressed) finger.press(Vec2(100, 100));
    // Read while the finger is still down, as the pressed picture belongs to that moment.
    int shown = (checkBox->getBackGroundRenderer()->isVisible() ? BOX : 0) |
                (checkBox->getBackGroundSelectedRenderer()->isVisible() ? PRESSED : 0) |
                (checkBox->getFrontCrossRenderer()->isVisible() ? CROSS : 0) |
                (checkBox->getBackGroundDisabledRenderer()->isVisible() ? BOX_OFF : 0) |
                (checkBox->getFrontCrossDisabledRenderer()->isVisible() ? CROSS_OFF : 0);
    EXPECT_EQ(shown, c.shown) << c.what;
    // Lifts the finger far outside the box, which ends the touch without a click.
    if (c.pressed) finger.release(Vec2(300, 300));
    checkBox->removeFromParent();
  }
}

TEST_F(UICheckBoxTest, PicturesAreCentredAndEmptyNamesMeanNone) {
  CheckBox* box = CheckBox::create(picture("box.png", 84), picture("cross.png", 60));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getContentSize(), Size(84, 84));  // taken from the background
  // The renderer exists even without a picture, so callers can ask it for its texture and get
  // null.
  EXPECT_EQ(box->getBackGroundSelectedRenderer()->getTexture(), nullptr);
  box->setContentSize(Size(100, 120));
  // Half of 100 x 120: the cross follows the new centre but keeps its own 60 x 60 size.
  EXPECT_EQ(box->getFrontCrossRenderer()->getPosition(), Vec2(50, 60));
  EXPECT_EQ(box->getFrontCrossRenderer()->getContentSize(), Size(60, 60));
}

// A missing file makes `create` return null, whereas loading into an existing box reports false
// and leaves the box usable, with no cross texture.
TEST_F(UICheckBoxTest, AMissingPictureFailsTheCreation) {
  EXPECT_EQ(CheckBox::create(folder.file("missing.png"), picture("cross.png", 60)), nullptr);
  CheckBox* box = CheckBox::create();
  EXPECT_FALSE(box->loadTextureFrontCross(folder.file("missing.png")));
  EXPECT_EQ(box->getFrontCrossRenderer()->getTexture(), nullptr);
}

}  // namespace
