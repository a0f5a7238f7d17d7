/*
 * Plays a client against a running BoardSim and checks the picture it streams by decoding it. The
 * fixture opens an upload connection for draw and page commands and a download connection for
 * frames and the board's own commands. readUntil() is the common loop: it reads download payloads,
 * decodes frames, collects command texts and stops when a test's condition holds. Drawing is
 * recognised by the luma at the centre of the picture, which is high on blank paper and low under
 * black strokes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/ReferenceH264Decoder.h"
#include "tests/tools/board-sim/TestPeer.h"
#include "tools/board-sim/BoardBehaviour.h"
#include "tools/board-sim/BoardSim.h"

namespace boardsim {
namespace {

using simtest::Bytes;
using simtest::TestPeer;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Answers the luma at a point of each decoded picture.
class Decoder {
 public:
  // -1 when the unit gave no picture.
  int lumaAt(const Bytes& unit, int x, int y) {
    qztest::DecodedPicture picture;
    if (!decoder_.decode(unit.data(), unit.size(), picture)) return -1;
    // Updated only by a decoded picture, so both sizes stay 0 until the first one.
    width_ = picture.width;
    height_ = picture.height;
    return picture.luma(x, y);
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  qztest::ReferenceH264Decoder decoder_;
  int width_ = 0;
  int height_ = 0;
};

struct Payload {
  uint16_t type = 0;
  Bytes bytes;
};

// A payload starts with a 2-byte type and a 4-byte length, both big-endian. The length includes
// these 6 bytes, so 6 is taken off before the rest is read. If the head does not arrive in time,
// the result is empty, which readUntil() takes as the end.
Payload readPayload(TestPeer& peer) {
  Payload read;
  read.bytes = peer.readExactly(6, 5000);
  if (read.bytes.size() != 6) return {};
  read.type = static_cast<uint16_t>(read.bytes[0] << 8 | read.bytes[1]);
  const Bytes rest = peer.readExactly(simtest::be32(read.bytes.data() + 2) - 6, 5000);
  read.bytes.insert(read.bytes.end(), rest.begin(), rest.end());
  return read;
}

// The text starts at byte 28, counted from the start of the payload with its 6-byte head.
std::string commandText(const Payload& payload) { return std::string(payload.bytes.begin() + 28, payload.bytes.end()); }

std::string drawText(const char* event, int x, int y, int lfbId) {
  return commandEnvelope(
      "{\"version\":\"1.2\",\"header\":{\"command\":\"draw\",\"type\":\"pen\",\"from_id\":\"dev\"},\"body\":{\"color\":"
      "\"#FF000000\",\"width\":10,\"lfb_id\":" +
      std::to_string(lfbId) + ",\"event\":\"" + event + "\",\"point\":[" + std::to_string(x) + "," + std::to_string(y) +
      "]}}");
}

class LivePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.runSeconds = 60;
    config_.livePicture.enabled = true;
    config_.board.enabled = true;
    config_.video = {300000, 15, kWidth, kHeight};
    sim_ = std::make_unique<BoardSim>(config_);
    std::string error;
    ASSERT_TRUE(sim_->start(error)) << error;
    // The upload connection (type 2) is opened before the download connection (type 1). Each must
    // receive its 16-byte response before the test goes on.
    for (auto [peer, type] : {std::pair<TestPeer*, uint8_t>{&upload_, 2}, {&download_, 1}}) {
      ASSERT_TRUE(peer->connectTo("127.0.0.2", sim_->enginePort()));
      ASSERT_TRUE(peer->sendBytes(simtest::requestHeader(type, type, 30, config_.castId, config_.sessionId, 0)));
      ASSERT_EQ(peer->readExactly(16).size(), 16u);
    }
  }

  // Reads download payloads, decoding frames, until `done` holds or `limit` payloads have passed.
  bool readUntil(const std::function<bool(const Payload&, int centreLuma)>& done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      const Payload payload = readPayload(download_);
      if (payload.bytes.empty()) return false;
      int luma = -1;
      // Each frame is decoded, even if the condition ignores it, because later H.264 frames may
      // build on earlier ones. The encoded unit begins at byte 36.
      if (payload.type == 0x0101)
        luma = decoder_.lumaAt(Bytes(payload.bytes.begin() + 36, payload.bytes.end()), kWidth / 2, kHeight / 2);
      // Stored before the condition is called, so the condition already sees the newest command.
      // The list also survives from one readUntil() call to the next.
      if (payload.type == 0x0902) commands_.push_back(commandText(payload));
      if (done(payload, luma)) return true;
    }
    return false;
  }

  BoardSimConfig config_;
  std::unique_ptr<BoardSim> sim_;
  TestPeer upload_;
  TestPeer download_;
  Decoder decoder_;
  std::vector<std::string> commands_;
};

TEST_F(LivePictureTest, CastStartsWithTheBoardStateAndAnIdrOfThePaper) {
  bool idrFirst = false;
  int luma = -1;
  ASSERT_TRUE(readUntil([&](const Payload& payload, int centre) {
    if (payload.type != 0x0101) return false;
    idrFirst = payload.bytes[29] == 1;
    luma = centre;
    return true;
  }));
  EXPECT_TRUE(idrFirst);
  EXPECT_EQ(decoder_.width(), kWidth);
  EXPECT_EQ(decoder_.height(), kHeight);
  // 235 is the nominal white of limited-range video; the tolerance of 12 leaves room for encoding
  // loss.
  EXPECT_NEAR(luma, 235, 12) << "the paper is white";
  ASSERT_TRUE(readUntil([&](const Payload&, int) { return commands_.size() >= 2; }));
  EXPECT_NE(commands_[0].find("\"type\":\"operation_condition\""), std::string::npos) << commands_[0];
  EXPECT_NE(commands_[1].find("\"type\":\"display_input\""), std::string::npos) << commands_[1];
}

TEST_F(LivePictureTest, DrawnStrokesShowInLaterFramesAndAreAcknowledged) {
  // Waiting for a bright centre first makes sure that the dark centre later on comes from the
  // strokes.
  ASSERT_TRUE(readUntil([](const Payload& payload, int luma) { return payload.type == 0x0101 && luma > 200; }));
  // A band of close strokes across the middle of the board: a flat black region.
  int id = 0;
  // Strokes 10 wide at steps of 5 overlap, so no paper shows between them. From 480 to 600 this
  // makes 25 strokes, with ids 1 to 25.
  for (int y = 480; y <= 600; y += 5) {
    ++id;
    upload_.sendBytes(simtest::concat({simtest::extensionCommand(drawText("down", 300, y, id)),
                                       simtest::extensionCommand(drawText("up", 1600, y, id))}));
  }
  ASSERT_TRUE(readUntil([](const Payload& payload, int luma) {
    return payload.type == 0x0101 && luma >= 0 && luma < 60;
  })) << "the band shows in the picture";
  // The closing brace in the search text makes the id match as a whole: "2}" is not found in
  // "25}". The acknowledgement may already have been collected while waiting for the dark picture.
  ASSERT_TRUE(readUntil([&](const Payload&, int) {
    for (const std::string& text : commands_)
      if (text.find("\"lfb_id\":" + std::to_string(id) + "}") != std::string::npos) return true;
    return false;
  })) << "the last stroke is acknowledged";
  // The board records an acknowledgement once it has been sent, so the record may trail the read.
  ASSERT_TRUE(sim_->waitForEvents("board-lfb", static_cast<size_t>(id)));
  // 25 records for 50 draw points: by default the board acknowledges each stroke once, not each
  // point.
  EXPECT_EQ(sim_->countEvents("board-lfb"), static_cast<size_t>(id));
}

TEST_F(LivePictureTest, PageTurnShowsAFreshPage) {
  for (int y = 500; y <= 580; y += 5) {
    upload_.sendBytes(simtest::extensionCommand(drawText("down", 0, y, 0)));
    upload_.sendBytes(simtest::extensionCommand(drawText("up", 1919, y, 0)));
  }
  ASSERT_TRUE(
      readUntil([](const Payload& payload, int luma) { return payload.type == 0x0101 && luma >= 0 && luma < 60; }));
  upload_.sendBytes(simtest::extensionCommand(commandEnvelope("{\"header\":{\"command\":\"page\",\"type\":\"add\"}}")));
  // The page number is read only after the event, since the command is handled on the simulator's
  // side at its own pace.
  ASSERT_TRUE(sim_->waitForEvents("board-page", 1));
  EXPECT_EQ(sim_->canvas()->pageNumber(), 2);
  // Frames of the old page may still be waiting in the connection; the loop reads past them until
  // the centre is bright again.
  ASSERT_TRUE(readUntil([](const Payload& payload, int luma) { return payload.type == 0x0101 && luma > 200; }));
}

}  // namespace
}  // namespace boardsim
