/*
 * Checks a protocol converter byte for byte in both directions: the packets it builds and the
 * payloads it reads. The append helpers spell out wire bytes independently of the converter, high
 * byte first; head() opens a payload and finish() fills in its length once the size is known.
 * Build tests compare such bytes with the packet's first block and check the separate data block
 * by pointer. Parse tests send them through the fixture's parse(), which leaves the result in
 * parsed. Building needs cm_qztpconv_initialize() first, which the fixture pairs with finalize
 * around each test.
 */
#include "client_common/cm_qztpconv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client_common/cm_result.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Covers the first block alone; a packet's data block is a separate pointer that tests check on
// its own.
Bytes bytesOf(const CM_QZTPPacket& packet) { return Bytes(packet.first, packet.first + packet.firstLength); }

void append(Bytes& bytes, std::initializer_list<uint8_t> more) { bytes.insert(bytes.end(), more); }

// Writes a fixed-width field padded with zeros. The text must not be longer than width, because
// memcpy would run past the field; at exactly width bytes no terminator remains.
void appendText(Bytes& bytes, const std::string& text, size_t width) {
  Bytes field(width, 0);
  std::memcpy(field.data(), text.data(), text.size());
  bytes.insert(bytes.end(), field.begin(), field.end());
}

void appendU16(Bytes& bytes, uint16_t value) { append(bytes, {uint8_t(value >> 8), uint8_t(value)}); }

void appendU32(Bytes& bytes, uint32_t value) {
  append(bytes, {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

// The high half goes first, so 0x0102030405060708 becomes the bytes 1 to 8 in order.
void appendU64(Bytes& bytes, uint64_t value) {
  appendU32(bytes, uint32_t(value >> 32));
  appendU32(bytes, uint32_t(value));
}

// A payload head for `type` with the length of the whole payload patched in by finish().
Bytes head(uint16_t type) {
  Bytes bytes;
  appendU16(bytes, type);
  // Placeholder for bytes 2 to 5. A payload that skips finish() keeps a length of 0.
  appendU32(bytes, 0);
  return bytes;
}

// The length counts the six head bytes too, so a payload of 40 bytes carries 40. The argument is a
// copy, so the caller's bytes stay unpatched unless the result is assigned back. It must hold at
// least six bytes.
Bytes finish(Bytes bytes) {
  uint32_t length = uint32_t(bytes.size());
  bytes[2] = uint8_t(length >> 24);
  bytes[3] = uint8_t(length >> 16);
  bytes[4] = uint8_t(length >> 8);
  bytes[5] = uint8_t(length);
  return bytes;
}

// Both IDs must fit their arrays including the terminator, as strcpy does not check.
CM_QztpRequestHeaderInfo headerInfo(uint32_t requestId, uint8_t type, uint16_t life, const char* castId,
                                    const char* connectId) {
  CM_QztpRequestHeaderInfo info{};
  info.requestId = requestId;
  info.connectionType = type;
  info.socketLifeTime = life;
  std::strcpy(info.castId, castId);
  std::strcpy(info.connectId, connectId);
  return info;
}

// One stream entry of the initial parameters.
Bytes streamEntry(uint16_t length, uint8_t encodeType, uint32_t a, uint32_t b, uint16_t c, uint16_t d) {
  Bytes entry;
  appendU16(entry, length);
  append(entry, {encodeType, 0});
  // Filler that is not zero, so a parser reading from a wrong offset returns a visibly wrong
  // value. The four parameters follow at offsets 12, 16, 20 and 22.
  appendU32(entry, 0xDEADBEEF);
  appendU16(entry, 0x1111);
  appendU16(entry, 0x2222);
  appendU32(entry, a);
  appendU32(entry, b);
  appendU16(entry, c);
  appendU16(entry, d);
  // The fixed fields take 24 bytes. A larger length is filled up with zeros, which gives entries
  // with extra bytes at the end; a smaller one changes the length field but not the real size.
  entry.resize(length >= 24 ? length : 24, 0);
  return entry;
}

// The entries begin at offset 28, after the six head bytes and 22 bytes of fixed fields. count is
// passed apart from entries so that a test can claim more entries than it supplies, while finish()
// still writes the true total length.
Bytes initParams(uint16_t castType, uint16_t flags, uint64_t delay, const std::vector<Bytes>& entries, uint16_t count) {
  Bytes bytes = head(CM_QZTP_INIT_PARAM);
  appendU32(bytes, 5);
  appendU16(bytes, 0);
  appendU16(bytes, castType);
  appendU16(bytes, flags);
  appendU64(bytes, delay);
  appendU16(bytes, count);
  appendU16(bytes, 0);
  for (const Bytes& entry : entries) bytes.insert(bytes.end(), entry.begin(), entry.end());
  return finish(bytes);
}

class cm_qztpconvTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(cm_qztpconv_initialize(), CM_RESULT_OK); }
  void TearDown() override { cm_qztpconv_finalize(); }

  // The pointers in parsed refer to payload, so the caller must keep it alive while checking them;
  // a temporary will do when just the copied values are read.
  int parse(const Bytes& payload) { return cm_qztpconv_parse(payload.data(), uint32_t(payload.size()), &parsed); }

  // Reused by each parse within a test, so values from an earlier payload would show up if the
  // parser did not reset them.
  CM_QZTPParsedPayload parsed{};
};

}  // namespace

