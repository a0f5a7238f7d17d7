/*
 * Pins the byte layout of QZTP in both directions and the way a received byte stream is cut back
 * into payloads. Request headers come from a literal or from the simtest builders and go through
 * parseRequestHeader, while the engine's payloads are built and compared with literal bytes or
 * read at fixed offsets. The last two tests feed PayloadAssembler, once in small chunks and once
 * with lengths it must refuse. Numbers on the wire are big-endian.
 */
#include "tools/board-sim/QztpWire.h"

#include <gtest/gtest.h>

#include "tests/tools/board-sim/TestPeer.h"

namespace boardsim {
namespace {

const std::string kCast = "c1";
const std::string kConnect = "k1";

// The parser is given a pointer without a length, so the buffer must hold all 92 bytes. The length
// 0x5C is that 92, and 0x14 is the 20 bytes that follow the header. The ids start at 21 and 53 in
// zero-padded fields of 32 bytes, and the padding must not end up in the parsed strings.
TEST(QztpWireTest, GoldenRequestHeaderParses) {
  // An initial-parameter request's header whose request id is 8, for CastID c1 and ConnectID k1.
  Bytes header = {'Q', 'Z', 'T', 'P', 0, 0, 0, 0x5C, 0, 0, 0, 0x14, 1, 0, 0, 0, 0, 8, 0, 0, 0};
  header.resize(92, 0);
  header[21] = 'c';
  header[22] = '1';
  header[53] = 'k';
  header[54] = '1';
  RequestHeader parsed;
  std::string fault;
  ASSERT_TRUE(parseRequestHeader(header.data(), parsed, fault)) << fault;
  EXPECT_EQ(parsed.payloadLength, 20u);
  EXPECT_EQ(parsed.requestId, 8u);
  EXPECT_EQ(parsed.type, kNormal);
  EXPECT_EQ(parsed.socketLifeTime, 0);
  EXPECT_EQ(parsed.castId, kCast);
  EXPECT_EQ(parsed.connectId, kConnect);
}

TEST(QztpWireTest, DownloadHeaderCarriesItsLifeTime) {
  const Bytes header = simtest::requestHeader(1, 3, 60, kCast, kConnect, 0);
  RequestHeader parsed;
  std::string fault;
  ASSERT_TRUE(parseRequestHeader(header.data(), parsed, fault));
  EXPECT_EQ(parsed.type, kDownload);
  EXPECT_EQ(parsed.socketLifeTime, 60);
}

TEST(QztpWireTest, MalformedRequestHeadersAreRefusedWithAReason) {
  struct Case {
    size_t offset;
    uint8_t value;
    const char* fault;
  } cases[] = {
      {0, 'X', "bad magic"},
      {7, 91, "header length 91"},
      {12, 0, "bytes 12-13 not 01 00"},
      {13, 1, "bytes 12-13 not 01 00"},
      {18, 3, "connection type 3"},
      {91, 1, "reserved bytes not zero"},
  };
  // Each case starts from a fresh valid header and changes one byte, so the fault text can come
  // from that byte alone. Writing 91 at offset 7, for instance, changes the low byte of the header
  // length 92.
  for (const Case& c : cases) {
    Bytes header = simtest::requestHeader(2, 1, 30, kCast, kConnect, 0);
    header[c.offset] = c.value;
    RequestHeader parsed;
    std::string fault;
    EXPECT_FALSE(parseRequestHeader(header.data(), parsed, fault)) << c.offset;
    EXPECT_EQ(fault, c.fault) << c.offset;
  }
}

TEST(QztpWireTest, EnginePayloadsAreByteExact) {
  struct Case {
    const char* name;
    Bytes built;
    Bytes expected;
  } cases[] = {
      {"terminate", terminatePayload(), {0xFF, 0xFF, 0, 0, 0, 8, 0, 0}},
      {"response header", responseHeader(false), {'Q', 'Z', 'T', 'P', 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"bad magic", responseHeader(true), {'Q', 'Z', 'T', 'X', 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"time-sync answer",
       timeSyncResponse(7, 0x0102030405060708ull, 0x1112131415161718ull),
       {3, 2, 0, 0, 0, 32, 0, 0, 0,    7,    0,    0,    0,    0,    0,    0,
        1, 2, 3, 4, 5, 6,  7, 8, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}},
      {"extension command", extCmdReceivedPayload("ab"), {9, 2, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0,   0,
                                                          0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 'a', 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

// The 24 at offset 28 equals the number of bytes from there to the end: 28 + 24 = 52. The fields
// have different values, so a swapped pair or a shifted offset shows up.
TEST(QztpWireTest, InitialParametersCarryOneVideoEntry) {
  InitParamFields fields;
  fields.requestId = 5;
  fields.castType = 9;
  fields.streamFlags = 1;
  fields.playDelayMs = 300;
  fields.video = {2000000, 30, 1280, 720};
  const Bytes out = initParams(fields);
  ASSERT_EQ(out.size(), 52u);
  EXPECT_EQ(simtest::be32(out.data() + 2), 52u);
  EXPECT_EQ(out[0] << 8 | out[1], 0x0304);
  EXPECT_EQ(simtest::be32(out.data() + 6), 5u);
  EXPECT_EQ(out[12] << 8 | out[13], 9);
  EXPECT_EQ(out[14] << 8 | out[15], 1);
  EXPECT_EQ(simtest::be64(out.data() + 16), 300u);
  EXPECT_EQ(out[24] << 8 | out[25], 1);
  EXPECT_EQ(out[28] << 8 | out[29], 24);
  EXPECT_EQ(out[30], 1);
  EXPECT_EQ(simtest::be32(out.data() + 40), 2000000u);
  EXPECT_EQ(simtest::be32(out.data() + 44), 30u);
  EXPECT_EQ(out[48] << 8 | out[49], 1280);
  EXPECT_EQ(out[50] << 8 | out[51], 720);
}

// The frame's bytes start at 36, after the fixed fields: 36 + 5 = 41, the length stored at offset
// 2. The frame's own size, 5, is at offset 24, and its last byte, 0x65, is the payload's last.
TEST(QztpWireTest, VideoFrameFieldsSitAtTheirOffsets) {
  VideoFrameFields fields{1000, 1005, 1, 42};
  const Bytes out = videoFramePayload(fields, {0, 0, 0, 1, 0x65});
  ASSERT_EQ(out.size(), 41u);
  EXPECT_EQ(out[0] << 8 | out[1], 0x0101);
  EXPECT_EQ(simtest::be32(out.data() + 2), 41u);
  EXPECT_EQ(simtest::be64(out.data() + 6), 1000u);
  EXPECT_EQ(simtest::be64(out.data() + 14), 1005u);
  EXPECT_EQ(simtest::be32(out.data() + 24), 5u);
  EXPECT_EQ(out[29], 1);
  EXPECT_EQ(simtest::be32(out.data() + 30), 42u);
  EXPECT_EQ(out[40], 0x65);
}

TEST(QztpWireTest, CastEndAndCastSwitchCarryTheirTexts) {
  const Bytes end = castEndPayload("cast-a");
  ASSERT_EQ(end.size(), 40u);
  EXPECT_EQ(std::string(end.begin() + 8, end.begin() + 14), "cast-a");
  const Bytes change = castSwitchPayload(1, "127.0.0.3/engine", "cast-b");
  // The address starts at 10 and the cast id at 266, which leaves 256 bytes for the address and 32
  // for the id. The string comparison below relies on a zero byte after the address.
  ASSERT_EQ(change.size(), 298u);
  EXPECT_EQ(change[0] << 8 | change[1], 0x0105);
  EXPECT_EQ(change[8] << 8 | change[9], 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(change.data() + 10), "127.0.0.3/engine");
  EXPECT_EQ(std::string(change.begin() + 266, change.begin() + 272), "cast-b");
}

TEST(QztpWireTest, AssemblerFollowsLengthsAcrossChunks) {
  const Bytes stream = simtest::concat({simtest::extensionCommand("hello"), simtest::terminate()});
  PayloadAssembler assembler(1024);
  Payload payload;
  std::string fault;
  std::vector<uint16_t> types;
  // The stream is 33 + 8 = 41 bytes, so it arrives in nine feeds, the last of one byte. The
  // seventh feed completes the first payload and already brings two bytes of the second, which
  // must be kept for later. Calling next until it stops returning 1 also covers a feed that
  // completes several payloads.
  for (size_t i = 0; i < stream.size(); i += 5) {
    assembler.feed(stream.data() + i, std::min<size_t>(5, stream.size() - i));
    while (assembler.next(payload, fault) == 1) types.push_back(payload.dataType);
  }
  EXPECT_EQ(types, (std::vector<uint16_t>{kTypeExtCmd, kTypeTerminate}));
  EXPECT_EQ(assembler.pendingBytes(), 0u);
}

TEST(QztpWireTest, AssemblerRefusesLengthsItCannotFollow) {
  // The lengths are 0, 5 and 0xFFFFFFF0. The first two are shorter than the six bytes of type and
  // length themselves, and the third is far above the 1024 given to the assembler. The refusal
  // must come from these six bytes alone, without waiting for a body.
  const uint8_t heads[][6] = {{9, 1, 0, 0, 0, 0}, {9, 1, 0, 0, 0, 5}, {9, 1, 0xFF, 0xFF, 0xFF, 0xF0}};
  for (const auto& head : heads) {
    PayloadAssembler assembler(1024);
    assembler.feed(head, sizeof head);
    Payload payload;
    std::string fault;
    EXPECT_EQ(assembler.next(payload, fault), -1);
    EXPECT_FALSE(fault.empty());
  }
}

}  // namespace
}  // namespace boardsim
