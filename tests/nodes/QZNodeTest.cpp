/*
 * Drives a QZNode without opening a window and checks what it computes: which received frames
 * become pictures, how scale and position follow window, aspect, zoom and pan, and how a picture
 * would be uploaded. Frames enter through the node's receive callback and are judged by the
 * picture count of its hand-over. Zoom and pan live in the static QZViewState, which constructing
 * a node resets, so the fixture makes its node before a test sets them. The upload plans come from
 * a picture's sizes, strides and plane pointers alone, so those tests use no node.
 */
#include "nodes/QZNode.h"

#include <gtest/gtest.h>

#include "client/QZCCUClientConfig.h"
#include "tests/nodes/TestStreams.h"
#include "tests/nodes/ViewFixture.h"

using namespace cocos2d;
using qz_client::QZCCUDecodedPicture;

namespace {

class QZNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Like the program, the main thread creates the configuration before the control unit.
    qz_client::QZCCUClientConfig::getInstance();
    node_ = QZNode::create();
    ASSERT_NE(node_, nullptr);
    // By cocos2d convention create() returns an autoreleased object, so the fixture takes a
    // reference of its own, which TearDown gives back.
    node_->retain();
  }
  void TearDown() override {
    // Null when the test body has already released the node; a second release would give back a
    // reference the fixture no longer holds.
    if (node_ != nullptr) node_->release();
  }

  // The frame is built on the unit's own data pointer, and frame and event are locals, so nothing
  // here may be used after the call returns. The tests read pictures() straight afterwards and so
  // rely on the decoding being finished inside the call.
  void receive(const std::vector<uint8_t>& unit, int32_t sequenceNo) {
    const CM_VideoPushData frame = {unit.data(), static_cast<int32_t>(unit.size()), 0, sequenceNo, 0};
    const qz_client::QZCCUVideoFrameEvent event(&frame);
    node_->onVideoFrameReceived(&event);
  }
  int64_t pictures() const { return node_->getPictureHandOver().getPictureCount(); }

  QZNode* node_ = nullptr;
};

TEST_F(QZNodeTest, MadeAndReleasedWithoutAWindowItTouchesNoGl) {
  // Must hold first: with a context present, GL calls would go through and the test would prove
  // nothing.
  ASSERT_FALSE(GLContext::exists());
  // Two units a side match GL's normalized range from -1 to 1, so scale 1 stands for the full
  // window in the layout tests below.
  EXPECT_EQ(node_->getContentSize(), Size(2, 2));
  EXPECT_EQ(node_->getShownSequenceNo(), 0);
  EXPECT_FLOAT_EQ(node_->getRightEdge(), 1.0f);
  node_->release();
  node_ = nullptr;
  // Any GL call without a context would have crashed; the sanitizer build checks for leaks.
}

TEST_F(QZNodeTest, SequenceNumbersZeroAlwaysDecodeARepeatedOtherIsDropped) {
  const qztest::TestStream stream = qztest::encodeFlatStream(160, 96, 6, 0);
  ASSERT_EQ(stream.units.size(), 6u);
  for (int n = 0; n < 3; ++n) receive(stream.units[n], 0);
  EXPECT_EQ(pictures(), 3);

  // The first 7 is decoded and the second dropped, which takes the count from 3 to 4 and not to 5.
  receive(stream.units[3], 7);
  receive(stream.units[4], 7);
  EXPECT_EQ(pictures(), 4);
  // The unit dropped under number 7 is sent again under a new one, so the decoder still gets the
  // stream without a gap.
  receive(stream.units[4], 8);
  EXPECT_EQ(pictures(), 5);

  const std::vector<uint8_t> empty;
  receive(empty, 9);
  receive(stream.units[5], 9);  // 9 was taken by the empty frame
  EXPECT_EQ(pictures(), 5);
}

TEST_F(QZNodeTest, ConstructingANodeResetsTheViewTransform) {
  qztest::useVisibleSize(2048, 1536);
  // Leaves the first node with an offset, a zoom and a pan, so that the values read after the next
  // construction can only come from a reset.
  node_->setLayoutOffsetY(12);
  node_->pinchBegan(1200, 900);
  node_->pinchMoved(3);
  ASSERT_NE(QZViewState::getZoom(), 1.0f);

  QZNode* another = QZNode::create();
  EXPECT_EQ(QZViewState::getZoom(), 1.0f);
  EXPECT_EQ(QZViewState::getPanOffset(), Vec2::ZERO);
  // The full width of 2048 at 16:9 gives a height of 1152, and (1536 - 1152) / 2 leaves 192 below.
  // The first node's vertical offset of 12 does not carry over.
  EXPECT_EQ(another->getDrawRect(), Rect(0, 192, 2048, 1152));
}

