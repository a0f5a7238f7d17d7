// The simulator and the client's engine are written apart from each other; here each side reads
// what the other builds, so that a layout mistake on either side shows.
#include <gtest/gtest.h>

#include <cstring>

#include "client_common/cm_qztpconv.h"
#include "tools/board-sim/QztpWire.h"

namespace boardsim {
namespace {

// Both ids are 32 characters long and fill their wire fields completely. No zero byte follows them
// there, so a reader that relies on a terminator instead of the field width would run on into the
// next field.
const char kCast[] = "ca57000000000000000000000000c001";
const char kConnect[] = "5e55104d0000000000000000c0ffee01";

class WireCrossCheckTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no conversion call runs after a
  // failed initialisation.
  void SetUp() override { ASSERT_EQ(cm_qztpconv_initialize(), 0); }
  void TearDown() override { cm_qztpconv_finalize(); }

  static CM_QztpRequestHeaderInfo headerInfo(uint32_t requestId, uint8_t type, uint16_t lifeTime) {
    CM_QztpRequestHeaderInfo info{};
    info.requestId = requestId;
    info.connectionType = type;
    info.socketLifeTime = lifeTime;
    std::strcpy(info.castId, kCast);
    std::strcpy(info.connectId, kConnect);
    return info;
  }

  // The client's builder gives a packet as a first part and an optional data part, which may be
  // null. Joined in this order they are the bytes as they would go over the connection.
  static Bytes packetBytes(const CM_QZTPPacket& packet) {
    Bytes out(packet.first, packet.first + packet.firstLength);
    if (packet.data) out.insert(out.end(), packet.data, packet.data + packet.dataLength);
    return out;
  }

