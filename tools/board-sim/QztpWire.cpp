/*
 * Builds and reads QZTP messages at fixed byte offsets. The put and get helpers do the big-endian
 * conversion, and the payload builders share one routine that zero-fills the buffer and writes the
 * head, so bytes a builder does not set go out as zero. In the other direction,
 * parseRequestHeader() checks the layout before it fills its result, and PayloadAssembler cuts a
 * growing byte buffer into payloads. The put and get helpers do no bounds checks, so callers must
 * size the buffers first.
 */
#include "tools/board-sim/QztpWire.h"

#include <algorithm>
#include <cstring>

namespace boardsim {

namespace {

constexpr uint32_t kResponseHeaderSize = 16;

// The head is a 2-byte type followed by a 4-byte length that counts the head too, so `length` must
// be at least 6.
Bytes payloadWithHead(uint16_t dataType, size_t length) {
  Bytes out(length, 0);
  out[0] = static_cast<uint8_t>(dataType >> 8);
  out[1] = static_cast<uint8_t>(dataType & 0xFF);
  putU32(out, 2, static_cast<uint32_t>(length));
  return out;
}

// Text longer than the field is cut at `width` and then has no terminating zero; shorter text
// keeps the zero padding already in the buffer.
void putText(Bytes& out, size_t at, const std::string& text, size_t width) {
  std::memcpy(out.data() + at, text.data(), std::min(text.size(), width));
}

// Reads up to the first zero byte, or the full width when there is none, so a field filled to the
// last byte is still read within its bounds.
std::string fixedText(const uint8_t* at, size_t width) {
  const auto* end = std::find(at, at + width, uint8_t{0});
  return std::string(reinterpret_cast<const char*>(at), static_cast<size_t>(end - at));
}

}  // namespace

void putU16(Bytes& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value);
}

void putU32(Bytes& out, size_t at, uint32_t value) {
  // The shifts run 24, 16, 8, 0, so 0x01020304 is stored as 01 02 03 04.
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void putU64(Bytes& out, size_t at, uint64_t value) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(value >> (56 - 8 * i));
}

uint16_t getU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

uint32_t getU32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 | static_cast<uint32_t>(at[2]) << 8 |
         at[3];
}

uint64_t getU64(const uint8_t* at) { return static_cast<uint64_t>(getU32(at)) << 32 | getU32(at + 4); }

// `bytes` must hold the full 92 bytes. The checks run in order and the first failure sets `fault`;
// `out` is written only after all of them pass.
bool parseRequestHeader(const uint8_t* bytes, RequestHeader& out, std::string& fault) {
  if (std::memcmp(bytes, "QZTP", 4) != 0) {
    fault = "bad magic";
    return false;
  }
  if (getU32(bytes + 4) != kRequestHeaderSize) {
    fault = "header length " + std::to_string(getU32(bytes + 4));
    return false;
  }
  if (bytes[12] != 1 || bytes[13] != 0) {
    fault = "bytes 12-13 not 01 00";
    return false;
  }
  if (bytes[18] > kUpload) {
    fault = "connection type " + std::to_string(bytes[18]);
    return false;
  }
  // The two 32-byte ids fill bytes 21 to 84, which leaves the last 7 bytes, 85 to 91, to be zero.
  if (std::any_of(bytes + 85, bytes + kRequestHeaderSize, [](uint8_t b) { return b != 0; })) {
    fault = "reserved bytes not zero";
    return false;
  }
  out.payloadLength = getU32(bytes + 8);
  out.requestId = getU32(bytes + 14);
  out.type = bytes[18];
  out.socketLifeTime = getU16(bytes + 19);
  out.castId = fixedText(bytes + 21, 32);
  out.connectId = fixedText(bytes + 53, 32);
  return true;
}

Bytes responseHeader(bool badMagic) {
  Bytes out(kResponseHeaderSize, 0);
  std::memcpy(out.data(), badMagic ? "QZTX" : "QZTP", 4);
  putU32(out, 4, kResponseHeaderSize);
  return out;
}

