// Modal overlays: covers that let nothing underneath be used, dialog buttons and their
// callbacks, dialog faces with chosen labels and texts, and the turning spinners.
#include "Classes/View/QZUIModalLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUILocalizer.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUILabelButton.h"
#include "Classes/View/QZUIModalDialog.h"
#include "Classes/View/QZUIModalLayerFileCommunication.h"
#include "Classes/View/QZUIModalLayerIndicator.h"
#include "Classes/View/QZUIModalLayerOneButton.h"
#include "Classes/View/QZUIModalLayerTwoButton.h"
#include "Classes/View/QZUISprite.h"
#include "cocos2d.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/cocos/TouchDriver.h"

namespace qz_client_ui {
namespace {

using D = QZUIDesignParam;

// Every dialog's buttons lie in the row under its face: 512 to 598 from the frame's bottom.
const cocos2d::Vec2 kLeftButton(584 + 220, 555);
// The face is 880 wide from x 584, so the two halves of the row have their middles 220 and 660
// further right, at 804 and 1244; 555 is half way between 512 and 598.
const cocos2d::Vec2 kRightButton(584 + 660, 555);
const cocos2d::Vec2 kOnlyButton(1024, 555);
// Places off every button: the corners, the middle, the dialog's face, the gap under its row.
const cocos2d::Vec2 kOffButtons[] = {{2, 2}, {2046, 1534}, {1024, 768}, {700, 900}, {1024, 505}};

// Stands in for both callback interfaces, so one log keeps the order of presses across dialogs of
// either kind. The dialog pointers are kept for comparison only: a dialog may be freed before the
// log is read.
class Recorder : public QZUIModalLayerOneButtonCallback, public QZUIModalLayerTwoButtonCallback {
 public:
  void onButtonPressed(QZUIViewCommon* dialog) override { record("button", dialog); }
  void onLeftButtonPressed(QZUIViewCommon* dialog) override { record("left", dialog); }
  void onRightButtonPressed(QZUIViewCommon* dialog) override { record("right", dialog); }
  std::vector<std::string> pressed;
  std::vector<QZUIViewCommon*> dialogs;
  std::function<void()> then;

 private:
  void record(const char* button, QZUIViewCommon* dialog) {
    pressed.push_back(button);
    dialogs.push_back(dialog);
    // Runs last, after the press is logged, because it may remove the dialog that is calling.
    if (then) then();
  }
};

class QZUIModalLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    scene_ = qztest::startRunningScene();
    frame_ = cocos2d::Node::create();
    frame_->setContentSize(cocos2d::Size(2048, 1536));
    scene_->addChild(frame_);
    // Underneath: one item over the whole frame that counts the taps reaching it.
    cocos2d::MenuItem* everywhere = cocos2d::MenuItem::create([this](cocos2d::Ref*) { ++tapsBeneath_; });
    // A plain MenuItem has no area of its own. Anchored at its lower left corner and given the
    // frame's size, it catches a tap at any point that an overlay lets through.
    everywhere->setAnchorPoint(cocos2d::Vec2::ANCHOR_BOTTOM_LEFT);
    everywhere->setContentSize(cocos2d::Size(2048, 1536));
    cocos2d::Menu* beneath = cocos2d::Menu::create(everywhere, nullptr);
    // Menu::create places a menu at the middle of the window; without this the item would cover
    // only the upper right part of the frame.
    beneath->setPosition(0, 0);
    frame_->addChild(beneath);
  }
  // `overlay` shown over the frame; taps off its buttons reach nothing.
  void expectCovers(cocos2d::Node* overlay, const char* name) {
    ASSERT_NE(overlay, nullptr) << name;
    // Added after the menu at the same z-order, the overlay lies above it and is offered each
    // touch first. It stays in the frame when this helper returns.
    frame_->addChild(overlay);
    for (const cocos2d::Vec2& at : kOffButtons) finger_.tap(at);
    EXPECT_EQ(tapsBeneath_, 0) << name;
  }
  static void step(float seconds) {
    for (int i = 0; i < 10; ++i) cocos2d::Director::getInstance()->mainLoop(seconds / 10);
  }

