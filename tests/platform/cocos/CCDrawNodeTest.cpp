/*
 * Draws segments into a real 400 by 300 window, captures the frame and probes single pixels for
 * ink or background. The first test derives its probes from the geometry of each segment, two
 * pixels either side of the outline; the second uses hand-picked points to check joining, blending
 * and clearing. Probes are given in design coordinates and turned into frame pixels by atDesign.
 */
#include "platform/cocos/CCDrawNode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DisplayHarness.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);

// The pixel whose centre is nearest to a design point (design y counts up from the bottom of
// the 300-high window).
qztest::PixelProbe atDesign(float x, float y, const Color4B& expected) {
  // Frame rows count down from the top, so design y 100.5 becomes row 299 - 100 = 199.
  return {static_cast<int>(std::floor(x)), 299 - static_cast<int>(std::floor(y)), expected};
}

struct Segment {
  Vec2 from, to;
  float radius;
};

// Probes 2 pixels inside and outside the outline: along the ends' axis, on the diagonals of
// each end disc (where a square end would still be ink), and across the body.
std::vector<qztest::PixelProbe> outlineProbes(const Segment& segment) {
  // A dot has no direction to normalise, so the x axis stands in and the probes below still ring
  // the disc.
  Vec2 direction = segment.from == segment.to ? Vec2(1, 0) : (segment.to - segment.from).getNormalized();
  Vec2 normal(-direction.y, direction.x);
  float inside = segment.radius - 2.0f, outside = segment.radius + 2.0f;
  std::vector<qztest::PixelProbe> probes;
  for (const auto& [end, outward] : {std::pair{segment.from, -direction}, std::pair{segment.to, direction}}) {
    for (float side : {-1.0f, 1.0f}) {
      Vec2 diagonal = (outward + normal * side).getNormalized();
      Vec2 in = end + diagonal * inside, out = end + diagonal * outside;
      probes.push_back(atDesign(in.x, in.y, kRed));
      probes.push_back(atDesign(out.x, out.y, kBlack));
      // This lies (radius - 2) * 1.414 from the end, which is outside the disc only for radii
      // above about 6.8: for radius 11 it is 12.7 away. A thinner segment would fail here even if
      // drawn correctly.
      Vec2 squareCorner = end + (outward + normal * side) * (segment.radius - 2.0f);
      probes.push_back(atDesign(squareCorner.x, squareCorner.y, kBlack));
    }
    Vec2 in = end + outward * inside, out = end + outward * outside;
    probes.push_back(atDesign(in.x, in.y, kRed));
    probes.push_back(atDesign(out.x, out.y, kBlack));
  }
  Vec2 middle = (segment.from + segment.to) / 2.0f;
  for (float side : {-1.0f, 1.0f}) {
    Vec2 in = middle + normal * (inside * side), out = middle + normal * (outside * side);
    probes.push_back(atDesign(in.x, in.y, kRed));
    probes.push_back(atDesign(out.x, out.y, kBlack));
  }
  return probes;
}

}  // namespace

TEST(CCDrawNodeTest, ASegmentHasRoundEndsOfItsRadius) {
  // A level stroke, a slanting one and a dot, far enough apart that the outside probes of one do
  // not land on another.
  const Segment segments[] = {{Vec2(100.5f, 150.5f), Vec2(300.5f, 150.5f), 20.0f},
                              {Vec2(30.5f, 20.5f), Vec2(130.5f, 100.5f), 11.0f},
                              {Vec2(330.5f, 250.5f), Vec2(330.5f, 250.5f), 15.0f}};
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Scene* scene = Scene::create();
  DrawNode* ink = DrawNode::create();
  ASSERT_NE(ink, nullptr);
  for (const Segment& segment : segments) ink->drawSegment(segment.from, segment.to, segment.radius, Color4F::RED);
  scene->addChild(ink);
  Director::getInstance()->runWithScene(scene);

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  for (const Segment& segment : segments) qztest::expectPixels(*frame, outlineProbes(segment), 1);
}

TEST(CCDrawNodeTest, InkIsBlendedWithPremultipliedAlphaAndClearedOnRequest) {
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Scene* scene = Scene::create();
  DrawNode* ink = DrawNode::create();
  // Shifts the ink 50 to the right, so the stroke from 0 to 300 appears at 50 to 350 and the probe
  // at 345.5 is near its end.
  ink->setPosition(50, 0);
  // A stroke of many short pieces, as a pen draws it.
  for (int x = 0; x < 300; x += 2) {
    ink->drawSegment(Vec2(static_cast<float>(x), 100.5f), Vec2(static_cast<float>(x + 2), 100.5f), 5.0f, Color4F::RED);
  }
  // Half-transparent green over black gives 0.5 * 255, about 128; multiplying by alpha twice would
  // give about 64.
  ink->drawSegment(Vec2(0, 200.5f), Vec2(100, 200.5f), 5.0f, Color4F(0.0f, 1.0f, 0.0f, 0.5f));
  // Radius 0 must leave no ink: the probe at 53.5 is 3.5 along this segment.
  ink->drawSegment(Vec2(0, 250), Vec2(10, 250), 0.0f, Color4F::RED);
  scene->addChild(ink);
  Director::getInstance()->runWithScene(scene);

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  qztest::expectPixels(*frame,
                       {atDesign(50.5f, 100.5f, kRed), atDesign(200.5f, 102.5f, kRed), atDesign(345.5f, 100.5f, kRed),
                        atDesign(200.5f, 108.5f, kBlack), atDesign(100.5f, 200.5f, Color4B(0, 128, 0, 255)),
                        atDesign(53.5f, 250.5f, kBlack)},
                       2);

  ink->clear();
  frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  qztest::expectPixels(*frame, {atDesign(200.5f, 100.5f, kBlack), atDesign(100.5f, 200.5f, kBlack)});
}