TEST_F(cm_qztpconvTest, InitialParameterRequestMatchesTheGoldenBytes) {
  CM_QztpRequestHeaderInfo info = headerInfo(8, CM_QZTP_CONNECTION_NORMAL, 0, "c1", "k1");
  CM_QZTPRequestIdSource source{7};
  CM_QZTPBuildRequest request{CM_QZTP_INIT_PARAM_REQUEST, &source};
  CM_QZTPPacket packet{};
  ASSERT_EQ(cm_qztpconv_buildRequest(&info, &request, &packet), CM_RESULT_OK);

  // The header is 92 bytes (0x5C) and is followed by 20 (0x14): the 12-byte request and the 8-byte
  // terminate payload. The header carries request ID 8 and the payload 7, so mixing up the two
  // would be noticed.
  Bytes expected = {'Q', 'Z', 'T', 'P', 0, 0, 0, 0x5C, 0, 0, 0, 0x14, 1, 0, 0, 0, 0, 8, 0, 0, 0};
  appendText(expected, "c1", 32);
  appendText(expected, "k1", 32);
  append(expected, {0, 0, 0, 0, 0, 0, 0});
  append(expected, {3, 3, 0, 0, 0, 0x0C, 0, 0, 0, 7, 0, 0});
  append(expected, {0xFF, 0xFF, 0, 0, 0, 8, 0, 0});
  ASSERT_EQ(expected.size(), 112u);
  EXPECT_EQ(bytesOf(packet), expected);
  EXPECT_EQ(packet.data, nullptr);
  EXPECT_EQ(packet.dataLength, 0u);
}

