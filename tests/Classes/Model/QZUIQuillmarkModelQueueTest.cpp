// The session model's two hand-overs to the main thread: the control unit's UI notifications
// as board events, and the file-sending results as view update 10, raised on other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Model/QZUIQuillmarkModel.h"
#include "client/QZCCUEventUtil.h"
#include "client/QZCCUQZControl.h"
#include "filecomm/FileCommunicatorNodeListener.h"
#include "tests/Classes/Model/ModelFixture.h"

using namespace qz_client_ui;
using qz_client::QZCCUQZControl;
using qz_client::QZCCUUINotifyEvent;

namespace {

// A control unit notification and the board event it must become. E_QZUI_KRT_EVENT_NONE stands for
// no call of the controller.
struct BoardEventCase {
  int notification;
  int event;
};

// Twelve of the seventeen rows reach the controller. The other five, among them the unknown values
// 99 and -1, must be swallowed without holding up those behind them.
constexpr BoardEventCase kBoardEvents[] = {
    {qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS, E_QZUI_KRT_EVENT_CONNECT_OK},
    {qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_CLIENT_INCOMPATIBLE,
     E_QZUI_KRT_EVENT_CONNECT_CLIENT_INCOMPATIBLE},
    {qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_SERVER_INCOMPATIBLE,
     E_QZUI_KRT_EVENT_CONNECT_SERVER_INCOMPATIBLE},
    {qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, E_QZUI_KRT_EVENT_CONNECT_FAIL},
    {qz_client::QZCCU_UI_EVENT_TYPE_AUTH_FAILURE, E_QZUI_KRT_EVENT_AUTHENTICATION_FAIL},
    {qz_client::QZCCU_UI_EVENT_TYPE_INVALID_SESSION, E_QZUI_KRT_EVENT_SESSION_ERROR},
    {qz_client::QZCCU_UI_EVENT_TYPE_MAX_PARTICIPANT, E_QZUI_KRT_EVENT_MAX_PARTICIPANT},
    {qz_client::QZCCU_UI_EVENT_TYPE_SERVER_INCOMPATIBLE, E_QZUI_KRT_EVENT_SERVER_INCOMPATIBLE},
    {qz_client::QZCCU_UI_EVENT_TYPE_CLIENT_INCOMPATIBLE, E_QZUI_KRT_EVENT_CLIENT_INCOMPATIBLE},
    {qz_client::QZCCU_UI_EVENT_TYPE_CAST_FINISHED, E_QZUI_KRT_EVENT_FINISHED},
    {qz_client::QZCCU_UI_EVENT_TYPE_KRT_STATUS_UPDATED, E_QZUI_KRT_EVENT_CONFIG_UPDATED},
    {qz_client::QZCCU_UI_EVENT_TYPE_LFB_TRACE, E_QZUI_KRT_EVENT_NONE},
    {qz_client::QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED, E_QZUI_KRT_EVENT_VIDEO_DELAYED},
    {qz_client::QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR, E_QZUI_KRT_EVENT_NONE},
    {qz_client::QZCCU_UI_EVENT_TYPE_NONE, E_QZUI_KRT_EVENT_NONE},
    {99, E_QZUI_KRT_EVENT_NONE},
    {-1, E_QZUI_KRT_EVENT_NONE},
};

// Raises each notification through the control unit's listener registry, as its thread does.
void raiseOnAnotherThread(const std::vector<int>& types) {
  std::thread raiser([&] {
    for (int type : types) {
      // Lives for one pass of the loop, so the receiver of the pointer cannot keep it for a later
      // frame.
      const QZCCUUINotifyEvent event{type, 0};
      QZCCUQZControl::notifyUIEvent(&event);
    }
  });
  // Joining makes the local captures valid for the thread's whole life and means that everything
  // has been raised when the function returns.
  raiser.join();
}

class QZUIQuillmarkModelQueueTest : public qztest::ModelFixture {};

TEST_F(QZUIQuillmarkModelQueueTest, ABurstOfNotificationsReachesTheControllerOnLaterFramesInOrderAndConverted) {
  std::vector<int> types;
  std::vector<int> expected;
  // Three rounds give 51 notifications and 36 expected events. Repeating the rows puts swallowed
  // ones between delivered ones, not just at the end.
  for (int round = 0; round < 3; ++round) {
    for (const BoardEventCase& c : kBoardEvents) {
      types.push_back(c.notification);
      if (c.event != E_QZUI_KRT_EVENT_NONE) expected.push_back(c.event);
    }
  }
  log_.takeLines();
  raiseOnAnotherThread(types);
  // No frame has run yet, so a call made directly from the raising thread would show here.
  EXPECT_TRUE(controller_.krtEvents.empty());
  ASSERT_TRUE(runFramesUntil([&] { return controller_.krtEvents.size() >= expected.size(); }));
  // One frame more than needed, to catch an event delivered twice.
  runFrame();
  EXPECT_EQ(controller_.krtEvents, expected);
  // Board events go to the controller's event call and not through a view update.
  EXPECT_TRUE(controller_.viewCodes.empty());

  const std::string lines = log_.takeLines();
  const std::string success = "[Internal] Notify from CCU : QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS\n";
  EXPECT_NE(lines.find(success), std::string::npos) << lines;
  // A system error is logged though it is not passed on; the stroke acknowledgement is not even
  // logged.
  EXPECT_NE(lines.find("[Internal] Notify from CCU : QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR\n"), std::string::npos);
  EXPECT_EQ(lines.find("QZCCU_UI_EVENT_TYPE_LFB_TRACE"), std::string::npos) << lines;
}

// Producers and the main loop at once: every event arrives exactly once, in order.
TEST_F(QZUIQuillmarkModelQueueTest, EventsRaisedWhileTheMainLoopRunsArriveOnceEachInOrder) {
  constexpr int kEvents = 400;
  std::atomic<bool> raised{false};
  std::thread raiser([&] {
    for (int i = 0; i < kEvents; ++i) {
      // The two kinds alternate, so a lost, doubled or swapped event breaks the pattern at its
      // index.
      const QZCCUUINotifyEvent event{
          i % 2 == 0 ? qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS : qz_client::QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED,
          0};
      QZCCUQZControl::notifyUIEvent(&event);
    }
    raised.store(true);
  });
  // The vector is filled by the frames this thread runs, so it needs no lock. The flag is shared
  // with the raiser and is therefore atomic.
  const bool arrived = runFramesUntil([&] { return raised.load() && controller_.krtEvents.size() >= kEvents; });
  // Joined before the fatal check: leaving the test with a thread still joinable would end the
  // program.
  raiser.join();
  ASSERT_TRUE(arrived);
  runFrame();
  ASSERT_EQ(controller_.krtEvents.size(), size_t(kEvents));
  for (int i = 0; i < kEvents; ++i) {
    ASSERT_EQ(controller_.krtEvents[i], i % 2 == 0 ? E_QZUI_KRT_EVENT_CONNECT_OK : E_QZUI_KRT_EVENT_VIDEO_DELAYED) << i;
  }
}

TEST_F(QZUIQuillmarkModelQueueTest, AStrokeAcknowledgementPostsADispatchThatCallsNothing) {
  raiseOnAnotherThread({qz_client::QZCCU_UI_EVENT_TYPE_LFB_TRACE});
  // Two frames give a leftover dispatch the chance to run before the controller is checked.
  runFrame();
  runFrame();
  EXPECT_TRUE(controller_.krtEvents.empty());
  // Its own dispatch took it: the next event is not held back behind it.
  raiseOnAnotherThread({qz_client::QZCCU_UI_EVENT_TYPE_CAST_FINISHED});
  // A single frame has to be enough here. If the acknowledgement were still queued, this dispatch
  // would take it instead and the event would be missing.
  runFrame();
  EXPECT_EQ(controller_.krtEvents, std::vector<int>{E_QZUI_KRT_EVENT_FINISHED});
}

// Calls the listener and the dispatch by hand, so that each step of the queue can be checked
// without a frame in between.
TEST_F(QZUIQuillmarkModelQueueTest, OneDispatchTakesOneEventAndAnEmptyQueueGivesNothing) {
  // A null event is logged and queues nothing, as the empty dispatch below confirms.
  model_->onNotifyUIEvent(nullptr);
  EXPECT_NE(log_.takeLines().find("[QZUI] ERROR Classes/Model/QZUIQuillmarkModel.cpp:"), std::string::npos);

  QZUIQuillmarkModel::dispatchEvent();
  EXPECT_TRUE(controller_.krtEvents.empty());
  const QZCCUUINotifyEvent failure{qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, 0};
  const QZCCUUINotifyEvent finished{qz_client::QZCCU_UI_EVENT_TYPE_CAST_FINISHED, 0};
  // Each call queues an event and posts a dispatch for a later frame. The manual dispatches below
  // get to the events first.
  model_->onNotifyUIEvent(&failure);
  model_->onNotifyUIEvent(&finished);
  QZUIQuillmarkModel::dispatchEvent();
  // The older event comes out first and the second one stays queued.
  EXPECT_EQ(controller_.krtEvents, std::vector<int>{E_QZUI_KRT_EVENT_CONNECT_FAIL});
  QZUIQuillmarkModel::dispatchEvent();
  EXPECT_EQ(controller_.krtEvents, (std::vector<int>{E_QZUI_KRT_EVENT_CONNECT_FAIL, E_QZUI_KRT_EVENT_FINISHED}));
  // The two posted dispatches find the queue empty.
  runFrame();
  EXPECT_EQ(controller_.krtEvents.size(), 2u);
}

TEST_F(QZUIQuillmarkModelQueueTest, AnEventWithoutAReceiverIsDroppedWithALogLine) {
  // The model and its registration stay; just the target of the events is gone.
  QZUIQuillmarkModel::setReceiver(nullptr);
  raiseOnAnotherThread({qz_client::QZCCU_UI_EVENT_TYPE_AUTH_FAILURE});
  runFrame();
  EXPECT_NE(log_.takeLines().find("[QZUI] E_QZUI_KRT_EVENT_AUTHENTICATION_FAIL dropped: no receiver"),
            std::string::npos);
  QZUIQuillmarkModel::setReceiver(&controller_);
  raiseOnAnotherThread({qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS});
  runFrame();
  // The authentication failure does not turn up late: it was taken from the queue when it was
  // dropped.
  EXPECT_EQ(controller_.krtEvents, std::vector<int>{E_QZUI_KRT_EVENT_CONNECT_OK});
}

TEST_F(QZUIQuillmarkModelQueueTest, ABurstOfFileResultsBecomesViewUpdatesTenInOrder) {
  // The sender's result code and the value the view must receive. Unlike board events, unknown
  // codes such as 4 and -1 are still delivered, as NONE.
  struct Case {
    int result;
    int viewResult;
  };
  const Case cases[] = {
      {FC_RESULT_SENT, E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_OK},
      {FC_RESULT_FILE_ERROR, E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_READ_ERROR},
      {FC_RESULT_HTTP_ERROR, E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SEND_ERROR},
      {FC_RESULT_TOO_LARGE, E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SIZE_OVER},
      {4, E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_NONE},
      {-1, E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_NONE},
  };
  std::vector<int> expected;
  // Results are raised while the main loop below is already running, so queueing and dispatching
  // overlap. The total is 20 rounds of 6, or 120.
  std::thread worker([&] {
    for (int round = 0; round < 20; ++round) {
      for (const Case& c : cases) model_->notifyFileCommunicatorResult(c.result);
    }
  });
  // Built on this thread after the start, which is fine because the worker does not touch the
  // vector.
  for (int round = 0; round < 20; ++round) {
    for (const Case& c : cases) expected.push_back(c.viewResult);
  }
  const bool arrived = runFramesUntil([&] { return controller_.fileResults.size() >= expected.size(); });
  // The worker must be joined before the fatal check can leave the test.
  worker.join();
  ASSERT_TRUE(arrived);
  runFrame();
  EXPECT_EQ(controller_.fileResults, expected);
  // One view update per result, and no other kind between them.
  EXPECT_EQ(controller_.viewCodes,
            std::vector<int>(expected.size(), E_QZUI_VIEW_PARAM_UPDATE_TYPE_FILE_COMMUNICATION_RESULT));
}

TEST_F(QZUIQuillmarkModelQueueTest, AResultDispatchWithAnEmptyQueueSendsNone) {
  // Differs from dispatchEvent(), which stays silent on an empty queue: here the controller still
  // gets a view update, carrying NONE.
  QZUIQuillmarkModel::dispatchFileCommunicationResult();
  EXPECT_EQ(controller_.viewCodes, std::vector<int>{E_QZUI_VIEW_PARAM_UPDATE_TYPE_FILE_COMMUNICATION_RESULT});
  EXPECT_EQ(controller_.fileResults, std::vector<int>{E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_NONE});
}

}  // namespace
