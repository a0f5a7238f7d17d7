// Requests and queries climbing the chain of parent views, and the error lines of widgets
// that cannot be built.
#include "Classes/View/QZUIViewCommon.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUILabelButton.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIMenu.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUISprite.h"
#include "cocos2d.h"
#include "tests/client/LogCapture.h"

namespace qz_client_ui {
namespace {

// A view that records what reaches it and handles it or passes it on.
class RecordingView : public QZUIViewCommon {
 public:
  // With `handles` true the view ends the climb; with false it only leaves its mark and lets the
  // base class carry the call on to `parent`.
  RecordingView(QZUIViewCommon* parent, bool handles) : QZUIViewCommon(parent), handles_(handles) {}
  void relayQZUI(int code, void*) override { relayed.push_back(code); }
  bool notifyQZUI(int code, QZUIControlParam* param) override {
    requests.push_back(code);
    lastParam = param;
    // The code is recorded before this decision, so a view that passes a request on still shows up
    // in the trail. The short circuit keeps a handling view from calling the base class, which is
    // why the views above it record nothing.
    return handles_ || QZUIViewCommon::notifyQZUI(code, param);
  }
  bool notifyGetQZUI(int code, QZUIControlParam* param) override {
    queries.push_back(code);
    return handles_ || QZUIViewCommon::notifyGetQZUI(code, param);
  }
  std::vector<int> relayed, requests, queries;
  QZUIControlParam* lastParam = nullptr;

 private:
  bool handles_;
};

class QZUIViewCommonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    frame_ = cocos2d::Node::create();
    frame_->setContentSize(cocos2d::Size(2048, 1536));
    // `create` hands back an autoreleased node. The fixture takes its own reference so that the
    // node outlives any draining of the autorelease pool, and `TearDown` gives it back.
    frame_->retain();
  }
  void TearDown() override { frame_->release(); }
  cocos2d::Node* frame_ = nullptr;
};

// The chain of parent views runs from the button's label through the button, the menu and `panel`
// to `screen`, with `controller` on top. `screen` and `controller` would both answer true, so an
// empty `controller` proves that the climb stops at the first view that handles the request.
TEST_F(QZUIViewCommonTest, ARequestClimbsToTheFirstViewThatHandlesIt) {
  RecordingView controller(nullptr, true);
  RecordingView screen(&controller, true);
  RecordingView panel(&screen, false);
  QZUIMenu* menu = QZUIMenu::create(17, frame_, &panel);
  ASSERT_NE(menu, nullptr);
  // The menu is passed twice because it plays two parts: the node the button is laid out in, and
  // the parent view its requests climb to.
  QZUILabelButton* connect = QZUILabelButton::create(16, menu, menu);
  ASSERT_NE(connect, nullptr);
  QZUIControlParamIPAddress address;

  // Starting at the innermost label makes the request cross the button and the menu as well.
  // `panel` records 8 and passes it on, `screen` records 8 and answers true, and that answer comes
  // back down to this call.
  EXPECT_TRUE(connect->getEnabledLabel()->notifyQZUI(8, &address));
  EXPECT_EQ(panel.requests, std::vector<int>{8});
  EXPECT_EQ(screen.requests, std::vector<int>{8});
  // Comparing addresses shows that the very object of the sender travels up, so a view that fills
  // in a parameter fills in the sender's own.
  EXPECT_EQ(screen.lastParam, &address);
  EXPECT_TRUE(controller.requests.empty());

  EXPECT_TRUE(connect->notifyGetQZUI(1, &address));
  EXPECT_EQ(screen.queries, std::vector<int>{1});
  EXPECT_TRUE(controller.queries.empty());

  // A label button passes notifications on; other widgets keep them.
  connect->relayQZUI(3, nullptr);
  menu->relayQZUI(4, nullptr);
  EXPECT_TRUE(panel.relayed.empty());
  connect->getEnabledLabel()->relayQZUI(5, nullptr);
  // Calling through the base type checks that the virtual call behaves like the direct ones on the
  // button above: nothing gets past the menu to `panel`.
  QZUIViewCommon* item = connect;
  item->relayQZUI(6, nullptr);
  EXPECT_TRUE(panel.relayed.empty());
}

