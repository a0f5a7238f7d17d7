// The settings screen on a running scene, driven by taps and keys as a user drives it: its
// list, the upload-quality box, leaving, and the licence list and text where licence display
// is offered.
#include "Classes/View/QZUISettingScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUICheckBox.h"
#include "Classes/View/QZUICopyright.h"
#include "Classes/View/QZUIIndividualLicenseLayer.h"
#include "Classes/View/QZUIIndividualSettingLayer.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUILicenseButtonLayer.h"
#include "Classes/View/QZUIListView.h"
#include "Classes/View/QZUIMenuItemLayer.h"
#include "Classes/View/QZUISettingLayer.h"
#include "Classes/View/QZUISettingTitleLayer.h"
#include "Classes/View/QZUIVersionInformationLayer.h"
#include "client/QZCCUClientConfig.h"
#include "cocos2d.h"
#include "tests/Classes/View/LicenceFixture.h"
#include "tests/Classes/View/ViewRequestRecorder.h"
#include "tests/client/LogCapture.h"
#include "tests/nodes/ViewFixture.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/cocos/TouchDriver.h"

namespace qz_client_ui {
namespace {

using cocos2d::Vec2;

// Touch points are window points of the 2048 x 1536 view: design units from the top-left.
// The list starts 134 below the top; rows are 174 high, separators 2.
const Vec2 kBackButton(66, 66);
// The middle of the 84 x 84 box whose top-left corner is at (1915, 179): 1915 + 42 and 179 + 42.
const Vec2 kCheckBox(1957, 221);
// The middle of the third settings row: 134 + 2 * 176 + 87 = 573.
const Vec2 kLicenseRow(1000, 573);
// A row and its separator take 174 + 2 = 176, and 87 is half a row. Index 1 gives 134 + 176 + 87 =
// 397. The index counts licences, whereas row() also counts the separators between them.
Vec2 licenseListRow(int index) { return Vec2(1000, 134 + 176 * index + 87); }
// Three rows with their separators end at 134 + 3 * 176 = 662, so this point is in the empty part
// of the list.
const Vec2 kBelowTheRows(1000, 1300);
const cocos2d::Color3B kRowGrey(0x4C, 0x4C, 0x4C);
const cocos2d::Color3B kPressedGrey(108, 108, 108);

// Tests call open() themselves instead of having SetUp do it, because the stored setting and the
// licence files have to be in place before the screen is built.
class QZUISettingSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    // At this visible size one window point equals one design unit, which the touch constants
    // above rely on.
    qztest::useVisibleSize(2048, 1536);
    scene_ = qztest::startRunningScene();
  }

  // Null when the screen could not be created, so tests assert on the result before using the
  // helpers below, which go through screen_ unchecked. The scene holds the screen; screen_ is a
  // plain pointer to it.
  QZUISettingScene* open() {
    screen_ = QZUISettingScene::create(&controller_);
    if (screen_ != nullptr) scene_->addChild(screen_);
    return screen_;
  }
  // Removing the screen can destroy it, so the pointer is cleared at once. This lets one test open
  // several screens in turn.
  void close() {
    screen_->removeFromParent();
    screen_ = nullptr;
  }
  QZUISettingLayer* layer() const { return screen_->getSettingLayer(); }
  QZUIListView* list() const { return layer()->getListView(); }
  // Separators are list items too, so this is twice the number of visible rows in the settings and
  // in the licence list.
  size_t rowCount() const { return list()->getItems().size(); }
  // The node the list shows in row `index` (each sits in a row layout of its own).
  cocos2d::Node* row(size_t index) const { return list()->getItem(static_cast<ssize_t>(index))->getChildren().at(0); }
  // Gives null when the row holds another kind of node, which lets tests check what a row is as
  // well as reach into it.
  template <class Row>
  Row* rowAs(size_t index) const {
    return dynamic_cast<Row*>(row(index));
  }
  // Separators are told apart by their tag, not by their type.
  bool isSeparator(size_t index) const { return row(index)->getTag() == 186; }