// Scale is the picture's size over the window's, times the zoom; position is the pan over half the
// window. For 2048 x 1536 at aspect 2 and zoom 2, the height scale is 2 * 1024 / 1536 = 1.333, and
// a pan of (512, -96) gives (512 / 1024, -96 / 768) = (0.5, -0.125).
TEST_F(QZNodeTest, AdjustLayoutFitsThePictureAndReportsOnlyChanges) {
  struct Case {
    const char* what;
    Size visible;
    float aspect;
    float zoom;
    Vec2 pan;
    bool changed;
    Vec2 scale;
    Vec2 position;
  };
  const float k169 = 16.0f / 9.0f;
  // The order matters: the same node runs through all cases, and `changed` is relative to the
  // layout the case before left behind. Moving or inserting a case can turn its neighbour's
  // expectation round.
  const Case cases[] = {
      {"first layout: the anchor moves to the centre", Size(2048, 1536), k169, 1, Vec2(0, 0), true,
       Vec2(1, 2048 / k169 / 1536), Vec2(0, 0)},
      {"the same again", Size(2048, 1536), k169, 1, Vec2(0, 0), false, Vec2(1, 2048 / k169 / 1536), Vec2(0, 0)},
      {"a window wider than the picture", Size(2048, 1024), k169, 1, Vec2(0, 0), true, Vec2(1024 * k169 / 2048, 1),
       Vec2(0, 0)},
      {"a new aspect at the same zoom and pan", Size(2048, 1024), 4.0f / 3.0f, 1, Vec2(0, 0), true,
       Vec2(1024 * (4.0f / 3.0f) / 2048, 1), Vec2(0, 0)},
      {"narrower again, new aspect, same zoom", Size(2048, 1536), 2.0f, 1, Vec2(0, 0), true,
       Vec2(1, 2048 / 2.0f / 1536), Vec2(0, 0)},
      {"zoomed and panned", Size(2048, 1536), 2.0f, 2, Vec2(512, -96), true, Vec2(2, 2 * 2048 / 2.0f / 1536),
       Vec2(0.5f, -0.125f)},
      {"zoomed and panned, again", Size(2048, 1536), 2.0f, 2, Vec2(512, -96), false, Vec2(2, 2 * 2048 / 2.0f / 1536),
       Vec2(0.5f, -0.125f)},
      {"only the pan moves", Size(2048, 1536), 2.0f, 2, Vec2(0, 96), true, Vec2(2, 2 * 2048 / 2.0f / 1536),
       Vec2(0, 0.125f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qztest::useVisibleSize(c.visible.width, c.visible.height);
    QZViewState::setZoom(c.zoom);
    QZViewState::setPanOffset(c.pan);
    EXPECT_EQ(node_->adjustLayout(c.aspect), c.changed);
    EXPECT_EQ(node_->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(node_->getAnchorPointInPoints(), Vec2::ZERO);
    EXPECT_NEAR(node_->getScaleX(), c.scale.x, 1e-5f);
    EXPECT_NEAR(node_->getScaleY(), c.scale.y, 1e-5f);
    EXPECT_NEAR(node_->getPositionX(), c.position.x, 1e-5f);
    EXPECT_NEAR(node_->getPositionY(), c.position.y, 1e-5f);
  }
}

TEST_F(QZNodeTest, AdjustLayoutWithoutAVisibleSizeOrAspectChangesNothing) {
  EXPECT_FALSE(node_->adjustLayout(16.0f / 9.0f));  // no view
  qztest::useVisibleSize(2048, 1536);
  // The window is known from here on, so the aspect alone makes these two calls return false.
  EXPECT_FALSE(node_->adjustLayout(0.0f));
  EXPECT_FALSE(node_->adjustLayout(-1.0f));
  EXPECT_EQ(node_->getScaleX(), 1.0f);
}

// The content is 2 x 2 with its origin in the middle, so the anchor in points is (anchor - 0.5) *
// 2: (0, 1) becomes (-1, 1), and the centre becomes zero.
TEST_F(QZNodeTest, AnchorPointsAreMeasuredFromTheContentsCentre) {
  node_->setAnchorPoint(Vec2(0, 1));
  EXPECT_EQ(node_->getAnchorPoint(), Vec2(0, 1));
  EXPECT_EQ(node_->getAnchorPointInPoints(), Vec2(-1, 1));
  node_->setAnchorPoint(Vec2(0.5f, 0.5f));
  EXPECT_EQ(node_->getAnchorPointInPoints(), Vec2::ZERO);
}

// Describes a picture without pixels: all three planes point at one static byte, which outlives
// the call. It suits code that looks only at pointers, sizes and strides; reading rows from it
// would run past that byte.
QZCCUDecodedPicture picture(int width, int height, int yStride, int uvStride) {
  static uint8_t plane[1];
  QZCCUDecodedPicture p;
  p.y = p.u = p.v = plane;
  p.width = width;
  p.height = height;
  p.yStride = yStride;
  p.uvStride = uvStride;
  return p;
}

// With a chroma stride of half the luma stride, textures are as wide as the strides, row lengths
// stay 0 and the right edge cuts off the padding: 1984 / 2 = 992, edge 1920 / 1984 = 0.968.
// Otherwise textures have the picture's size and the strides become row lengths, as with 1024
// against 992. Odd sizes round chroma up: 321 x 191 gives 161 x 96.
TEST(QZNodeUploadPlanTest, StrideWideRowsWhenTheChromaStrideIsHalfTheLumaStrideElsePlaneByPlane) {
  struct Case {
    const char* what;
    QZCCUDecodedPicture picture;
    QZNode::UploadPlan plan;
  };
  const Case cases[] = {
      {"1080p, Y stride 1984", picture(1920, 1080, 1984, 992), {true, 1984, 1080, 992, 540, 0, 0, 1920.0f / 1984.0f}},
      {"no padding", picture(1280, 720, 1280, 640), {true, 1280, 720, 640, 360, 0, 0, 1.0f}},
      {"a chroma stride of its own", picture(1920, 1080, 1984, 1024), {true, 1920, 1080, 960, 540, 1984, 1024, 1.0f}},
      {"odd sizes, own strides", picture(321, 191, 352, 192), {true, 321, 191, 161, 96, 352, 192, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QZNode::UploadPlan plan = QZNode::planUpload(c.picture);
    EXPECT_TRUE(plan.drawable);
    EXPECT_EQ(plan.yWidth, c.plan.yWidth);
    EXPECT_EQ(plan.yHeight, c.plan.yHeight);
    EXPECT_EQ(plan.uvWidth, c.plan.uvWidth);
    EXPECT_EQ(plan.uvHeight, c.plan.uvHeight);
    EXPECT_EQ(plan.yRowLength, c.plan.yRowLength);
    EXPECT_EQ(plan.uvRowLength, c.plan.uvRowLength);
    EXPECT_FLOAT_EQ(plan.rightEdge, c.plan.rightEdge);
  }
}

// The strides of the too wide picture fit its width, and the last case has an ordinary 320 x 192
// size, so each of the two limits is tested apart from the rules on short strides.
TEST(QZNodeUploadPlanTest, PicturesThatCannotBeShownAreRefused) {
  QZCCUDecodedPicture missingPlane = picture(320, 192, 320, 160);
  missingPlane.v = nullptr;
  const std::pair<const char*, QZCCUDecodedPicture> cases[] = {
      {"no picture at all", QZCCUDecodedPicture()},
      {"a missing plane", missingPlane},
      {"no width", picture(0, 192, 320, 160)},
      {"a negative height", picture(320, -2, 320, 160)},
      {"a luma stride below the width", picture(320, 192, 318, 160)},
      {"a chroma stride below half the width", picture(320, 192, 320, 159)},
      {"wider than any board picture", picture(8192, 192, 8192, 4096)},
      {"a stride past the limit", picture(320, 192, 16384, 8192)},
  };
  for (const auto& [what, p] : cases) {
    EXPECT_FALSE(QZNode::planUpload(p).drawable) << what;
  }
}

}  // namespace