// A null parent view is the end of the chain: requests and queries that nobody handled come back
// as false.
TEST_F(QZUIViewCommonTest, AWidgetWithoutParentViewAnswersFalse) {
  QZUILabel* label = QZUILabel::create(2, nullptr);
  ASSERT_NE(label, nullptr);
  QZUIControlParamConfig config;
  EXPECT_FALSE(label->notifyQZUI(0, &config));
  EXPECT_FALSE(label->notifyGetQZUI(0, &config));
  // `relayQZUI` returns nothing, so this call and the one on the button below are checked only by
  // coming back without a crash.
  label->relayQZUI(0, nullptr);
  QZUILabelButton* connect = QZUILabelButton::create(16, frame_, nullptr);
  ASSERT_NE(connect, nullptr);
  connect->relayQZUI(0, nullptr);
}

// One row per factory. The three names are pieces of the expected log lines, and `create` returns
// the common base `Ref*` so that factories of different widget types fit one signature; those that
// need no parent node ignore the argument.
struct MissingTagCase {
  const char* factory;
  const char* getter;
  const char* file;
  std::function<cocos2d::Ref*(cocos2d::Node*)> create;
};

// Tag 202 lies just above 201, the last tag that the languages test walks through, and each getter
// is expected to report it as missing.
TEST_F(QZUIViewCommonTest, AMissingTagGivesNullAfterTheLookupsLineAndTheFactorysLine) {
  const MissingTagCase cases[] = {
      {"QZUILayerColor::create", "getColorFrameParam", "QZUILayerColor.cpp",
       [](cocos2d::Node* parent) { return QZUILayerColor::create(202, parent, nullptr); }},
      {"QZUIMenu::create", "getMenuParam", "QZUIMenu.cpp",
       [](cocos2d::Node* parent) { return QZUIMenu::create(202, parent, nullptr); }},
      {"QZUIMenuItemImage::create", "getButtonParam", "QZUIMenuItemImage.cpp",
       [](cocos2d::Node* parent) { return QZUIMenuItemImage::create(202, parent, nullptr); }},
      {"QZUILabelButton::create", "getLabelButtonParam", "QZUILabelButton.cpp",
       [](cocos2d::Node* parent) { return QZUILabelButton::create(202, parent, nullptr); }},
      {"QZUILabel::create", "getLabelParam", "QZUILabel.cpp",
       [](cocos2d::Node*) { return QZUILabel::create(202, nullptr); }},
      {"QZUILabel::createWithDimension", "getLabelParam", "QZUILabel.cpp",
       [](cocos2d::Node*) { return QZUILabel::createWithDimension(202, nullptr); }},
      {"QZUISprite::create", "getImageParam", "QZUISprite.cpp",
       [](cocos2d::Node* parent) { return QZUISprite::create(202, parent, nullptr); }},
  };
  qztest::LogCapture log;
  for (const MissingTagCase& c : cases) {
    EXPECT_EQ(c.create(frame_), nullptr) << c.factory;
    const std::string lines = log.takeLines();
    // For the menu row the text looked for is "[QZUI] ERROR
    // qz_client_ui::QZUIDesignParam::getMenuParam :: tag = 202", found anywhere in the captured
    // lines.
    EXPECT_NE(lines.find(std::string("[QZUI] ERROR qz_client_ui::QZUIDesignParam::") + c.getter + " :: tag = 202"),
              std::string::npos)
        << c.factory << ":\n"
        << lines;
    // Source line numbers are matched as any digits, so edits to the widget sources do not break
    // the test. The colon straight after the function name keeps a line of `createWithDimension`
    // from passing for one of `create`.
    const std::regex factoryLine(std::string("qz_client_ui::") + c.factory +
                                 ":[0-9]+ - \\[QZUI\\] ERROR Classes/View/" + c.file + ":[0-9]+\n");
    EXPECT_TRUE(std::regex_search(lines, factoryLine)) << c.factory << ":\n" << lines;
  }
}

}  // namespace
}  // namespace qz_client_ui
