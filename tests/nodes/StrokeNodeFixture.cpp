#include "tests/nodes/StrokeNodeFixture.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "client/QZCCUClientConfig.h"
#include "client/QZCCUQZControl.h"
#include "client/QZJsonParse.h"
#include "nodes/QZViewState.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/support/TestSupport.h"

namespace qztest {

namespace {

constexpr std::chrono::milliseconds kHandOverLimit(10000);
constexpr int kVerticesPerSegment = 18;

// Reads the vertices a DrawNode keeps for its segments.
struct InkVertices : cocos2d::DrawNode {
  static const std::vector<cocos2d::V2F_C4F_T2F>& of(const cocos2d::DrawNode* ink) {
    // Naming the protected member through the derived class makes it accessible, yet the pointer's
    // type belongs to DrawNode, so it works on a plain DrawNode without a cast. The reference is
    // valid only as long as `ink` lives.
    return ink->*(&InkVertices::_vertices);
  }
};

std::string summarize(const std::string& command) {
  const size_t json = command.find("\r\n\r\n");
  rapidjson::Document document;
  // The JSON starts four characters on, past the blank line. Text without one, such as
  // takeSent()'s marker, is returned whole.
  if (json == std::string::npos || !qz::parseJson(command.data() + json + 4, command.size() - json - 4, &document) ||
      !document.IsObject() || !document.HasMember("header") || !document.HasMember("body")) {
    return command;
  }
  const rapidjson::Value& header = document["header"];
  const rapidjson::Value& body = document["body"];
  if (!header.HasMember("command") || std::string(header["command"].GetString()) != "draw") return command;
  // From here a draw command must have a string type and event and a point of two integers; only
  // `lfb_id` may be absent, as it is for the eraser.
  const rapidjson::Value& point = body["point"];
  std::string text = std::string(header["type"].GetString()) + " " + body["event"].GetString() + " " +
                     std::to_string(point[0].GetInt()) + "," + std::to_string(point[1].GetInt());
  if (body.HasMember("lfb_id")) text += " lfb " + std::to_string(body["lfb_id"].GetInt());
  return text;
}

}  // namespace

std::string lfbCommand(int strokeId) {
  const std::string json = R"({"version":"1.2","header":{"command":"info","type":"lfb","from_id":"board"},)"
                           R"("body":{"lfb_id":)" +
                           std::to_string(strokeId) + "}}";
  // The length covers the JSON alone, without the headers: 96 bytes for stroke 7, 97 for stroke
  // 12.
  return "Content-Length: " + std::to_string(json.size()) + "\r\nContent-Type: application/json\r\n\r\n" + json;
}

void StrokeNodeFixture::SetUp() {
  qz_client::QZCCUClientConfig::getInstance()->setValue("QZ_DEVICE_ID", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
  krt_ = qz_client::QZCCUKRTControl::getInstance();
  cocos2d::QZViewState::reset();
  // The list may still hold an earlier test's commands; reading starts after them.
  sentConsumed_ = qzstandin::sentCommands().size();
}

void StrokeNodeFixture::TearDown() {
  dropNode();
  runFrames(2);
  // Without a connection the marker might not arrive and the wait would run to its limit.
  if (krt_->isConnected()) takeSent();
}

void StrokeNodeFixture::dropNode() {
  if (node_ == nullptr) return;
  node_->removeFromParentAndCleanup(true);
  // Balances the retain() in addNode(). A test that sets `node_` to null itself takes over this
  // release.
  node_->release();
  node_ = nullptr;
}

void StrokeNodeFixture::setPen(uint8_t mode, uint8_t color, uint8_t width) {
  krt_->setMode(mode);
  krt_->setPenColor(color);
  krt_->setPenWidth(width);
}

bool StrokeNodeFixture::stopCasting() {
  if (!krt_->isConnected()) return true;
  qz_client::QZCCUQZControl::getInstance()->stop();
  return waitUntil([this] { return !krt_->isConnected(); }, kHandOverLimit);
}

cocos2d::StrokeNode* StrokeNodeFixture::addNode() {
  if (scene_ == nullptr) scene_ = cocos2d::Director::getInstance()->getRunningScene();
  if (scene_ == nullptr) scene_ = startRunningScene();
  dropNode();
  node_ = cocos2d::StrokeNode::createWithKrtControl();
  if (node_ == nullptr) return nullptr;
  node_->retain();
  scene_->addChild(node_);
  return node_;
}

void StrokeNodeFixture::runFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) cocos2d::Director::getInstance()->mainLoop(dt);
}