TEST_F(cm_qztpconvTest, RequestHeadersCarryTypeLifeTimeAndNoPayloadLength) {
  struct Case {
    uint8_t type;
    uint16_t life;
  };
  // The 32-character cast ID used with these rows fills its field completely, which leaves no
  // terminator on the wire.
  const Case cases[] = {{CM_QZTP_CONNECTION_DOWNLOAD, 60}, {CM_QZTP_CONNECTION_UPLOAD, 300}, {0, 0}};
  for (const Case& c : cases) {
    CM_QztpRequestHeaderInfo info =
        headerInfo(0x01020304, c.type, c.life, "0123456789abcdef0123456789abcdef", "connect");
    CM_QZTPPacket packet{};
    ASSERT_EQ(cm_qztpconv_getRequestHeader(&info, c.type, &packet), CM_RESULT_OK);
    Bytes expected = {'Q', 'Z', 'T', 'P', 0, 0, 0, 92, 0, 0, 0, 0, 1, 0, 1, 2, 3, 4, c.type};
    appendU16(expected, c.life);
    appendText(expected, "0123456789abcdef0123456789abcdef", 32);
    appendText(expected, "connect", 32);
    append(expected, {0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(bytesOf(packet), expected) << int(c.type);
  }
}

TEST_F(cm_qztpconvTest, DownloadHeaderWithLifeTimeSixtyHasItsBytesAtOffsetNineteen) {
  CM_QztpRequestHeaderInfo info = headerInfo(1, CM_QZTP_CONNECTION_DOWNLOAD, 60, "c", "k");
  CM_QZTPPacket packet{};
  ASSERT_EQ(cm_qztpconv_getRequestHeader(&info, CM_QZTP_CONNECTION_DOWNLOAD, &packet), CM_RESULT_OK);
  ASSERT_EQ(packet.firstLength, 92u);
  // Bytes 8 to 11 hold the payload length, which stays 0 for a header built alone. The type
  // follows at 18, and 60 is 0x003C, so its high byte at 19 is 0 and its low byte at 20 is 0x3C.
  EXPECT_EQ(Bytes(packet.first + 8, packet.first + 12), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(packet.first[18], 1);
  EXPECT_EQ(packet.first[19], 0x00);
  EXPECT_EQ(packet.first[20], 0x3C);
}

TEST_F(cm_qztpconvTest, ExtensionCommandIsAHeadBlockAndTheTextAsDataBlock) {
  std::string text(100, 'x');
  CM_QZTPExtCmdSource source{100, reinterpret_cast<const uint8_t*>(text.data())};
  CM_QZTPBuildRequest request{CM_QZTP_EXT_CMD, &source};
  CM_QZTPPacket packet{};
  ASSERT_EQ(cm_qztpconv_build(&request, &packet), CM_RESULT_OK);
  // The length is 128, the 28 bytes of this block plus the 100 of text, although the text is not
  // in the block.
  Bytes expected = {9, 1, 0, 0, 0, 128};
  expected.resize(28, 0);
  EXPECT_EQ(bytesOf(packet), expected);
  // The packet keeps the caller's pointer instead of a copy, so the text must outlive the packet.
  EXPECT_EQ(packet.data, source.text);
  EXPECT_EQ(packet.dataLength, 100u);
}

TEST_F(cm_qztpconvTest, UploadPayloadsAreLaidOutByteForByte) {
  CM_QZTPDisconnectSource disconnect{};
  std::strcpy(disconnect.castId, "cast");
  std::strcpy(disconnect.connectId, "conn");
  // Nearly every byte of these values differs from its neighbours, so swapped fields or a wrong
  // byte order cannot go unnoticed.
  CM_QZTPInputInfo0Source input0{0x0102030405060708ULL, 0x09, 0x0A0B0C0D};
  CM_QZTPInputInfo1Source input1{0x1112131415161718ULL, 0x19, 0x2122, 0x2324, 0x2526, 0x2728};
  CM_QZTPVideoUploadStopSource stop{0x0A0B};
  CM_QZTPDisplayExtensionSource display{0x3132, 0x33, "display"};
  uint8_t stream[3] = {7, 8, 9};
  CM_QZTPVideoUploadStreamSource upload{
      0x4142, 0x43, 0x44, 3, 0x45464748, 0x1000000000000001ULL, 0x2000000000000002ULL, 0x49, stream};

  Bytes disconnectBytes = head(CM_QZTP_DISCONNECT);
  append(disconnectBytes, {0, 0});
  appendText(disconnectBytes, "cast", 32);
  appendText(disconnectBytes, "conn", 32);
  append(disconnectBytes, {0, 0, 0, 0});
  Bytes input0Bytes = head(CM_QZTP_INPUT_INFO_0);
  appendU64(input0Bytes, input0.value1);
  append(input0Bytes, {0, 0, 0x09, 0, 0, 0});
  appendU32(input0Bytes, input0.value3);
  append(input0Bytes, {0, 0, 0, 0});
  Bytes input1Bytes = head(CM_QZTP_INPUT_INFO_1);
  appendU64(input1Bytes, input1.value1);
  append(input1Bytes, {0, 0, 0x19, 0, 0, 0, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0, 0, 0, 0});
  Bytes stopBytes = head(CM_QZTP_VIDEO_UPLOAD_STOP);
  append(stopBytes, {0, 0, 0x0A, 0x0B, 0, 0});
  Bytes displayBytes = head(CM_QZTP_DISPLAY_EXTENSION);
  // The one-byte source value 0x33 takes two bytes on the wire, hence the 0x00 before it.
  append(displayBytes, {0, 0, 0x31, 0x32, 0x00, 0x33});
  appendText(displayBytes, "display", 32);
  Bytes uploadBytes = head(CM_QZTP_VIDEO_UPLOAD_STREAM);
  append(uploadBytes, {0, 0, 0x41, 0x42, 0x43, 0x44});
  appendU32(uploadBytes, 3);
  appendU32(uploadBytes, 0x45464748);
  appendU64(uploadBytes, 0x1000000000000001ULL);
  appendU64(uploadBytes, 0x2000000000000002ULL);
  append(uploadBytes, {0x49, 0, 0, 0});
  // Written out in full because its length of 8 is fixed; it is also the one type here that is
  // built without a source.
  Bytes terminateBytes = {0xFF, 0xFF, 0, 0, 0, 8, 0, 0};

  struct Case {
    uint16_t type;
    const void* source;
    Bytes expected;
    uint32_t dataLength;
  };
  const Case cases[] = {
      {CM_QZTP_DISCONNECT, &disconnect, finish(disconnectBytes), 0},
      {CM_QZTP_INPUT_INFO_0, &input0, finish(input0Bytes), 0},
      {CM_QZTP_INPUT_INFO_1, &input1, finish(input1Bytes), 0},
      {CM_QZTP_VIDEO_UPLOAD_STOP, &stop, finish(stopBytes), 0},
      {CM_QZTP_DISPLAY_EXTENSION, &display, finish(displayBytes), 0},
      {CM_QZTP_TERMINATE, nullptr, terminateBytes, 0},
  };
  for (const Case& c : cases) {
    CM_QZTPBuildRequest request{c.type, c.source};
    CM_QZTPPacket packet{};
    ASSERT_EQ(cm_qztpconv_build(&request, &packet), CM_RESULT_OK) << std::hex << c.type;
    EXPECT_EQ(bytesOf(packet), c.expected) << std::hex << c.type;
    EXPECT_EQ(packet.dataLength, c.dataLength) << std::hex << c.type;
  }

  // The video upload stream's length field counts the stream that follows as the data block.
  CM_QZTPBuildRequest request{CM_QZTP_VIDEO_UPLOAD_STREAM, &upload};
  CM_QZTPPacket packet{};
  ASSERT_EQ(cm_qztpconv_build(&request, &packet), CM_RESULT_OK);
  Bytes expected = finish(uploadBytes);
  // finish() counted the 40 bytes of the first block; the 3 stream bytes bring the field to 43.
  // Changing the low byte is enough because the sum stays below 256.
  expected[5] = 43;
  EXPECT_EQ(bytesOf(packet), expected);
  EXPECT_EQ(packet.data, stream);
  EXPECT_EQ(packet.dataLength, 3u);
}

TEST_F(cm_qztpconvTest, RequestPayloadsFollowTheHeaderAndEndWithTerminate) {
  CM_QZTPRequestIdSource timeSync{0x11223344};
  CM_QZTPVideoUploadStartSource start{0x55667788, 0x0102, 0x0304, 0x0506, 0x0708090A, 0x0B0C, 0x0D0E, 0x0F10, 0x1112};
  uint8_t data[5] = {1, 2, 3, 4, 5};
  CM_QZTPServerLessSource serverLess{0x99AABBCC, data, 5};

  Bytes timeSyncBytes = {3, 1, 0, 0, 0, 12, 0x11, 0x22, 0x33, 0x44, 0, 0};
  Bytes startBytes = {10, 2, 0, 0, 0, 32, 0x55, 0x66, 0x77, 0x88, 0,    0,    1,    2,    3, 4,
                      5,  6, 7, 8, 9, 10, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0, 0};
  // The five data bytes are expected inside the first block, unlike the extension command's text,
  // which stays in a block of its own. That makes 12 + 5 = 17.
  Bytes serverLessBytes = {254, 1, 0, 0, 0, 17, 0x99, 0xAA, 0xBB, 0xCC, 0, 0, 1, 2, 3, 4, 5};
  struct Case {
    uint16_t type;
    const void* source;
    Bytes payload;
  };
  const Case cases[] = {
      {CM_QZTP_TIME_SYNC_REQUEST, &timeSync, timeSyncBytes},
      {CM_QZTP_VIDEO_UPLOAD_START_REQUEST, &start, startBytes},
      {CM_QZTP_SERVER_LESS_REQUEST, &serverLess, serverLessBytes},
  };
  CM_QztpRequestHeaderInfo info = headerInfo(3, CM_QZTP_CONNECTION_NORMAL, 0, "c", "k");
  for (const Case& c : cases) {
    CM_QZTPBuildRequest request{c.type, c.source};
    CM_QZTPPacket packet{};
    ASSERT_EQ(cm_qztpconv_buildRequest(&info, &request, &packet), CM_RESULT_OK) << std::hex << c.type;
    Bytes built = bytesOf(packet);
    ASSERT_EQ(built.size(), 92 + c.payload.size() + 8) << std::hex << c.type;
    // The header's payload length includes the closing terminate payload: for the server-less
    // request 17 + 8 = 25, in a packet of 92 + 25 = 117 bytes.
    uint32_t expectedPayloadLength = uint32_t(c.payload.size() + 8);
    EXPECT_EQ(Bytes(built.begin() + 8, built.begin() + 12),
              (Bytes{uint8_t(expectedPayloadLength >> 24), uint8_t(expectedPayloadLength >> 16),
                     uint8_t(expectedPayloadLength >> 8), uint8_t(expectedPayloadLength)}));
    EXPECT_EQ(Bytes(built.begin() + 92, built.end() - 8), c.payload) << std::hex << c.type;
    EXPECT_EQ(Bytes(built.end() - 8, built.end()), (Bytes{0xFF, 0xFF, 0, 0, 0, 8, 0, 0}));
  }
}

TEST_F(cm_qztpconvTest, BuildFailuresHaveTheirOwnCodes) {
  CM_QZTPRequestIdSource source{1};
  CM_QztpRequestHeaderInfo info = headerInfo(1, 0, 0, "c", "k");
  struct Case {
    const char* name;
    bool asRequest;
    uint16_t type;
    const void* source;
    int result;
  };
  // The type's high byte is PT and its low byte PST, so 0x0900 has a PST of 0 and 0x0001 a PT of
  // 0. The row that expects CM_RESULT_OK still leaves the packet empty, so a caller of
  // buildRequest must look at firstLength as well as at the result.
  const Case cases[] = {
      {"no builder for input kind 2", false, CM_QZTP_INPUT_INFO_2, &source, CM_RESULT_NOT_SUPPORTED},
      {"a received type is not built", false, CM_QZTP_VIDEO_FRAME, &source, CM_RESULT_NOT_SUPPORTED},
      {"a request type is not an upload payload", false, CM_QZTP_TIME_SYNC_REQUEST, &source, CM_RESULT_NOT_SUPPORTED},
      {"PST of 0", false, 0x0900, &source, CM_RESULT_FAILURE},
      {"PT of 0", false, 0x0001, &source, CM_RESULT_FAILURE},
      {"missing source", false, CM_QZTP_EXT_CMD, nullptr, CM_RESULT_INVALID_ARGUMENT},
      {"request of an unknown type", true, CM_QZTP_EXT_CMD, &source, CM_RESULT_OK},
      {"request with PST of 0", true, 0x0300, &source, CM_RESULT_FAILURE},
      {"request without source", true, CM_QZTP_TIME_SYNC_REQUEST, nullptr, CM_RESULT_INVALID_ARGUMENT},
  };
  for (const Case& c : cases) {
    CM_QZTPBuildRequest request{c.type, c.source};
    CM_QZTPPacket packet{};
    int result =
        c.asRequest ? cm_qztpconv_buildRequest(&info, &request, &packet) : cm_qztpconv_build(&request, &packet);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(packet.firstLength, 0u) << c.name;
  }
}

TEST_F(cm_qztpconvTest, OversizeServerLessDataIsRefused) {
  std::vector<uint8_t> data(2048, 1);
  CM_QZTPServerLessSource source{1, data.data(), uint32_t(data.size())};
  CM_QZTPBuildRequest request{CM_QZTP_SERVER_LESS_REQUEST, &source};
  CM_QztpRequestHeaderInfo info = headerInfo(1, 0, 0, "c", "k");
  CM_QZTPPacket packet{};
  EXPECT_EQ(cm_qztpconv_buildRequest(&info, &request, &packet), CM_RESULT_INVALID_ARGUMENT);
  // The fixed parts take 112 bytes: 92 of header, 12 before the data and 8 of terminate. With 1936
  // bytes of data the packet is exactly 2048 long, which is still accepted.
  source.size = 2048 - 112;
  EXPECT_EQ(cm_qztpconv_buildRequest(&info, &request, &packet), CM_RESULT_OK);
  EXPECT_EQ(packet.firstLength, 2048u);
}

TEST_F(cm_qztpconvTest, VideoFramePointsIntoThePayload) {
  Bytes payload = head(CM_QZTP_VIDEO_FRAME);
  appendU64(payload, 0x0102030405060708ULL);
  appendU64(payload, 0x1112131415161718ULL);
  append(payload, {0, 0});
  appendU32(payload, 4);
  // 0x77 and 0x88 are markers next to the fields that are read. The frame type sits at offset 29
  // and the sequence number at 30, so an offset that is one too low would pick up a marker.
  append(payload, {0x77, 2});
  appendU32(payload, 42);
  append(payload, {0x88, 0});
  append(payload, {0xA, 0xB, 0xC, 0xD});
  payload = finish(payload);
  ASSERT_EQ(parse(payload), CM_RESULT_OK);
  EXPECT_EQ(parsed.dataType, CM_QZTP_VIDEO_FRAME);
  const CM_QZTPVideoFrameRecord& frame = parsed.videoFrame;
  EXPECT_EQ(frame.encodeETime, 0x0102030405060708ULL);
  EXPECT_EQ(frame.sendStartETime, 0x1112131415161718ULL);
  EXPECT_EQ(frame.frameSize, 4u);
  EXPECT_EQ(frame.frameType, 2);
  EXPECT_EQ(frame.sequenceNo, 42u);
  // The frame is not copied: the pointer leads to offset 36 of the payload, right after the fixed
  // fields.
  EXPECT_EQ(frame.frame, payload.data() + 36);
}

TEST_F(cm_qztpconvTest, AudioFrameFieldsAreReadFromTheirOffsets) {
  Bytes payload = head(CM_QZTP_AUDIO_FRAME);
  append(payload, {0, 0});
  appendU32(payload, 2);
  // The audio layout differs from the video one: the size is at 8, the sequence number at 16, the
  // two times at 20 and 28, and the data starts at 40.
  append(payload, {0x55, 0, 0, 0});
  appendU32(payload, 9);
  appendU64(payload, 1000);
  appendU64(payload, 2000);
  append(payload, {0x66, 0, 0, 0, 0xE, 0xF});
  payload = finish(payload);
  ASSERT_EQ(parse(payload), CM_RESULT_OK);
  const CM_QZTPAudioFrameRecord& frame = parsed.audioFrame;
  EXPECT_EQ(frame.frameSize, 2u);
  EXPECT_EQ(frame.sequenceNo, 9u);
  EXPECT_EQ(frame.encodeETime, 1000u);
  EXPECT_EQ(frame.sendStartETime, 2000u);
  EXPECT_EQ(frame.frame, payload.data() + 40);
}

TEST_F(cm_qztpconvTest, CastSwitchAddressIsCutAtTheSlash) {
  struct Case {
    std::string address;
    std::string expected;
  };
  const Case cases[] = {
      {"10.0.0.5/path/more", "10.0.0.5"},
      {"10.0.0.6", "10.0.0.6"},
      {std::string(256, 'a'), std::string(256, 'a')},  // no terminator in the field
  };
  for (const Case& c : cases) {
    Bytes payload = head(CM_QZTP_CAST_SWITCH);
    append(payload, {0, 0});
    appendU16(payload, 9);
    appendText(payload, c.address, 256);
    payload.insert(payload.end(), 32, 'Z');  // a CastID of 32 characters, no terminator
    payload = finish(payload);
    // 6 bytes of head, 2 unused, 2 of cast type, 256 of address and 32 of cast ID.
    ASSERT_EQ(payload.size(), 298u);
    ASSERT_EQ(parse(payload), CM_RESULT_OK);
    EXPECT_EQ(parsed.castSwitch.castType, 9);
    EXPECT_EQ(std::string(parsed.castSwitch.engineAddress), c.expected);
    EXPECT_EQ(std::string(parsed.castSwitch.castId), std::string(32, 'Z'));
  }
}

TEST_F(cm_qztpconvTest, SmallReceivedPayloadsAreReadWhole) {
  Bytes castEnd = head(CM_QZTP_CAST_END);
  append(castEnd, {0, 0});
  appendText(castEnd, "ended", 32);
  ASSERT_EQ(parse(finish(castEnd)), CM_RESULT_OK);
  EXPECT_STREQ(parsed.castEnd.castId, "ended");

  Bytes command = head(CM_QZTP_EXT_CMD_RECEIVED);
  command.resize(28, 0);
  append(command, {'{', '}'});
  // Assigned back to a named variable because extCmd.text points into it. The other payloads in
  // this test can be temporaries, since their fields are read as values.
  command = finish(command);
  ASSERT_EQ(parse(command), CM_RESULT_OK);
  EXPECT_EQ(parsed.extCmd.size, 2u);
  EXPECT_EQ(parsed.extCmd.text, command.data() + 28);

  Bytes timeSync = head(CM_QZTP_TIME_SYNC_RESPONSE);
  appendU32(timeSync, 12);
  appendU16(timeSync, 1);
  append(timeSync, {0, 0, 0, 0});
  appendU64(timeSync, 5000);
  appendU64(timeSync, 5003);
  ASSERT_EQ(parse(finish(timeSync)), CM_RESULT_OK);
  EXPECT_EQ(parsed.timeSync.requestId, 12u);
  EXPECT_EQ(parsed.timeSync.t2ETime, 5000u);
  EXPECT_EQ(parsed.timeSync.t3ETime, 5003u);

  Bytes uploadStart = head(CM_QZTP_VIDEO_UPLOAD_START_RESPONSE);
  appendU32(uploadStart, 1);
  appendU16(uploadStart, 1);
  appendU16(uploadStart, 3);
  // 800000 does not fit in 16 bits, so reading the bit rate with the wrong width would fail the
  // check below.
  appendU32(uploadStart, 800000);
  appendU16(uploadStart, 30);
  appendU16(uploadStart, 1);
  appendU16(uploadStart, 1280);
  appendU16(uploadStart, 720);
  append(uploadStart, {0, 0});
  ASSERT_EQ(parse(finish(uploadStart)), CM_RESULT_OK);
  EXPECT_EQ(parsed.videoUploadStart.result, 1);
  EXPECT_EQ(parsed.videoUploadStart.captureDeviceId, 3);
  EXPECT_EQ(parsed.videoUploadStart.bitRate, 800000u);
  EXPECT_EQ(parsed.videoUploadStart.width, 1280);
  EXPECT_EQ(parsed.videoUploadStart.height, 720);

  ASSERT_EQ(parse(Bytes{0xFF, 0xFF, 0, 0, 0, 8, 0, 0}), CM_RESULT_OK);
  EXPECT_EQ(parsed.terminate.length, 8u);
}

TEST_F(cm_qztpconvTest, InitialParametersWalkTheirEntries) {
  Bytes video1 = streamEntry(24, 1, 1000000, 15, 640, 480);
  // Four bytes longer than its fields need; the extra ones must be stepped over by the entry's own
  // length.
  Bytes video2 = streamEntry(28, 1, 2000000, 30, 1920, 1080);
  Bytes audio = streamEntry(24, 2, 48000, 128000, 16, 2);
  // An encode type that is neither video (1) nor audio (2). The parser must skip its 40 bytes to
  // find the audio entry behind it, and none of its 9s may appear in the record.
  Bytes other = streamEntry(40, 3, 9, 9, 9, 9);

  ASSERT_EQ(parse(initParams(4, 0x11, 250, {video1, other, audio, video2}, 4)), CM_RESULT_OK);
  const CM_QZTPInitParamRecord& record = parsed.initParam;
  EXPECT_EQ(record.castType, 4);
  EXPECT_EQ(record.streamFlags, 0x11);
  EXPECT_EQ(record.playDelayTime, 250u);
  EXPECT_EQ(record.videoBitRate, 2000000u);  // the last video entry wins
  EXPECT_EQ(record.videoFrameRate, 30u);
  EXPECT_EQ(record.videoWidth, 1920);
  EXPECT_EQ(record.videoHeight, 1080);
  EXPECT_EQ(record.audioSamplingRate, 48000u);
  EXPECT_EQ(record.audioBitRate, 128000u);
  EXPECT_EQ(record.audioBitsPerSample, 16);
  EXPECT_EQ(record.audioChannelCount, 2);

  // This payload has no video entry. parsed still holds 1920 and 2000000 from the call above, so
  // the zeros below show that the record is cleared for each parse.
  ASSERT_EQ(parse(initParams(4, 0x10, 0, {audio}, 1)), CM_RESULT_OK);
  EXPECT_EQ(parsed.initParam.streamFlags, 0x10);
  EXPECT_EQ(parsed.initParam.videoWidth, 0);
  EXPECT_EQ(parsed.initParam.videoBitRate, 0u);
  EXPECT_EQ(parsed.initParam.audioChannelCount, 2);
}

TEST_F(cm_qztpconvTest, HostilePayloadsAreRefused) {
  Bytes video = streamEntry(24, 1, 1, 2, 3, 4);
  Bytes zeroLength = streamEntry(24, 1, 1, 2, 3, 4);
  // An entry length of 0 would not move the walk forward, so it has to be refused.
  zeroLength[0] = zeroLength[1] = 0;
  Bytes shortVideo = streamEntry(24, 1, 1, 2, 3, 4);
  // Claims 12 bytes, half of the 24 that the video fields need.
  shortVideo[1] = 12;
  Bytes longEntry = streamEntry(24, 3, 1, 2, 3, 4);
  // Claims 200 bytes where 24 are left. Its type 3 is one the parser skips, so the length must be
  // checked for skipped entries as well.
  longEntry[1] = 200;

  Bytes bigFrame = head(CM_QZTP_VIDEO_FRAME);
  bigFrame.resize(24, 0);
  appendU32(bigFrame, 5);
  // Room for 4 frame bytes after the 36 of fixed fields, while the size field says 5.
  bigFrame.resize(36 + 4, 0);
  Bytes hugeFrame = bigFrame;
  // Raises the size to 0xFF000005. Read as a signed 32-bit number it would be negative and slip
  // through a simple "not larger than" check.
  hugeFrame[24] = 0xFF;
  Bytes bigAudio = head(CM_QZTP_AUDIO_FRAME);
  bigAudio.resize(8, 0);
  appendU32(bigAudio, 1);
  // Exactly the fixed fields and no data, so even a frame size of 1 is too much.
  bigAudio.resize(40, 0);
  Bytes truncatedSwitch = head(CM_QZTP_CAST_SWITCH);
  // One byte less than the 298 of a full cast switch. The next three are likewise one byte short
  // of their minimum: 40, 32 and 28.
  truncatedSwitch.resize(297, 'a');
  Bytes truncatedEnd = head(CM_QZTP_CAST_END);
  truncatedEnd.resize(39, 'a');
  Bytes shortTimeSync = head(CM_QZTP_TIME_SYNC_RESPONSE);
  shortTimeSync.resize(31, 0);
  Bytes shortCommand = head(CM_QZTP_EXT_CMD_RECEIVED);
  shortCommand.resize(27, 0);
  Bytes unknown = head(0x0106);
  unknown.resize(16, 0);

  struct Case {
    const char* name;
    Bytes payload;
  };
  const Case cases[] = {
      {"entry length 0", initParams(1, 1, 0, {zeroLength}, 1)},
      {"entry count past the payload end", initParams(1, 1, 0, {video}, 2)},
      {"entry longer than the payload", initParams(1, 1, 0, {longEntry}, 1)},
      {"video entry shorter than its fields", initParams(1, 1, 0, {shortVideo}, 1)},
      {"truncated initial-parameter head", finish(Bytes{3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"frame size above the payload", finish(bigFrame)},
      {"frame size near 2^32", finish(hugeFrame)},
      {"audio frame size above the payload", finish(bigAudio)},
      {"cast switch one byte short", finish(truncatedSwitch)},
      {"cast end one byte short", finish(truncatedEnd)},
      {"time-sync response one byte short", finish(shortTimeSync)},
      {"extension command shorter than its head", finish(shortCommand)},
      {"unknown data type", finish(unknown)},
      {"head shorter than six bytes", Bytes{1, 1, 0, 0, 0}},
      {"length field below the head", Bytes{0xFF, 0xFF, 0, 0, 0, 5, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each payload sits alone in a buffer of its exact size, so AddressSanitizer sees any overread.
    std::vector<uint8_t> exact(c.payload);
    EXPECT_EQ(cm_qztpconv_parse(exact.data(), uint32_t(exact.size()), &parsed), CM_RESULT_QZTP_UNKNOWN_PAYLOAD)
        << c.name;
  }
}

TEST_F(cm_qztpconvTest, LengthFieldBeyondTheReceivedBytesIsRefused) {
  // The field says 9 but 8 bytes are there; a parser that trusted it would read one byte too many.
  Bytes payload = {0xFF, 0xFF, 0, 0, 0, 9, 0, 0};
  EXPECT_EQ(parse(payload), CM_RESULT_QZTP_UNKNOWN_PAYLOAD);
}

TEST_F(cm_qztpconvTest, ResponseHeaderNeedsTheMagic) {
  struct Case {
    Bytes bytes;
    int result;
    uint32_t length;
  };
  // The function needs the magic and the four length bytes, 8 in total. A length of 20 passes
  // although just 8 bytes are at hand, whereas 7 would be shorter than those 8 bytes and is
  // refused. The last row lacks the final length byte.
  const Case cases[] = {
      {{'Q', 'Z', 'T', 'P', 0, 0, 0, 20}, CM_RESULT_OK, 20},
      {{'Q', 'Z', 'T', 'X', 0, 0, 0, 20}, CM_RESULT_QZTP_BAD_HEADER, 0},
      {{'Q', 'Z', 'T', 'P', 0, 0, 0, 7}, CM_RESULT_QZTP_BAD_HEADER, 0},
      {{'Q', 'Z', 'T', 'P', 0, 0, 0}, CM_RESULT_QZTP_BAD_HEADER, 0},
  };
  for (const Case& c : cases) {
    uint32_t length = 0;
    EXPECT_EQ(cm_qztpconv_readResponseHeader(c.bytes.data(), uint32_t(c.bytes.size()), &length), c.result);
    if (c.result == CM_RESULT_OK) {
      EXPECT_EQ(length, c.length);
    }
  }
}

// A plain TEST, so the fixture does not initialise the converter. If fixture tests ran earlier in
// the same process, it relies on their finalize having undone the initialisation. Terminate needs
// no source, so the missing initialisation is what makes the build fail.
TEST(cm_qztpconvLifecycleTest, BuildsBeforeInitialisationFailCleanly) {
  CM_QZTPBuildRequest request{CM_QZTP_TERMINATE, nullptr};
  CM_QZTPPacket packet{};
  EXPECT_EQ(cm_qztpconv_build(&request, &packet), CM_RESULT_FAILURE);
  EXPECT_EQ(packet.firstLength, 0u);
}