Bytes terminatePayload() { return payloadWithHead(kTypeTerminate, 8); }

Bytes timeSyncResponse(uint32_t requestId, uint64_t engineReceiveTime, uint64_t engineSendTime) {
  Bytes out = payloadWithHead(kTypeTimeSyncResponse, 32);
  putU32(out, 6, requestId);
  putU64(out, 16, engineReceiveTime);
  putU64(out, 24, engineSendTime);
  return out;
}

// One 24-byte entry follows the 28 bytes in front of it, so the payload is 52 bytes long and the
// entry's own fields are placed relative to offset 28.
Bytes initParams(const InitParamFields& fields) {
  constexpr size_t kEntryOffset = 28;
  constexpr size_t kEntrySize = 24;
  Bytes out = payloadWithHead(kTypeInitParams, kEntryOffset + kEntrySize);
  putU32(out, 6, fields.requestId);
  putU16(out, 12, fields.castType);
  putU16(out, 14, fields.streamFlags);
  putU64(out, 16, fields.playDelayMs);
  putU16(out, 24, 1);
  putU16(out, kEntryOffset, kEntrySize);
  out[kEntryOffset + 2] = 1;  // video
  putU32(out, kEntryOffset + 12, fields.video.bitrate);
  putU32(out, kEntryOffset + 16, fields.video.frameRate);
  putU16(out, kEntryOffset + 20, fields.video.width);
  putU16(out, kEntryOffset + 22, fields.video.height);
  return out;
}

Bytes videoFramePayload(const VideoFrameFields& fields, const Bytes& frame) {
  constexpr size_t kFrameOffset = 36;
  Bytes out = payloadWithHead(kTypeVideoFrame, kFrameOffset + frame.size());
  putU64(out, 6, fields.encodeTime);
  putU64(out, 14, fields.sendTime);
  // The frame size is carried apart from the payload length: a 100-byte frame gives 100 here and
  // 136 in the head.
  putU32(out, 24, static_cast<uint32_t>(frame.size()));
  out[29] = fields.frameType;
  putU32(out, 30, fields.sequence);
  std::copy(frame.begin(), frame.end(), out.begin() + kFrameOffset);
  return out;
}

Bytes castEndPayload(const std::string& castId) {
  Bytes out = payloadWithHead(kTypeCastEnd, 40);
  putText(out, 8, castId, 32);
  return out;
}

Bytes castSwitchPayload(uint16_t castType, const std::string& engineAddress, const std::string& castId) {
  // The address field takes bytes 10 to 265 and the id bytes 266 to 297, which makes 298; changing
  // a width means moving what follows it.
  Bytes out = payloadWithHead(kTypeCastSwitch, 298);
  putU16(out, 8, castType);
  putText(out, 10, engineAddress, 256);
  putText(out, 266, castId, 32);
  return out;
}

Bytes extCmdReceivedPayload(const std::string& text) {
  Bytes out = payloadWithHead(kTypeExtCmdReceived, kExtCmdHeadSize + text.size());
  std::copy(text.begin(), text.end(), out.begin() + kExtCmdHeadSize);
  return out;
}

// Call it repeatedly after each feed(), as one read may bring several payloads or only part of
// one. `out` is touched only when the answer is 1.
int PayloadAssembler::next(Payload& out, std::string& fault) {
  if (pending_.size() < kPayloadHeadSize) return 0;
  const uint32_t length = getU32(pending_.data() + 2);
  // Checked before waiting for the body, so an oversized length fails at once instead of buffering
  // towards it. Nothing is removed on a fault, so later calls fail in the same way.
  if (length < kPayloadHeadSize || length > maxLength_) {
    fault = "payload length " + std::to_string(length);
    return -1;
  }
  // With a declared length of 40 and 25 bytes pending, the bytes stay in place until the next
  // feed() brings the rest.
  if (pending_.size() < length) return 0;
  out.dataType = getU16(pending_.data());
  out.bytes.assign(pending_.begin(), pending_.begin() + length);
  pending_.erase(pending_.begin(), pending_.begin() + length);
  return 1;
}

}  // namespace boardsim