  // Runs ten frames of a tenth of the time each, so that delays pass gradually as on a running
  // screen. step(0.2f) is ten frames of 0.02 s.
  static void step(float seconds) {
    for (int i = 0; i < 10; ++i) cocos2d::Director::getInstance()->mainLoop(seconds / 10);
  }
  // Sends the press alone, straight to the event dispatcher; no key release follows.
  static void pressKey(cocos2d::EventKeyboard::KeyCode key) {
    cocos2d::EventKeyboard event(key, true);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
  }
  // A tap and the time its row waits before it acts.
  void tapRow(const Vec2& at) {
    touch_.tap(at);
    // 0.2 s is longer than the 0.15 s a row waits after the release, so the row has acted when
    // this returns.
    step(0.2f);
  }
  // The two titles exclude each other and the footer goes with the settings title. Pass false for
  // the licence list as well as for the licence text.
  void expectTitles(bool settings) const {
    EXPECT_EQ(layer()->getSettingTitle()->isVisible(), settings);
    EXPECT_EQ(layer()->getLicenseTitle()->isVisible(), !settings);
    EXPECT_EQ(layer()->getFooterLabel()->isVisible(), settings);
  }

  qztest::LogCapture log_;
  qztest::ViewRequestRecorder controller_;
  qztest::TouchDriver touch_;
  cocos2d::Scene* scene_ = nullptr;
  QZUISettingScene* screen_ = nullptr;
};

TEST_F(QZUISettingSceneTest, ThisPlatformListsQualityVersionAndASeparatorAfterEach) {
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(screen_->getSceneType(), 3);
  EXPECT_EQ(screen_->getNetworkLimitTime(), 0);
  // The 5000-high layer's top edge at the top of the visible area.
  EXPECT_EQ(layer()->getPosition(), Vec2(0, 1536 - 5000));
  EXPECT_EQ(layer()->getState(), QZUISettingLayer::kSettings);
  // Two rows, each followed by a separator. No licence fixture is set up here, so there is no
  // licence row.
  ASSERT_EQ(rowCount(), 4u);
  EXPECT_NE(rowAs<QZUIIndividualSettingLayer>(0), nullptr);
  EXPECT_TRUE(isSeparator(1));
  ASSERT_NE(rowAs<QZUIVersionInformationLayer>(2), nullptr);
  EXPECT_EQ(rowAs<QZUIVersionInformationLayer>(2)->getVersionLabel()->getString(), "1.3.2");
  EXPECT_TRUE(isSeparator(3));
  expectTitles(true);
  EXPECT_EQ(layer()->getFooterLabel()->getString(), "Copyright (C) Mardo. All rights reserved.");
  // The footer near the foot of the visible area, over the list's empty part.
  EXPECT_EQ(layer()->convertToWorldSpace(layer()->getFooterLabel()->getPosition()), Vec2(622, 94));
}

TEST_F(QZUISettingSceneTest, CreateSceneHandsOutTheScreensControllerFace) {
  QZUIScene* face = nullptr;
  // The call gives two results: the scene that holds the screen, and through the last argument the
  // face a controller talks to.
  cocos2d::Scene* holder = QZUISettingScene::createScene(&controller_, &face);
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->getChildrenCount(), 1);
  auto* screen = dynamic_cast<QZUISettingScene*>(holder->getChildren().at(0));
  ASSERT_NE(screen, nullptr);
  // The cast compares both as the base type, which holds even where the base part lies at another
  // address than the whole object.
  EXPECT_EQ(face, static_cast<QZUIScene*>(screen));
  EXPECT_EQ(face->getSceneType(), 3);
}

