// The connect screen's address history: rows for the stored addresses in order, the list
// growing downward from a fixed top edge, long and hand-edited addresses, and the touches that
// choose a row or close the list.
#include "Classes/View/QZUIHistoryLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUIHistoryItemLayer.h"
#include "RecordingParentView.h"
#include "client/QZCCUClientConfig.h"
#include "cocos2d.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/cocos/TouchDriver.h"
#include "tests/support/TestSupport.h"

namespace qz_client_ui {
namespace {

using qz_client::QZCCUClientConfig;

// Listed in the order of the rows: build() writes stored[i] under the key at index i.
const int kHistoryKeys[] = {QZ_CONFIG_KEY_IP_HISTORY_1, QZ_CONFIG_KEY_IP_HISTORY_2, QZ_CONFIG_KEY_IP_HISTORY_3,
                            QZ_CONFIG_KEY_IP_HISTORY_4, QZ_CONFIG_KEY_IP_HISTORY_5};
// Frame 195: 608 x 48 at (716, 758) from the top of the 1536-high screen; rows 72 high.
constexpr float kFrameBottom = 1536 - 758 - 48;
// The y axis runs upward from the bottom of the screen, so the frame lies between 730 and 778. The
// top edge stays at 778 however many rows there are.
constexpr float kFrameTop = 1536 - 758;
constexpr float kRowHeight = 72;

const cocos2d::Color3B kWhite(255, 255, 255);
const cocos2d::Color3B kHighlight(204, 204, 204);
const cocos2d::Color4B kHighlightText(76, 76, 76, 255);

// Each test gets its own data folder and a running scene with a 2048 x 1536 screen node, then
// calls build() to make the list. The list reports to `parent`, where chosen() reads the addresses
// back.
class QZUIHistoryLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::useDataFolder(data.path());
    std::filesystem::create_directories(data.path() + "/Mardo/KRTClient");
    cocos2d::Scene* scene = qztest::startRunningScene();
    screen = cocos2d::Node::create();
    screen->setContentSize(cocos2d::Size(2048, 1536));
    scene->addChild(screen);
  }

  // The history as stored: five values, "" for an empty one.
  void build(const std::vector<std::string>& stored) {
    // All five keys are written, the empty ones too, because the configuration is a single shared
    // object and could still hold an earlier test's addresses. `stored` must therefore have five
    // elements. The values have to be in place before create(), since the rows are there as soon
    // as it returns.
    for (size_t i = 0; i < 5; ++i) QZCCUClientConfig::getInstance()->setValue(kHistoryKeys[i], stored[i].c_str());
    history = QZUIHistoryLayer::create(screen, &parent);
    // A fatal assertion leaves only this function, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_NE(history, nullptr);
    screen->addChild(history);
  }

  // The list view also holds spacer items. They have no "HistoryLayer" child of the row class, so
  // the cast gives null and they are passed over.
  std::vector<QZUIHistoryItemLayer*> rows() const {
    std::vector<QZUIHistoryItemLayer*> found;
    for (cocos2d::ui::Widget* item : history->getListView()->getItems()) {
      auto* row = dynamic_cast<QZUIHistoryItemLayer*>(item->getChildByName("HistoryLayer"));
      if (row != nullptr) found.push_back(row);
    }
    return found;
  }

  std::vector<std::string> addresses() const {
    std::vector<std::string> shown;
    for (QZUIHistoryItemLayer* row : rows()) shown.push_back(row->getIpAddress());
    return shown;
  }

  // The middle of a row, in world coordinates (the list lays its rows out when drawn).
  cocos2d::Vec2 middleOf(QZUIHistoryItemLayer* row) {
    cocos2d::Director::getInstance()->mainLoop(0.0f);
    return row->convertToWorldSpace(cocos2d::Vec2(row->getContentSize().width / 2, row->getContentSize().height / 2));
  }

  // Keeps only the requests that select an address, in the order they arrived, so a row that
  // reported twice would appear twice.
  std::vector<std::string> chosen() const {
    std::vector<std::string> addresses;
    for (const auto& request : parent.requests) {
      if (request.code == E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SELECT_HISTORY) addresses.push_back(request.address);
    }
    return addresses;
  }

  qztest::TempDir data;
  qztest::RecordingParentView parent;
  cocos2d::Node* screen = nullptr;
  // Null until build() has run; the screen node holds it as a child from then on.
  QZUIHistoryLayer* history = nullptr;
  qztest::TouchDriver finger;
};

TEST_F(QZUIHistoryLayerTest, WithoutStoredAddressesTheListIsNeverShown) {
  ASSERT_NO_FATAL_FAILURE(build({"", "", "", "", ""}));
  EXPECT_TRUE(history->hasNoHistory());
  EXPECT_FALSE(history->isVisible());
  EXPECT_TRUE(rows().empty());
  // With no rows the height is that of the bare frame, 48.
  EXPECT_EQ(history->getContentSize().height, 48.0f);
  finger.tap(cocos2d::Vec2(1000, 700));
  EXPECT_FALSE(history->isVisible());
}