  // The record is returned by value but may hold pointers into the payload, as the extension
  // command's does. Keep the payload alive for as long as such a field is used.
  static CM_QZTPParsedPayload clientParse(const Bytes& payload) {
    CM_QZTPParsedPayload parsed{};
    EXPECT_EQ(cm_qztpconv_parse(payload.data(), static_cast<uint32_t>(payload.size()), &parsed), 0);
    return parsed;
  }
};

TEST_F(WireCrossCheckTest, ClientRequestsAreReadByTheEngine) {
  for (uint16_t type : {CM_QZTP_TIME_SYNC_REQUEST, CM_QZTP_INIT_PARAM_REQUEST}) {
    const CM_QztpRequestHeaderInfo info = headerInfo(8, CM_QZTP_CONNECTION_NORMAL, 0);
    // The payload's request id is 7 while the header's is 8, so a reader or builder that mixes up
    // the two places is caught.
    const CM_QZTPRequestIdSource source{7};
    const CM_QZTPBuildRequest request{type, &source};
    CM_QZTPPacket packet{};
    ASSERT_EQ(cm_qztpconv_buildRequest(&info, &request, &packet), 0);
    const Bytes bytes = packetBytes(packet);
    RequestHeader header;
    std::string fault;
    ASSERT_TRUE(parseRequestHeader(bytes.data(), header, fault)) << fault;
    EXPECT_EQ(header.requestId, 8u);
    EXPECT_EQ(header.type, kNormal);
    EXPECT_EQ(header.castId, kCast);
    EXPECT_EQ(header.connectId, kConnect);
    // The header's payload length must count everything after the header, which here is the
    // request and the terminate payload behind it. The two next calls below take them out in that
    // order.
    ASSERT_EQ(bytes.size(), kRequestHeaderSize + header.payloadLength);
    PayloadAssembler assembler(1024);
    assembler.feed(bytes.data() + kRequestHeaderSize, header.payloadLength);
    Payload payload;
    ASSERT_EQ(assembler.next(payload, fault), 1);
    EXPECT_EQ(payload.dataType, type);
    EXPECT_EQ(getU32(payload.bytes.data() + 6), 7u);
    ASSERT_EQ(assembler.next(payload, fault), 1);
    EXPECT_EQ(payload.dataType, kTypeTerminate);
  }
}

// A streaming header is built on its own, with no payload, so its payload length must be 0.
// Comparing the parsed type with the client's constant also shows that both sides use the same
// number for each connection type.
TEST_F(WireCrossCheckTest, StreamingHeadersCarryTheirLifeTimes) {
  for (uint8_t type : {CM_QZTP_CONNECTION_DOWNLOAD, CM_QZTP_CONNECTION_UPLOAD}) {
    const CM_QztpRequestHeaderInfo info = headerInfo(3, type, 60);
    CM_QZTPPacket packet{};
    ASSERT_EQ(cm_qztpconv_getRequestHeader(&info, type, &packet), 0);
    RequestHeader header;
    std::string fault;
    ASSERT_TRUE(parseRequestHeader(packet.first, header, fault)) << fault;
    EXPECT_EQ(header.type, type);
    EXPECT_EQ(header.socketLifeTime, 60);
    EXPECT_EQ(header.payloadLength, 0u);
  }
}

TEST_F(WireCrossCheckTest, ClientUploadPayloadsAreReadByTheEngine) {
  const std::string text = "Content-Length: 2\r\nContent-Type: application/json\r\n\r\n{}";
  const CM_QZTPExtCmdSource command{static_cast<uint32_t>(text.size()), reinterpret_cast<const uint8_t*>(text.data())};
  CM_QZTPDisconnectSource disconnect{};
  std::strcpy(disconnect.castId, kCast);
  std::strcpy(disconnect.connectId, kConnect);
  const CM_QZTPBuildRequest requests[] = {
      {CM_QZTP_EXT_CMD, &command}, {CM_QZTP_DISCONNECT, &disconnect}, {CM_QZTP_TERMINATE, nullptr}};
  // One assembler takes all three payloads before the first is read, so it must find the borders
  // from the lengths alone and return them in the order they were fed.
  PayloadAssembler assembler(4096);
  for (const CM_QZTPBuildRequest& request : requests) {
    CM_QZTPPacket packet{};
    ASSERT_EQ(cm_qztpconv_build(&request, &packet), 0) << request.dataType;
    // Each packet is copied and fed before the next one is built, so the test does not depend on
    // the builder keeping an earlier packet intact.
    const Bytes bytes = packetBytes(packet);
    assembler.feed(bytes.data(), bytes.size());
  }
  Payload payload;
  std::string fault;
  ASSERT_EQ(assembler.next(payload, fault), 1);
  EXPECT_EQ(payload.dataType, kTypeExtCmd);
  // The text after the command's head must come back unchanged, including its own header lines and
  // the blank line before the two-byte body {}.
  EXPECT_EQ(std::string(payload.bytes.begin() + kExtCmdHeadSize, payload.bytes.end()), text);
  ASSERT_EQ(assembler.next(payload, fault), 1);
  EXPECT_EQ(payload.dataType, kTypeDisconnect);
  ASSERT_EQ(payload.bytes.size(), 76u);
  // The explicit length of 32 is needed because the ids have no terminator in the payload: one
  // takes bytes 8 to 39, the other 40 to 71.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.bytes.data() + 8), 32), kCast);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.bytes.data() + 40), 32), kConnect);
  ASSERT_EQ(assembler.next(payload, fault), 1);
  EXPECT_EQ(payload.dataType, kTypeTerminate);
}

TEST_F(WireCrossCheckTest, EnginePayloadsAreReadByTheClient) {
  const Bytes header = responseHeader(false);
  uint32_t headerLength = 0;
  ASSERT_EQ(cm_qztpconv_readResponseHeader(header.data(), static_cast<uint32_t>(header.size()), &headerLength), 0);
  EXPECT_EQ(headerLength, header.size());

  // The two times differ, so an exchange of the fields would show. The payload is a temporary,
  // which is fine here because only numbers are read from the copied record.
  const CM_QZTPTimeSyncRecord timeSync = clientParse(timeSyncResponse(7, 1000123, 1000456)).timeSync;
  EXPECT_EQ(timeSync.t2ETime, 1000123u);
  EXPECT_EQ(timeSync.t3ETime, 1000456u);

  InitParamFields fields;
  fields.castType = 9;
  fields.streamFlags = 1;
  fields.playDelayMs = 250;
  fields.video = {2000000, 30, 1280, 720};
  const CM_QZTPInitParamRecord init = clientParse(initParams(fields)).initParam;
  EXPECT_EQ(init.castType, 9);
  EXPECT_EQ(init.streamFlags, 1);
  EXPECT_EQ(init.playDelayTime, 250u);
  EXPECT_EQ(init.videoBitRate, 2000000u);
  EXPECT_EQ(init.videoFrameRate, 30u);
  EXPECT_EQ(init.videoWidth, 1280);
  EXPECT_EQ(init.videoHeight, 720);

  const Bytes frame = {0, 0, 0, 1, 0x65, 0x88, 0x84};
  // The payload stays in a variable because the frame's bytes are compared through video.frame
  // after the parse has returned.
  const Bytes framePayload = videoFramePayload({5000, 5005, 1, 42}, frame);
  const CM_QZTPVideoFrameRecord video = clientParse(framePayload).videoFrame;
  EXPECT_EQ(video.encodeETime, 5000u);
  EXPECT_EQ(video.sendStartETime, 5005u);
  EXPECT_EQ(video.frameType, 1);
  EXPECT_EQ(video.sequenceNo, 42u);
  ASSERT_EQ(video.frameSize, frame.size());
  EXPECT_EQ(Bytes(video.frame, video.frame + video.frameSize), frame);

  EXPECT_STREQ(clientParse(castEndPayload(kCast)).castEnd.castId, kCast);

  const CM_QZTPCastSwitchRecord change = clientParse(castSwitchPayload(1, "127.0.0.3/engine", kConnect)).castSwitch;
  EXPECT_EQ(change.castType, 1);
  EXPECT_STREQ(change.engineAddress, "127.0.0.3");
  EXPECT_STREQ(change.castId, kConnect);

  const Bytes commandPayload = extCmdReceivedPayload("{\"a\":1}");  // the record points into it
  const CM_QZTPExtCmdRecord command = clientParse(commandPayload).extCmd;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(command.text), command.size), "{\"a\":1}");

  EXPECT_EQ(clientParse(terminatePayload()).terminate.length, 8u);
}

}  // namespace
}  // namespace boardsim