  cocos2d::Scene* scene_ = nullptr;
  cocos2d::Node* frame_ = nullptr;
  qztest::TouchDriver finger_;
  int tapsBeneath_ = 0;
};

TEST_F(QZUIModalLayerTest, WithNoOverlayATapReachesTheMenuBeneath) {
  finger_.tap(kOnlyButton);
  EXPECT_EQ(tapsBeneath_, 1);
}

TEST_F(QZUIModalLayerTest, EveryOverlayTakesTheTapsOffItsButtonsAndItsButtonsStillWork) {
  // These three covers remain until the test ends, so the dialogs below are stacked on top of them
  // and must still get the taps on their own buttons.
  expectCovers(QZUIModalLayer::create(frame_, nullptr), "cover");
  expectCovers(QZUIModalLayerIndicator::create(frame_, nullptr), "connecting");
  expectCovers(QZUIModalLayerFileCommunication::create(frame_, nullptr), "uploading");

  Recorder recorder;
  for (int tag : {29, 37, 118}) {
    QZUIModalLayerTwoButton* dialog = QZUIModalLayerTwoButton::create(tag, frame_, nullptr);
    expectCovers(dialog, "two buttons");
    // Set only after the covering taps, so the log holds the two button taps of each dialog: three
    // tags make the six entries compared below.
    dialog->setCallback(&recorder);
    finger_.tap(kLeftButton);
    finger_.tap(kRightButton);
    dialog->removeFromParent();
  }
  EXPECT_EQ(recorder.pressed, (std::vector<std::string>{"left", "right", "left", "right", "left", "right"}));
  recorder.pressed.clear();
  QZUIModalLayerOneButton* delay = QZUIModalLayerOneButton::create(frame_, nullptr);
  expectCovers(delay, "one button");
  delay->setCallback(&recorder);
  finger_.tap(kOnlyButton);
  EXPECT_EQ(recorder.pressed, std::vector<std::string>{"button"});
  EXPECT_EQ(tapsBeneath_, 0);
}

TEST_F(QZUIModalLayerTest, AOneButtonDialogWithoutCallbackStaysWhenTapped) {
  QZUIModalLayerOneButton* dialog = QZUIModalLayerOneButton::create(frame_, nullptr);
  ASSERT_NE(dialog, nullptr);
  frame_->addChild(dialog);
  // A press only reports. The dialog does not close itself, so without a callback it stays, and
  // removing it is the receiver's job.
  finger_.tap(kOnlyButton);
  step(0.1f);
  EXPECT_EQ(dialog->getParent(), frame_);
  EXPECT_TRUE(dialog->isRunning());
}

TEST_F(QZUIModalLayerTest, TheTwoButtonsReportToTheirOwnSlotsWithTheSameDialog) {
  QZUIModalLayerTwoButton* dialog = QZUIModalLayerTwoButton::create(118, frame_, nullptr);
  ASSERT_NE(dialog, nullptr);
  frame_->addChild(dialog);
  Recorder recorder;
  dialog->setCallback(&recorder);
  // Right is tapped before left, so the log shows the order of the taps and not a fixed order of
  // the buttons.
  finger_.tap(kRightButton);
  finger_.tap(kLeftButton);
  EXPECT_EQ(recorder.pressed, (std::vector<std::string>{"right", "left"}));
  // The callbacks hand over QZUIViewCommon pointers, so the dialog is converted to that base
  // before the comparison.
  QZUIViewCommon* face = dialog;
  EXPECT_EQ(recorder.dialogs, (std::vector<QZUIViewCommon*>{face, face}));
  // The right button was added to the menu first.
  EXPECT_EQ(dialog->getRightButton()->getParent()->getChildren().at(0), dialog->getRightButton());
}

