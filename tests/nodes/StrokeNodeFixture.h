// Test fixture of the stroke node: the real board-control API and control unit over the engine
// stand-in, the node in a running scene driven frame by frame, and readers for what it sent
// to the board and the ink it holds. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/QZCCUKRTControl.h"
#include "cocos2d.h"
#include "nodes/StrokeNode.h"
#include "tests/client/LogCapture.h"

namespace qztest {

// Screen points of the 2048 x 1536 board window (y upwards) and, in the comments, where they
// land in the board's 1920 x 1080 space at zoom 1: the 16:9 picture fills the width and
// leaves bands of 192 above and below.
const cocos2d::Vec2 kPointA(1024, 768);  // 960,540
const cocos2d::Vec2 kPointB(512, 1056);  // 480,270
const cocos2d::Vec2 kPointC(1536, 480);  // 1440,810
const cocos2d::Vec2 kPointD(256, 1200);  // 240,135

class StrokeNodeFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.1f;

  // Creates the client configuration first, then the board-control API; the view state is
  // reset. The control unit is not brought to casting here.
  void SetUp() override;
  // Takes the node off the scene, gives up the fixture's reference, runs the frames that
  // hand over what is still posted and lets what the node sent reach the engine.
  void TearDown() override;

  void setPen(uint8_t mode, uint8_t color, uint8_t width);
  // The control unit stopped (no cast), as after an earlier test in the same process.
  bool stopCasting();
  // A new stroke node in the running scene (started when none runs), held by the fixture
  // until TearDown or the next call, which takes the earlier node off the scene.
  cocos2d::StrokeNode* addNode();
  void dropNode();
  void runFrames(int count, float dt = kFrame);
  // Frames of 0.05 s adding up to `seconds`.
  void runFor(float seconds);

  // The draw commands that reached the engine since the last call, oldest first, each as
  // "<tool> <event> <x>,<y>[ lfb <id>]"; other commands are given whole. Waits (bounded) for
  // the control unit to hand over everything sent before the call; needs casting.
  std::vector<std::string> takeSent();
  // The node's ink children in order, as "<tag>:<segments>" separated by spaces.
  std::string inkSummary() const;
  // The board acknowledges `strokeId` through the engine stand-in; returns once the node has
  // taken the acknowledgement over on the main thread.
  bool acknowledge(int strokeId);

  static int segmentCount(const cocos2d::DrawNode* ink);
  // The largest distance of a vertex from `centre` along x (a dot's radius), and the colour
  // of the first vertex (premultiplied).
  static float inkRadiusAround(const cocos2d::DrawNode* ink, const cocos2d::Vec2& centre);
  static cocos2d::Color4F inkColor(const cocos2d::DrawNode* ink);

  LogCapture log_;
  qz_client::QZCCUKRTControl* krt_ = nullptr;
  cocos2d::StrokeNode* node_ = nullptr;

 private:
  cocos2d::Scene* scene_ = nullptr;
  size_t sentConsumed_ = 0;
  int flushes_ = 0;
};

// The board's acknowledgement of a stroke: an info command of type lfb, framed as sent.
std::string lfbCommand(int strokeId);

}  // namespace qztest
