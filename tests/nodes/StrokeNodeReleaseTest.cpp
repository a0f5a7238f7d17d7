// Releasing the stroke node while its work is in flight: events posted to it, delayed sends,
// and the board's acknowledgements arriving on the engine stand-in's event thread. Run under
// the sanitizers: nothing may touch the node once it is gone, and nothing may leak.
#include <gtest/gtest.h>

#include <atomic>

#include "client/QZCCUQZControl.h"
#include "nodes/StrokeNode.h"
#include "tests/client/standin/BringToCasting.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/nodes/StrokeNodeFixture.h"
#include "tests/nodes/ViewFixture.h"
#include "tests/support/TestSupport.h"

using namespace cocos2d;

namespace {

// Counts the stroke acknowledgements the control unit raises. Registered after the node, so
// once it has seen one, the node's slot has had it too.
class AcknowledgementCounter {
 public:
  AcknowledgementCounter() {
    listener_.onNotifyUIEvent = [this](const qz_client::QZCCUUINotifyEvent* event) {
      if (event->type == qz_client::QZCCU_UI_EVENT_TYPE_LFB_TRACE) ++count_;
    };
    qz_client::QZCCUQZControl::addListener(&listener_);
  }
  ~AcknowledgementCounter() { qz_client::QZCCUQZControl::removeListener(&listener_); }
  int count() const { return count_.load(); }

 private:
  qz_client::QZCCUListener listener_;
  std::atomic<int> count_{0};
};

class StrokeNodeReleaseTest : public qztest::StrokeNodeFixture {
 protected:
  void SetUp() override {
    StrokeNodeFixture::SetUp();
    qztest::useVisibleSize(2048, 1536);
  }
};

TEST_F(StrokeNodeReleaseTest, ReleasedWithPostsDelayedSendsAndAcknowledgementsInFlight) {
  struct Case {
    const char* what;
    bool postPending;  // a request posted but not yet handled when the node is released
  };
  const Case cases[] = {{"gone at once", false}, {"kept until its posted request has run", true}};
  const int kAcknowledgements = 200;
  ASSERT_TRUE(qzstandin::bringToCasting());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(addNode(), nullptr);
    AcknowledgementCounter counter;
    setPen(1, 1, 2);
    node_->beginStroke(1, qztest::kPointA);
    runFrames(1);
    node_->moveStroke(1, qztest::kPointA, qztest::kPointB);
    runFrames(1);
    ASSERT_TRUE(acknowledge(1));  // a 2 s removal in flight beside the delayed sends
    if (c.postPending) node_->beginStroke(2, qztest::kPointC);
    Node* ink = node_->getChildByTag(1);
    ASSERT_NE(ink, nullptr);
    ink->retain();

    for (int i = 0; i < kAcknowledgements; ++i) qzstandin::receiveCommand(qztest::lfbCommand(i % 3));
    ASSERT_TRUE(qztest::waitUntil([&] { return counter.count() > 1; }));
    StrokeNode* node = node_;
    node_ = nullptr;
    node->removeFromParentAndCleanup(true);
    node->release();
    EXPECT_EQ(ink->getParent() == nullptr, !c.postPending) << "the node is gone once nothing holds it";

    // The acknowledgements still coming hand over to a node that is gone; they are dropped.
    EXPECT_TRUE(qztest::waitUntil([&] {
      runFrames(1);
      return counter.count() == kAcknowledgements + 1;
    }));
    runFrames(3);
    EXPECT_EQ(ink->getParent(), nullptr);
    ink->release();
  }
}

}  // namespace
