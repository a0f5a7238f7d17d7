// The stroke node's ink on screen: a marker stroke in a real window under the test display.
#include <gtest/gtest.h>

#include "nodes/QZViewState.h"
#include "nodes/StrokeNode.h"
#include "tests/client/standin/BringToCasting.h"
#include "tests/nodes/StrokeNodeFixture.h"
#include "tests/platform/cocos/DisplayHarness.h"

using namespace cocos2d;

namespace {

const Color4B kBackground(0, 0, 0, 255);
const Color4B kMarkerInk(171, 238, 255, 255);

class StrokeNodeDrawTest : public qztest::StrokeNodeFixture {};

// A pixel of the 1024 x 768 window at a design point (design y counts upwards).
qztest::PixelProbe at(float x, float y, const Color4B& expected) {
  return {static_cast<int>(x), 767 - static_cast<int>(y), expected};
}

TEST_F(StrokeNodeDrawTest, AMarkerStrokeDrawsInTheMarkersInkColourAtItsWidth) {
  ASSERT_TRUE(qzstandin::bringToCasting());
  GLViewImpl* view = qztest::openWindow(1024, 768, 1024, 768);
  Scene* scene = Scene::create();
  node_ = StrokeNode::createWithKrtControl();
  ASSERT_NE(node_, nullptr);
  node_->retain();
  scene->addChild(node_);
  Director::getInstance()->runWithScene(scene);

  // At zoom 2 the marker's radius is 22. The stroke is not ended, so its ink stays.
  setPen(1, 1, 2);
  QZViewState::setZoom(2);
  const Vec2 from(300.5f, 400.5f), to(700.5f, 400.5f);
  node_->beginStroke(1, from);
  node_->moveStroke(1, from, to);
  ASSERT_TRUE(qztest::runMainLoopUntil([&] {
    const auto* ink = dynamic_cast<const DrawNode*>(node_->getChildByTag(1));
    return ink != nullptr && segmentCount(ink) == 2;
  }));

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  qztest::expectPixels(*frame,
                       {at(500, 400, kMarkerInk), at(500, 400 + 20, kMarkerInk), at(500, 400 - 20, kMarkerInk),
                        at(500, 400 + 24, kBackground), at(500, 400 - 24, kBackground), at(300 - 20, 400, kMarkerInk),
                        at(300 - 24, 400, kBackground), at(700 + 20, 400, kMarkerInk), at(700 + 24, 400, kBackground)},
                       2);
}

}  // namespace