TEST_F(QZUIModalLayerTest, ADialogRemovedFromInsideItsCallbackIsGoneCleanly) {
  Recorder recorder;
  QZUIModalLayerOneButton* one = QZUIModalLayerOneButton::create(frame_, nullptr);
  ASSERT_NE(one, nullptr);
  frame_->addChild(one);
  // After a frame the screen is the dialog's only owner: the removal frees it.
  step(0.05f);
  // create leaves a reference that the autorelease pool drops at the end of a frame. Without the
  // step before this the count would be 2, and the removal would not free the dialog.
  EXPECT_EQ(one->getReferenceCount(), 1u);
  one->setCallback(&recorder);
  // The dialog loses its last owner while its own press handling is still on the stack, so code
  // that runs there after the callback must not rely on the dialog's members.
  recorder.then = [&] { one->removeFromParentAndCleanup(true); };
  finger_.tap(kOnlyButton);
  step(0.05f);
  QZUIModalLayerTwoButton* two = QZUIModalLayerTwoButton::create(29, frame_, nullptr);
  ASSERT_NE(two, nullptr);
  frame_->addChild(two);
  step(0.05f);
  two->setCallback(&recorder);
  recorder.then = [&] { two->removeFromParentAndCleanup(true); };
  finger_.tap(kRightButton);
  step(0.05f);
  EXPECT_EQ(recorder.pressed, (std::vector<std::string>{"button", "right"}));
  // With both dialogs gone the same point belongs to the menu again; a cover left behind would
  // keep the count at 0.
  finger_.tap(kOnlyButton);
  EXPECT_EQ(tapsBeneath_, 1);
}

TEST_F(QZUIModalLayerTest, AChosenLabelShowsItsOwnTextOrTheGivenOneAnd202ShowsNone) {
  // Each label id is followed by its text, and an empty text means the record's own: label 31
  // falls back to string 16, while 32 shows what is given.
  QZUIModalDialog* dialog = QZUIModalDialog::createWithLabel(30, 31, "", 32, "Given text", frame_, nullptr);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->getFirstLabel(), nullptr);
  EXPECT_EQ(dialog->getFirstLabel()->getString(), QZUILocalizer::getLocalizedStringById(16));
  EXPECT_EQ(dialog->getSecondLabel()->getString(), "Given text");
  EXPECT_EQ(dialog->getSecondLabel()->getParent(), dialog);

  QZUIModalDialog* onlyMessage = QZUIModalDialog::createWithLabel(30, 202, "ignored", 32, "", frame_, nullptr);
  ASSERT_NE(onlyMessage, nullptr);
  EXPECT_EQ(onlyMessage->getFirstLabel(), nullptr);
  EXPECT_EQ(onlyMessage->getSecondLabel()->getString(), QZUILocalizer::getLocalizedStringById(17));
  // A label left out is not an empty child: only the second one was added.
  EXPECT_EQ(onlyMessage->getChildrenCount(), 1);
}

TEST_F(QZUIModalLayerTest, AGivenTextWiderThanTheLabelsMaximumIsShrunkToFit) {
  // These 30 characters grow by 6 at a time until there are at least 200: 29 rounds give 204.
  std::string wide = "The board could not be reached";
  while (wide.size() < 200) wide += " again";
  QZUIModalDialog* dialog = QZUIModalDialog::createWithLabel(30, 31, wide, 202, "", frame_, nullptr);
  ASSERT_NE(dialog, nullptr);
  // The limits come from label 31's own record, the one the dialog is built from, so the checks
  // follow the design data if it changes.
  const D::FontParam& font = D::getInstance()->getLabelParam(31)->font;
  EXPECT_LE(dialog->getFirstLabel()->getContentSize().width, font.maxWidth);
  // The width alone could also be kept by wrapping or clipping; the smaller font size shows that
  // the text was shrunk.
  EXPECT_LT(dialog->getFirstLabel()->getSystemFontSize(), font.fontSize);

  // A short text after the record's own was fitted starts again from the design size.
  QZUIModalDialog* shortText = QZUIModalDialog::createWithLabel(30, 31, "OK", 202, "", frame_, nullptr);
  EXPECT_EQ(shortText->getFirstLabel()->getSystemFontSize(), font.fontSize);
}