TEST_F(QZUISettingSceneTest, TheBoxStartsSelectedOnlyForAStoredOn) {
  const struct {
    const char* stored;
    bool selected;
  } cases[] = {{"ON", true}, {"", false}, {"on", false}, {"OFF", false}};
  // Just the exact text "ON" selects the box; lower case and an empty value count as off. The
  // value is stored before open() because the box takes its state while the screen is being built.
  for (const auto& c : cases) {
    qz_client::QZCCUClientConfig::getInstance()->setValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, c.stored);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(rowAs<QZUIIndividualSettingLayer>(0)->getCheckBox()->isSelected(), c.selected) << '"' << c.stored << '"';
    close();
  }
  // Showing a stored state must not look like a tap, so opening sends nothing, even when the box
  // starts selected.
  EXPECT_TRUE(controller_.requests.empty());
}

TEST_F(QZUISettingSceneTest, TappingTheBoxSendsOnThenOffToTheController) {
  // Starting from off fixes the order of the values: the first tap sends "ON" and the second
  // "OFF".
  qz_client::QZCCUClientConfig::getInstance()->setValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, "OFF");
  ASSERT_NE(open(), nullptr);
  touch_.tap(kCheckBox);
  touch_.tap(kCheckBox);
  ASSERT_EQ(controller_.requests, (std::vector<int>{23, 23}));
  ASSERT_EQ(controller_.settings.size(), 2u);
  // Both taps name the same setting, key 26; the value alone differs.
  EXPECT_EQ(controller_.settings[0].key, 26);
  EXPECT_EQ(controller_.settings[0].value, "ON");
  EXPECT_EQ(controller_.settings[1].key, 26);
  EXPECT_EQ(controller_.settings[1].value, "OFF");
  EXPECT_FALSE(rowAs<QZUIIndividualSettingLayer>(0)->getCheckBox()->isSelected());
}

TEST_F(QZUISettingSceneTest, BackAndEscapeLeaveAs17AndOnlyTheButtonLogs) {
  ASSERT_NE(open(), nullptr);
  // Discards what opening the screen logged, so the search below sees the lines that the key press
  // caused.
  log_.takeLines();
  pressKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
  EXPECT_EQ(controller_.requests, (std::vector<int>{17}));
  EXPECT_EQ(log_.takeLines().find("Back Button Pressed"), std::string::npos);

  // Tab must do nothing: after it and the tap on the button there is one new 17, not two.
  pressKey(cocos2d::EventKeyboard::KeyCode::KEY_TAB);
  touch_.tap(kBackButton);
  EXPECT_EQ(controller_.requests, (std::vector<int>{17, 17}));
  // Leaving carries no parameter.
  EXPECT_EQ(controller_.withParameter, (std::vector<bool>{false, false}));
  EXPECT_NE(log_.takeLines().find("[QZUI_USER] Back Button Pressed"), std::string::npos);

  // When the controller refuses, the screen reports it as an error in the log.
  controller_.answer = false;
  pressKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
  EXPECT_NE(log_.takeLines().find("[QZUI] ERROR Classes/View/QZUISettingScene.cpp:"), std::string::npos);
}

TEST_F(QZUISettingSceneTest, RequestsAndQueriesFromTheScreensViews) {
  ASSERT_NE(open(), nullptr);
  // 23 reaches the controller as the setting it is, or as nothing.
  QZUIControlParamDisplayLicense notASetting;
  // The wrong kind of parameter does not stop the request. It goes on without a parameter, and the
  // controller's true comes back.
  EXPECT_TRUE(screen_->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_SETTING, &notASetting));
  EXPECT_EQ(controller_.withParameter, (std::vector<bool>{false}));
  controller_.answer = false;
  QZUIControlParamSetting setting;
  // The controller's refusal is passed back to the view that asked.
  EXPECT_FALSE(screen_->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_SETTING, &setting));
  EXPECT_EQ(controller_.withParameter, (std::vector<bool>{false, true}));
  // 18 needs its own parameter; other requests are kept and answered true.
  EXPECT_FALSE(screen_->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_DISPLAY_LICENSE, &setting));
  // The rejected request must leave the screen in the state it was in.
  EXPECT_EQ(layer()->getState(), QZUISettingLayer::kSettings);
  EXPECT_TRUE(screen_->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START, nullptr));
  // Still the two settings requests from above: neither the rejected 18 nor the start request got
  // as far as the controller.
  EXPECT_EQ(controller_.requests, (std::vector<int>{23, 23}));
  // Queries go to the controller.
  EXPECT_FALSE(screen_->notifyGetQZUI(E_QZUI_CONTROL_PARAM_GET_TYPE_OPERATION_STATE, nullptr));
  // The query is recorded, and its false result is the controller's answer set above.
  EXPECT_EQ(controller_.queries, (std::vector<int>{3}));
}

