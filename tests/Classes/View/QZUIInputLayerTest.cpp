// The connect screen's address and passcode inputs: what their fields' text events become on
// the way to the screen, the requests they stop, the clear button, the passcode's bullets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUIIPInputLayer.h"
#include "Classes/View/QZUIPasscodeInputLayer.h"
#include "RecordingParentView.h"
#include "cocos2d.h"
#include "tests/client/LogCapture.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/cocos/TouchDriver.h"

namespace qz_client_ui {
namespace {

constexpr int kTextEvent = E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT;

// Both inputs sit on one screen node and report to the same recording parent, so a test can send
// an event into either layer and read what comes out above it.
class QZUIInputLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    cocos2d::Scene* scene = qztest::startRunningScene();
    screen = cocos2d::Node::create();
    screen->setContentSize(cocos2d::Size(2048, 1536));
    scene->addChild(screen);
    address = QZUIIPInputLayer::create(screen, &parent);
    passcode = QZUIPasscodeInputLayer::create(screen, &parent);
    ASSERT_NE(address, nullptr);
    ASSERT_NE(passcode, nullptr);
    screen->addChild(address);
    screen->addChild(passcode);
  }

  // What the screen receives when a field reports `event` to its input layer.
  std::vector<int> relayed(QZUIViewCommon* layer, int event) {
    // Earlier requests are dropped so that the result holds only what this one event caused.
    parent.requests.clear();
    QZUIControlParamTextEvent param;
    param.event = event;
    // The answer is true even for events that go no further. Whether an event was passed on shows
    // only in the recorded list.
    EXPECT_TRUE(layer->notifyQZUI(kTextEvent, &param));
    return parent.textEvents();
  }

  qztest::LogCapture log;
  qztest::RecordingParentView parent;
  cocos2d::Node* screen = nullptr;
  QZUIIPInputLayer* address = nullptr;
  QZUIPasscodeInputLayer* passcode = nullptr;
};

TEST_F(QZUIInputLayerTest, TheFieldsTextEventsReachTheScreenAsTheInputsOwn) {
  // The start and end of editing get a code for each input: 0 and 1 become 5 and 4 for the
  // address, 7 and 6 for the passcode. A text change stays 2 for both, and the other numbers are
  // dropped. That includes 3 from the address field, the code its layer sends for the clear
  // button.
  struct Case {
    bool passcode;
    int event;
    std::vector<int> expected;
  } cases[] = {
      {false, 0, {5}}, {false, 1, {4}}, {false, 2, {2}}, {false, 3, {}}, {false, 7, {}},
      {true, 0, {7}},  {true, 1, {6}},  {true, 2, {2}},  {true, 5, {}},  {true, 99, {}},
  };
  for (const Case& c : cases) {
    // The cast gives both branches of the conditional one common pointer type.
    QZUIViewCommon* layer = c.passcode ? static_cast<QZUIViewCommon*>(passcode) : address;
    EXPECT_EQ(relayed(layer, c.event), c.expected) << (c.passcode ? "passcode" : "address") << " event " << c.event;
  }
}

TEST_F(QZUIInputLayerTest, ATextEventOfAnotherClassIsRefusedAndOtherRequestsStopHere) {
  // Empties the log, so the error found at the end must come from the calls below.
  log.takeLines();
  QZUIControlParamHistory wrong;
  for (QZUIViewCommon* layer : {static_cast<QZUIViewCommon*>(address), static_cast<QZUIViewCommon*>(passcode)}) {
    EXPECT_FALSE(layer->notifyQZUI(kTextEvent, &wrong));
    EXPECT_FALSE(layer->notifyQZUI(kTextEvent, nullptr));
    // Requests other than text events are accepted without a parameter and answered with true, yet
    // none reaches the parent.
    EXPECT_TRUE(layer->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START, nullptr));
    EXPECT_TRUE(layer->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SELECT_HISTORY, &wrong));
  }
  EXPECT_TRUE(parent.requests.empty());
  std::string lines = log.takeLines();
  EXPECT_NE(lines.find("[QZUI] ERROR Classes/View/"), std::string::npos) << lines;
}

TEST_F(QZUIInputLayerTest, TheClearButtonEmptiesTheAddressAndReportsIt) {
  address->setText("192.168.0.10");
  EXPECT_EQ(address->getText(), "192.168.0.10");
  QZUIMenuItemImage* clear = address->getClearButton();
  // Touches are given in world coordinates, so the button's centre has to be converted from its
  // own.
  cocos2d::Vec2 centre =
      clear->convertToWorldSpace(cocos2d::Vec2(clear->getContentSize().width / 2, clear->getContentSize().height / 2));
  qztest::TouchDriver finger;
  parent.requests.clear();
  finger.tap(centre);
  EXPECT_EQ(address->getText(), "");
  // The list holds exactly one event: emptying the field by the button doesn't also report a text
  // change (2).
  EXPECT_EQ(parent.textEvents(), std::vector<int>{3});
}

TEST_F(QZUIInputLayerTest, ThePasscodeShowsBulletsAndTheAddressShowsAsTyped) {
  address->setText("10.0.0.1");
  passcode->getInputBox()->setText("ab1");
  EXPECT_EQ(address->getInputBox()->getImpl()->getLabel()->getText(), "10.0.0.1");
  EXPECT_EQ(passcode->getInputBox()->getImpl()->getLabel()->getText(), "\u2022\u2022\u2022");
  // The bullets are only in the label; getText() still returns what was entered.
  EXPECT_EQ(passcode->getText(), "ab1");
}

}  // namespace
}  // namespace qz_client_ui