TEST_F(QZUIModalLayerTest, FacesWithoutRecordLabelsBuildOnlyWithChosenLabels) {
  // Neither face has labels of its own, so create has nothing to show and returns null, whereas
  // one chosen label in either slot is enough. Face 30 below brings its own.
  for (int frame : {49, 131}) {
    EXPECT_EQ(QZUIModalDialog::create(frame, frame_, nullptr), nullptr) << frame;
    EXPECT_NE(QZUIModalDialog::createWithLabel(frame, 202, "", 52, "", frame_, nullptr), nullptr) << frame;
  }
  EXPECT_NE(QZUIModalDialog::create(30, frame_, nullptr), nullptr);
  // The one-button layer passes its label choices on to its dialog: an empty text for label 133
  // gives string 28, and a given text replaces that of label 52.
  QZUIModalLayerOneButton* result =
      QZUIModalLayerOneButton::createWithDialogLabel(130, 202, "", 133, "", frame_, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getDialog()->getSecondLabel()->getString(), QZUILocalizer::getLocalizedStringById(28));
  QZUIModalLayerOneButton* message =
      QZUIModalLayerOneButton::createWithDialogLabel(48, 202, "", 52, "Not connected", frame_, nullptr);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getDialog()->getSecondLabel()->getString(), "Not connected");
}

TEST_F(QZUIModalLayerTest, BothSpinnersTurnAnticlockwiseOnceASecondAboutTheirBoxesMiddle) {
  QZUIModalLayerIndicator* connecting = QZUIModalLayerIndicator::create(frame_, nullptr);
  QZUIModalLayerFileCommunication* uploading = QZUIModalLayerFileCommunication::create(frame_, nullptr);
  ASSERT_TRUE(connecting != nullptr && uploading != nullptr);
  frame_->addChild(connecting);
  frame_->addChild(uploading);
  step(0.25f);
  for (QZUISprite* spinner : {connecting->getSpinner(), uploading->getSpinner()}) {
    // A quarter of a second at one turn a second is 90 degrees; cocos2d counts clockwise as
    // positive, hence the minus.
    EXPECT_NEAR(spinner->getRotation(), -90.0f, 0.01f);
    EXPECT_EQ(spinner->getAnchorPoint(), cocos2d::Vec2::ANCHOR_MIDDLE);
  }
  // Image 46 is placed by its middle at (1024, 768); image 127's box is (924, 700), 200 x 200.
  EXPECT_EQ(connecting->getSpinner()->getPosition(), cocos2d::Vec2(1024, 1536 - 768));
  // The middle of the box is 924 + 100 = 1024 across and 700 + 100 = 800 down. Anchor and position
  // must both be the middle, or the spinner would swing round a corner.
  EXPECT_EQ(uploading->getSpinner()->getPosition(), cocos2d::Vec2(1024, 1536 - 800));
  EXPECT_EQ(uploading->getLabel()->getString(), QZUILocalizer::getLocalizedStringById(26));

  cocos2d::ActionManager* actions = cocos2d::Director::getInstance()->getActionManager();
  QZUISprite* spinner = connecting->getSpinner();
  // Removing the overlay frees it together with its children; this reference keeps the spinner
  // valid for the query that follows.
  spinner->retain();
  // Without cleanup cocos2d only pauses a node's actions, so the overlay itself has to end the
  // endless turn. The action manager retains its targets, and a leftover action would keep the
  // spinner alive.
  connecting->removeFromParentAndCleanup(false);
  EXPECT_EQ(actions->getNumberOfRunningActionsInTarget(spinner), 0u);
  spinner->release();
}

}  // namespace
}  // namespace qz_client_ui