// With the licence fixture in place the settings offer a licence row. Tests add their files first
// and then call open(); without files the row is still there and leads to an empty list.
class QZUISettingSceneLicenceTest : public QZUISettingSceneTest {
 protected:
  void SetUp() override {
    QZUISettingSceneTest::SetUp();
    licences_ = std::make_unique<qztest::LicenceFixture>();
  }
  void TearDown() override { licences_.reset(); }
  std::unique_ptr<qztest::LicenceFixture> licences_;
};

TEST_F(QZUISettingSceneLicenceTest, RowListLicenceAndBackThroughTheStates) {
  licences_->add("LICENSE_zlib.txt", "zlib licence text");
  licences_->add("LICENSE_libpng.txt", "libpng licence text");
  ASSERT_NE(open(), nullptr);
  // Quality, version and licences, each followed by its separator.
  ASSERT_EQ(rowCount(), 6u);
  ASSERT_NE(rowAs<QZUILicenseButtonLayer>(4), nullptr);
  EXPECT_TRUE(isSeparator(5));

  // The row answers 0.15 s after the release.
  touch_.tap(kLicenseRow);
  // 0.1 s after the release the row is still waiting; the next step brings the total to 0.2 s,
  // past its 0.15 s.
  step(0.1f);
  EXPECT_EQ(layer()->getState(), QZUISettingLayer::kSettings);
  step(0.1f);
  ASSERT_EQ(layer()->getState(), QZUISettingLayer::kLicenseList);
  EXPECT_EQ(licences_->manager.askedFolders, (std::vector<std::string>{"licences"}));
  ASSERT_EQ(rowCount(), 4u);
  // The name shown is the file name without "LICENSE_" and ".txt". The rows keep the order in
  // which the files were added, not the alphabetical one.
  EXPECT_EQ(rowAs<QZUIMenuItemLayer>(0)->getNameLabel()->getString(), "zlib");
  EXPECT_TRUE(isSeparator(1));
  EXPECT_EQ(rowAs<QZUIMenuItemLayer>(2)->getNameLabel()->getString(), "libpng");
  EXPECT_TRUE(isSeparator(3));
  expectTitles(false);

  // A second request for the list changes nothing.
  cocos2d::Node* firstRow = row(0);
  EXPECT_TRUE(screen_->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_LICENSE, nullptr));
  // The same node in row 0 and a single folder query show that the list was not built again;
  // rebuilding would have replaced the rows.
  EXPECT_EQ(row(0), firstRow);
  EXPECT_EQ(licences_->manager.askedFolders.size(), 1u);

  // Licence 1 on the screen is list item 2, because item 1 is the separator.
  tapRow(licenseListRow(1));
  ASSERT_EQ(layer()->getState(), QZUISettingLayer::kLicenseText);
  EXPECT_EQ(layer()->getLicenseFile(), "LICENSE_libpng.txt");
  // The text is one item with no separator after it.
  ASSERT_EQ(rowCount(), 1u);
  auto* text = rowAs<QZUIIndividualLicenseLayer>(0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getCopyright()->getTitleLabel()->getString(), "libpng");
  ASSERT_EQ(text->getCopyright()->getTextLabels().size(), 1u);
  EXPECT_EQ(text->getCopyright()->getTextLabels()[0]->getString(), "libpng licence text");
  expectTitles(false);

  // Inside the licence states the button goes back one state instead of asking to leave the
  // screen.
  touch_.tap(kBackButton);
  EXPECT_EQ(layer()->getState(), QZUISettingLayer::kLicenseList);
  EXPECT_EQ(rowCount(), 4u);
  expectTitles(false);
  pressKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
  EXPECT_EQ(layer()->getState(), QZUISettingLayer::kSettings);
  // Back in the settings, all six items are there again.
  EXPECT_EQ(rowCount(), 6u);
  expectTitles(true);

  // Escape steps back the same way from the text.
  tapRow(kLicenseRow);
  tapRow(licenseListRow(0));
  EXPECT_EQ(layer()->getLicenseFile(), "LICENSE_zlib.txt");
  pressKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
  EXPECT_EQ(layer()->getState(), QZUISettingLayer::kLicenseList);
  touch_.tap(kBackButton);
  EXPECT_EQ(layer()->getState(), QZUISettingLayer::kSettings);
  // Moving between the states is the screen's own business: neither the rows nor the steps back
  // sent the controller anything, unlike the 17 sent when leaving from the settings.
  EXPECT_TRUE(controller_.requests.empty());
}

