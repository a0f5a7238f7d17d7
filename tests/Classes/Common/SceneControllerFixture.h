// Test fixture of the scene controller: the real session model and control unit over the
// engine stand-in, recording screens through the screen factory, a wide primary screen (so
// the board frame is 2730 x 1536) and a headless view of 2048 x 1536. The director is stepped
// by the test. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Common/QZUISceneController.h"
#include "Classes/Common/QZUISceneControllerState.h"
#include "cocos2d.h"
#include "tests/Classes/Common/FakeScreenMetrics.h"
#include "tests/Classes/Common/RecordingScreens.h"
#include "tests/client/LogCapture.h"

namespace qztest {

class SceneControllerFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.05f;

  // Everything but the controller's start.
  void SetUp() override;
  // Stops the control unit and waits (bounded) until it is idle.
  void TearDown() override;

  // The controller's start, then one frame so the connect screen runs.
  void start();
  bool request(int requestCode, qz_client_ui::QZUIControlParam* param = nullptr);
  void event(int boardEvent) { controller_->notifyKrtEvent(boardEvent); }
  // Frames of kFrame adding up to `seconds`.
  void step(float seconds);
  // Long enough for any slide to end.
  void settle() { step(0.3f); }
  // Steps the director until `condition` holds; false after 10 s.
  bool runUntil(const std::function<bool()>& condition);

  // A session attempt on the connect screen through the stand-in: request 10 with the
  // engine's answer `httpResult` (200 success, 209 a warning) and the cast started; returns
  // once the board screen runs (200) or the warning was shown (209). False on time-out.
  bool connectWithAnswer(int httpResult);
  // Request 10 with an engine that never answers; returns once the control unit is connecting.
  void startConnecting();

  qz_client_ui::QZUISceneControllerState* state() const { return controller_->getCurrentState(); }
  bool holdsNodes() const;
  bool holdsNoNode() const;
  bool casting() const;
  // True once the control unit runs no session: idle, or never started (bounded wait).
  bool waitForIdle() const;
  cocos2d::Size designSize() const;
  // What the director runs at the next frame: "R <name>" / "L <name>" for a 0.2 s slide of a
  // recording screen, "<name>" without transition, "" when no scene change is on its way.
  std::string nextScene() const;
  std::string runningScene() const;

  LogCapture log_;
  FakeScreenMetrics metrics_{1920, 1080};
  std::unique_ptr<RecordingScreens> screens_;
  std::unique_ptr<qz_client_ui::QZUISceneController> controller_;
};

// `log` has the error line "[QZUI] ERROR Classes/Common/<file>:<line>".
bool hasErrorLineOf(const std::string& log, const std::string& file);

qz_client_ui::QZUISceneControllerState* connectState();
qz_client_ui::QZUISceneControllerState* settingState();
qz_client_ui::QZUISceneControllerState* boardState();

}  // namespace qztest
