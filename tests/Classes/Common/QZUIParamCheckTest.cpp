/*
 * Checks the cast that receivers of UI parameters use: it returns the object when its real class
 * fits the requested one, and otherwise returns null and logs the caller's function, file and
 * line. The tests send parameters through base pointers and compare both the result and the log
 * file. Each test has its own data folder, and log lines are waited for because they may reach the
 * file after the call returns.
 */
#include "Classes/Common/QZUIParamCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIQZControlParam.h"
#include "Classes/Common/QZUIViewParam.h"
#include "client/QZLogger.h"
#include "tests/support/TestSupport.h"

using namespace qz_client_ui;

namespace {

class QZUIParamCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must be chosen before the logger opens, since logText reads the log from below
    // it.
    qztest::useDataFolder(dataFolder_.path());
    QZLogger::getInstance()->open();
  }

  std::string logText() const { return qztest::readFile(dataFolder_.path() + "/Mardo/KRTClient/log.txt"); }

  bool logged(const std::string& needle) const {
    return qztest::waitUntil([&] { return logText().find(needle) != std::string::npos; });
  }

  // Logs a marker and waits for it, so that every earlier line has been written.
  std::string logUpToMarker() const {
    // Needed to prove that something was not logged: an absent line could otherwise just be late.
    // Once the marker is in the file, the lines logged before it are there too.
    QZLogger::getInstance()->log(QZ_LOG_ERROR, "marker");
    EXPECT_TRUE(logged("marker"));
    return logText();
  }

  static std::string errorLine(int line) {
    return "[QZUI] ERROR " + std::string(__FILE__) + ":" + std::to_string(line);
  }

  qztest::TempDir dataFolder_;
};

constexpr char kFunction[] = "qz_client_ui::QZUIParamCheckTest::receiver";

TEST_F(QZUIParamCheckTest, RefusesEveryParameterOfAnotherClassWithTheCallersFileAndLine) {
  QZUIControlParamPenWidth width;
  QZUIControlParamFrameActionPinch pinch;
  QZUIControlParamTopMenu topMenu;

  // The cast must stay on the line directly below, as the expected log text is built from this
  // number. The same holds for the other line constants in these tests.
  const int wrongClassLine = __LINE__ + 1;
  EXPECT_EQ(QZUI_PARAM_CAST(QZUIControlParamPenColor, &width, kFunction), nullptr);
  const int siblingLine = __LINE__ + 1;
  EXPECT_EQ(QZUI_PARAM_CAST(QZUIControlParamFrameActionPan, &pinch, kFunction), nullptr);
  // The object really is a plain QZUIControlParamTopMenu, so it has no position to hand out and
  // the downcast is refused.
  const int baseLine = __LINE__ + 1;
  EXPECT_EQ(QZUI_PARAM_CAST(QZUIControlParamTopMenuWithPosition, &topMenu, kFunction), nullptr);
  // Null is refused and logged like a wrong class; the static_cast only gives the macro a typed
  // pointer.
  const int nullLine = __LINE__ + 1;
  EXPECT_EQ(QZUI_PARAM_CAST(QZUIControlParamDrawRect, static_cast<QZUIControlParam*>(nullptr), kFunction), nullptr);

  for (int line : {wrongClassLine, siblingLine, baseLine, nullLine}) {
    // The line number is expected twice, once after the function name and once after the file
    // path.
    EXPECT_TRUE(logged(std::string(kFunction) + ":" + std::to_string(line) + " - " + errorLine(line))) << line;
  }
}

TEST_F(QZUIParamCheckTest, PinchFrameActionPassesBothStepsAndAPanFailsTheSecond) {
  QZUIControlParamFrameActionPinch pinch;
  pinch.scale = 1.2f;
  QZUIControlParam* sent = &pinch;

  QZUIControlParamFrameAction* action = QZUI_PARAM_CAST(QZUIControlParamFrameAction, sent, kFunction);
  ASSERT_NE(action, nullptr);
  // A new pinch already carries its own action value; the test has set only the scale.
  EXPECT_EQ(action->action, E_QZUI_FRAME_ACTION_PINCH);
  QZUIControlParamFrameActionPinch* asPinch = QZUI_PARAM_CAST(QZUIControlParamFrameActionPinch, action, kFunction);
  ASSERT_NE(asPinch, nullptr);
  EXPECT_FLOAT_EQ(asPinch->scale, 1.2f);

  // A pinch whose action says pan: the first step passes, the cast the action names fails.
  pinch.action = E_QZUI_FRAME_ACTION_PAN;
  // This step looks at the class alone, so the changed action value does not matter yet.
  action = QZUI_PARAM_CAST(QZUIControlParamFrameAction, sent, kFunction);
  ASSERT_NE(action, nullptr);
  const int panLine = __LINE__ + 1;
  EXPECT_EQ(QZUI_PARAM_CAST(QZUIControlParamFrameActionPan, action, kFunction), nullptr);
  EXPECT_TRUE(logged(errorLine(panLine)));
}

TEST_F(QZUIParamCheckTest, DerivedTopMenuParameterPassesWhereItsBaseIsExpected) {
  QZUIControlParamTopMenuWithPosition upload;
  upload.item = E_QZUI_TOP_MENU_IMAGE_UPLOAD;
  upload.position = cocos2d::Vec2(100.0f, 40.0f);
  QZUIControlParam* sent = &upload;

  QZUIControlParamTopMenu* item = QZUI_PARAM_CAST(QZUIControlParamTopMenu, sent, kFunction);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->item, E_QZUI_TOP_MENU_IMAGE_UPLOAD);
  QZUIControlParamTopMenuWithPosition* withPosition =
      QZUI_PARAM_CAST(QZUIControlParamTopMenuWithPosition, item, kFunction);
  ASSERT_NE(withPosition, nullptr);
  EXPECT_FLOAT_EQ(withPosition->position.x, 100.0f);
  EXPECT_EQ(logUpToMarker().find("[QZUI] ERROR"), std::string::npos);
}

TEST_F(QZUIParamCheckTest, ViewAndToolSelectionParametersAreCheckedTheSameWay) {
  QZUIViewParamTopMenu topMenu;
  QZUIViewParam* view = &topMenu;
  // Comparing addresses shows that the cast hands back the same object, not a copy.
  EXPECT_EQ(QZUI_PARAM_CAST(QZUIViewParamTopMenu, view, kFunction), &topMenu);
  const int viewLine = __LINE__ + 1;
  EXPECT_EQ(QZUI_PARAM_CAST(QZUIViewParamBottomMenu, view, kFunction), nullptr);

  QZUIQZControlParamBottomMenu bottom;
  QZUIQZControlParam* selection = &bottom;
  EXPECT_EQ(QZUI_PARAM_CAST(QZUIQZControlParamBottomMenu, selection, kFunction), &bottom);
  EXPECT_TRUE(logged(errorLine(viewLine)));
}

TEST_F(QZUIParamCheckTest, LogErrorWritesTheFailedStepsLine) {
  const int line = __LINE__ + 1;
  QZUI_LOG_ERROR(kFunction);
  EXPECT_TRUE(logged(errorLine(line)));
}

}  // namespace