TEST_F(QZUISettingSceneLicenceTest, ARowActsOnlyOnAReleaseThatNeverLeftIt) {
  licences_->add("LICENSE_zlib.txt", "zlib licence text");
  ASSERT_NE(open(), nullptr);
  const struct {
    int state;
    Vec2 row;
    int next;
  } cases[] = {{QZUISettingLayer::kSettings, kLicenseRow, QZUISettingLayer::kLicenseList},
               {QZUISettingLayer::kLicenseList, licenseListRow(0), QZUISettingLayer::kLicenseText}};
  // The cases share one screen and must run in this order: the plain tap that ends the first opens
  // the list in which the second begins.
  for (const auto& c : cases) {
    ASSERT_EQ(layer()->getState(), c.state);
    // Item 4 is the licence row, after two rows and two separators; in the list, item 0 is the
    // first licence. The node is looked up anew for each case because a change of state replaces
    // the rows.
    auto* pressed = dynamic_cast<cocos2d::LayerColor*>(row(c.state == QZUISettingLayer::kSettings ? 4 : 0));
    ASSERT_NE(pressed, nullptr);
    touch_.press(c.row);
    EXPECT_EQ(pressed->getColor(), kPressedGrey);
    // Leaving the row gives up the press for good: the colour goes back at once, and returning
    // with the same touch does not bring it back.
    touch_.moveTo(kBelowTheRows);
    EXPECT_EQ(pressed->getColor(), kRowGrey);
    touch_.moveTo(c.row);
    EXPECT_EQ(pressed->getColor(), kRowGrey);
    touch_.release(c.row);
    // Twice the row's 0.15 s wait, so an action that was merely delayed would have shown by now.
    step(0.3f);
    EXPECT_EQ(layer()->getState(), c.state);
    // A plain tap acts.
    tapRow(c.row);
    EXPECT_EQ(layer()->getState(), c.next);
  }
}

TEST_F(QZUISettingSceneLicenceTest, AnEmptyLicenceListShowsNoRowsUnderTheLicenceTitle) {
  ASSERT_NE(open(), nullptr);
  tapRow(kLicenseRow);
  EXPECT_EQ(layer()->getState(), QZUISettingLayer::kLicenseList);
  // With no licences there is not even a separator, yet the state and the title still change.
  EXPECT_EQ(rowCount(), 0u);
  expectTitles(false);
}

}  // namespace
}  // namespace qz_client_ui
