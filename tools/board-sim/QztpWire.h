// QZTP byte layouts as the simulated engine reads and writes them: big-endian fields, the 92-byte
// request header, the response header and every payload the engine sends. Pure functions, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/board-sim/BoardSimConfig.h"

namespace boardsim {

using Bytes = std::vector<uint8_t>;

constexpr size_t kRequestHeaderSize = 92;
constexpr size_t kPayloadHeadSize = 6;
constexpr size_t kExtCmdHeadSize = 28;
constexpr uint16_t kTypeVideoFrame = 0x0101;
constexpr uint16_t kTypeCastEnd = 0x0103;
constexpr uint16_t kTypeDisconnect = 0x0104;
constexpr uint16_t kTypeCastSwitch = 0x0105;
constexpr uint16_t kTypeTimeSyncRequest = 0x0301;
constexpr uint16_t kTypeTimeSyncResponse = 0x0302;
constexpr uint16_t kTypeInitParamRequest = 0x0303;
constexpr uint16_t kTypeInitParams = 0x0304;
constexpr uint16_t kTypeExtCmd = 0x0901;
constexpr uint16_t kTypeExtCmdReceived = 0x0902;
constexpr uint16_t kTypeTerminate = 0xFFFF;

// A client's request header, as received.
struct RequestHeader {
  uint32_t payloadLength = 0;
  uint32_t requestId = 0;
  int type = 0;
  uint16_t socketLifeTime = 0;
  std::string castId;
  std::string connectId;
};

// One payload the client sent, split from its head.
struct Payload {
  uint16_t dataType = 0;
  Bytes bytes;  // the whole payload, head included
};

struct VideoFrameFields {
  uint64_t encodeTime = 0;
  uint64_t sendTime = 0;
  uint8_t frameType = 1;  // 1 I-frame, 2 P-frame
  uint32_t sequence = 0;
};

struct InitParamFields {
  uint32_t requestId = 0;
  uint16_t castType = 0;
  uint16_t streamFlags = 0;
  uint64_t playDelayMs = 0;
  VideoEntry video;
};

void putU16(Bytes& out, size_t at, uint16_t value);
void putU32(Bytes& out, size_t at, uint32_t value);
void putU64(Bytes& out, size_t at, uint64_t value);
uint16_t getU16(const uint8_t* at);
uint32_t getU32(const uint8_t* at);
uint64_t getU64(const uint8_t* at);

// Parses a 92-byte request header; on a layout fault answers false with the reason.
bool parseRequestHeader(const uint8_t* bytes, RequestHeader& out, std::string& fault);

// The response header: magic ("QZTP", or a bad one for the fault), its length 16, 8 zero bytes.
Bytes responseHeader(bool badMagic);

Bytes terminatePayload();
Bytes timeSyncResponse(uint32_t requestId, uint64_t engineReceiveTime, uint64_t engineSendTime);
Bytes initParams(const InitParamFields& fields);
Bytes videoFramePayload(const VideoFrameFields& fields, const Bytes& frame);
Bytes castEndPayload(const std::string& castId);
Bytes castSwitchPayload(uint16_t castType, const std::string& engineAddress, const std::string& castId);
Bytes extCmdReceivedPayload(const std::string& text);

// Splits client bytes into payloads by their length fields. A declared length below the head
// size or above `maxLength` is a fault: the stream cannot be followed any further.
class PayloadAssembler {
 public:
  explicit PayloadAssembler(size_t maxLength) : maxLength_(maxLength) {}
  void feed(const uint8_t* bytes, size_t size) { pending_.insert(pending_.end(), bytes, bytes + size); }
  // Answers 1 with the next complete payload, 0 when more bytes are needed, -1 on a fault.
  int next(Payload& out, std::string& fault);
  size_t pendingBytes() const { return pending_.size(); }

 private:
  size_t maxLength_;
  Bytes pending_;
};

}  // namespace boardsim