TEST_F(QZUIHistoryLayerTest, StoredAddressesMakeRowsInOrderAndTheListGrowsDownward) {
  ASSERT_NO_FATAL_FAILURE(build({"10.0.0.1", "", "board.example", "", "192.168.7.7"}));
  EXPECT_FALSE(history->hasNoHistory());
  EXPECT_FALSE(history->isVisible());
  EXPECT_EQ(addresses(), (std::vector<std::string>{"10.0.0.1", "board.example", "192.168.7.7"}));
  // Two spacers and three rows.
  EXPECT_EQ(history->getListView()->getItems().size(), 5u);
  // For three rows the height is 48 + 216 = 264 and the bottom edge 730 - 216 = 514, so the top is
  // still 514 + 264 = 778. The list view inside is 8 lower than the layer, at 40 + 216 = 256.
  EXPECT_EQ(history->getContentSize().height, 48 + 3 * kRowHeight);
  EXPECT_EQ(history->getPositionY(), kFrameBottom - 3 * kRowHeight);
  EXPECT_EQ(history->getPositionY() + history->getContentSize().height, kFrameTop);
  EXPECT_EQ(history->getListView()->getContentSize().height, 40 + 3 * kRowHeight);
}

TEST_F(QZUIHistoryLayerTest, ALongAddressShowsItsFirst170BytesUnderTheCoverAndATapSendsItWhole) {
  // 200 bytes, 30 more than a row shows, so this row gets the cover and the ellipsis.
  const std::string longAddress(200, 'a');
  // 169 ASCII bytes, then a two-byte character over the 170th byte.
  const std::string edited = std::string(169, 'b') + "\u00e9tail";
  ASSERT_NO_FATAL_FAILURE(build({longAddress, edited, "10.1.1.1", "", ""}));
  std::vector<QZUIHistoryItemLayer*> shown = rows();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0]->getAddressLabel()->getString(), std::string(170, 'a'));
  ASSERT_NE(shown[0]->getCoverLayer(), nullptr);
  ASSERT_NE(shown[0]->getEllipsisLabel(), nullptr);
  EXPECT_EQ(shown[0]->getEllipsisLabel()->getString(), "...");
  // The 170-byte limit falls inside the two-byte character, which fills bytes 170 and 171. The
  // label drops the whole character and shows 169 bytes, so it never gets half of a UTF-8
  // sequence. The row still keeps the full address.
  EXPECT_EQ(shown[1]->getAddressLabel()->getString(), std::string(169, 'b'));
  EXPECT_EQ(shown[1]->getIpAddress(), edited);
  // An address within the limit gets neither node, so both getters return null and callers have to
  // check.
  EXPECT_EQ(shown[2]->getCoverLayer(), nullptr);
  EXPECT_EQ(shown[2]->getEllipsisLabel(), nullptr);
  // The list starts hidden and would ignore the tap.
  history->setVisible(true);
  finger.tap(middleOf(shown[0]));
  EXPECT_EQ(chosen(), std::vector<std::string>{longAddress});
}

TEST_F(QZUIHistoryLayerTest, ARowIsHighlightedWhilePressedAndChosenOnlyByAReleaseOnIt) {
  ASSERT_NO_FATAL_FAILURE(build({"10.0.0.1", "10.0.0.2", "", "", ""}));
  history->setVisible(true);
  QZUIHistoryItemLayer* row = rows()[1];
  cocos2d::Vec2 middle = middleOf(row);
  finger.press(middle);
  EXPECT_EQ(row->getInnerLayer()->getColor(), kHighlight);
  EXPECT_EQ(row->getAddressLabel()->getTextColor(), kHighlightText);
  // A touch that misses the rows hides the list, so a press that went on past the row would close
  // it before the release could choose anything.
  EXPECT_TRUE(history->isVisible()) << "the row swallows its press";
  finger.release(middle);
  EXPECT_EQ(chosen(), std::vector<std::string>{"10.0.0.2"});
  EXPECT_EQ(row->getInnerLayer()->getColor(), kWhite);
  // Pressed, slid off and released there: nothing chosen, the colours back.
  parent.requests.clear();
  finger.press(middle);
  // The layer's top edge is at 778 and its bottom at 586 with two rows, so 300 above the middle of
  // a row is outside the whole list.
  finger.moveTo(middle + cocos2d::Vec2(0, 300));
  EXPECT_EQ(row->getInnerLayer()->getColor(), kWhite);
  // The highlight follows the finger: sliding back onto the row brings it back within the same
  // touch.
  finger.moveTo(middle);
  EXPECT_EQ(row->getInnerLayer()->getColor(), kHighlight);
  finger.moveTo(middle + cocos2d::Vec2(0, 300));
  finger.release(middle + cocos2d::Vec2(0, 300));
  EXPECT_TRUE(chosen().empty());
  EXPECT_EQ(row->getInnerLayer()->getColor(), kWhite);
}

TEST_F(QZUIHistoryLayerTest, ATouchOffTheRowsClosesTheListAndAHiddenListTakesNoTouch) {
  ASSERT_NO_FATAL_FAILURE(build({"10.0.0.1", "10.0.0.2", "", "", ""}));
  // Taken while the list is still hidden, so the tap below lands exactly where a visible row would
  // have answered.
  cocos2d::Vec2 middle = middleOf(rows()[0]);
  // Hidden: the rows take nothing.
  finger.tap(middle);
  EXPECT_TRUE(chosen().empty());
  EXPECT_EQ(rows()[0]->getInnerLayer()->getColor(), kWhite);
  history->setVisible(true);
  // x 200 is well left of the frame, which starts at 716. Closing this way sends no selection.
  finger.tap(cocos2d::Vec2(200, 200));
  EXPECT_FALSE(history->isVisible());
  EXPECT_TRUE(chosen().empty());
}

}  // namespace
}  // namespace qz_client_ui