// Rounded because the float quotient can fall just short of a whole number, and truncating would
// lose a frame: 1.95 s is 39 frames.
void StrokeNodeFixture::runFor(float seconds) { runFrames(static_cast<int>(std::lround(seconds / 0.05f)), 0.05f); }

// The control unit sends in queue order, so once a marker sent now has reached the engine,
// so has everything queued before it.
std::vector<std::string> StrokeNodeFixture::takeSent() {
  // Numbering restarts with each test's fixture, so the same text may already be in the list; the
  // search therefore begins at `sentConsumed_`.
  const std::string marker = "stroke node test marker " + std::to_string(++flushes_);
  qz_client::QZCCUQZControl::getInstance()->sendExtCommand(marker.c_str());
  std::vector<std::string> sent;
  const bool arrived = waitUntil(
      [&] {
        sent = qzstandin::sentCommands();
        return std::find(sent.begin() + std::min(sentConsumed_, sent.size()), sent.end(), marker) != sent.end();
      },
      kHandOverLimit);
  if (!arrived) return {"(the marker never reached the engine)"};
  const auto markerAt = std::find(sent.begin() + sentConsumed_, sent.end(), marker);
  std::vector<std::string> summaries;
  for (auto command = sent.begin() + sentConsumed_; command != markerAt; ++command) {
    summaries.push_back(summarize(*command));
  }
  // Steps past the marker too: with 5 consumed and the marker at index 7, two commands are
  // returned and the next call starts at 8.
  sentConsumed_ = static_cast<size_t>(markerAt - sent.begin()) + 1;
  return summaries;
}

std::string StrokeNodeFixture::inkSummary() const {
  std::string summary;
  for (const cocos2d::Node* child : node_->getChildren()) {
    const auto* ink = dynamic_cast<const cocos2d::DrawNode*>(child);
    if (ink == nullptr) continue;
    if (!summary.empty()) summary += ' ';
    summary += std::to_string(ink->getTag()) + ":" + std::to_string(segmentCount(ink));
  }
  return summary;
}

bool StrokeNodeFixture::acknowledge(int strokeId) {
  // Read before the command goes in, because a rise in running actions is the sign that the node
  // has handled it.
  const ssize_t actionsBefore = node_->getNumberOfRunningActions();
  qzstandin::receiveCommand(lfbCommand(strokeId));
  return waitUntil(
      [&] {
        // Zero-length frames run what was posted without using up any of the ink's removal delay,
        // however long the wait takes.
        runFrames(1, 0.0f);
        return node_->getNumberOfRunningActions() > actionsBefore;
      },
      kHandOverLimit);
}

int StrokeNodeFixture::segmentCount(const cocos2d::DrawNode* ink) {
  // Two segments are 36 vertices; ink without vertices gives 0.
  return static_cast<int>(InkVertices::of(ink).size()) / kVerticesPerSegment;
}

float StrokeNodeFixture::inkRadiusAround(const cocos2d::DrawNode* ink, const cocos2d::Vec2& centre) {
  float radius = 0.0f;
  for (const cocos2d::V2F_C4F_T2F& vertex : InkVertices::of(ink)) {
    // Only x counts, so this is a radius just for a dot: vertices from 1002 to 1046 around 1024
    // give 22. Empty ink gives 0.
    radius = std::max(radius, std::fabs(vertex.position.x - centre.x));
  }
  return radius;
}

cocos2d::Color4F StrokeNodeFixture::inkColor(const cocos2d::DrawNode* ink) {
  const auto& vertices = InkVertices::of(ink);
  return vertices.empty() ? cocos2d::Color4F() : vertices.front().color;
}

}  // namespace qztest
