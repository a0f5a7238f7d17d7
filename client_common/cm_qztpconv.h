// QZTP wire format: the request header, the response header, the payload head and every payload
// the engine builds or parses, big-endian at every width. No lock: a built packet lives in a
// process-wide pool of its kind until the next build of that kind, so each pool is used by one
// thread at a time (the connection's send lock); parsing writes only into the caller's record.
#pragma once

#include <cstdint>

enum {
  CM_QZTP_REQUEST_HEADER_SIZE = 92,
  CM_QZTP_RESPONSE_HEADER_MIN_SIZE = 8,
  CM_QZTP_PAYLOAD_HEAD_SIZE = 6,
  CM_QZTP_TERMINATE_SIZE = 8,
  CM_QZTP_TEXT_FIELD_SIZE = 32,
  CM_QZTP_ID_SIZE = 33,  // a 32-byte text field and the terminator
  CM_QZTP_ADDRESS_FIELD_SIZE = 256,
  CM_QZTP_ADDRESS_SIZE = 257,
};

enum CM_QZTPConnectionType {
  CM_QZTP_CONNECTION_NORMAL = 0,
  CM_QZTP_CONNECTION_DOWNLOAD = 1,
  CM_QZTP_CONNECTION_UPLOAD = 2,
};

// Data type = PT x 256 + PST.
enum CM_QZTPDataType {
  CM_QZTP_VIDEO_FRAME = 0x0101,
  CM_QZTP_AUDIO_FRAME = 0x0102,
  CM_QZTP_CAST_END = 0x0103,
  CM_QZTP_DISCONNECT = 0x0104,
  CM_QZTP_CAST_SWITCH = 0x0105,
  CM_QZTP_INPUT_INFO_0 = 0x0201,
  CM_QZTP_INPUT_INFO_1 = 0x0202,
  CM_QZTP_INPUT_INFO_2 = 0x0203,
  CM_QZTP_TIME_SYNC_REQUEST = 0x0301,
  CM_QZTP_TIME_SYNC_RESPONSE = 0x0302,
  CM_QZTP_INIT_PARAM_REQUEST = 0x0303,
  CM_QZTP_INIT_PARAM = 0x0304,
  CM_QZTP_EXT_CMD = 0x0901,
  CM_QZTP_EXT_CMD_RECEIVED = 0x0902,
  CM_QZTP_VIDEO_UPLOAD_STREAM = 0x0A01,
  CM_QZTP_VIDEO_UPLOAD_START_REQUEST = 0x0A02,
  CM_QZTP_VIDEO_UPLOAD_START_RESPONSE = 0x0A03,
  CM_QZTP_VIDEO_UPLOAD_STOP = 0x0A04,
  CM_QZTP_DISPLAY_EXTENSION = 0x0B01,
  CM_QZTP_SERVER_LESS_REQUEST = 0xFE01,
  CM_QZTP_TERMINATE = 0xFFFF,
};

struct CM_QztpRequestHeaderInfo {
  uint32_t requestId;
  uint8_t connectionType;
  uint16_t socketLifeTime;  // seconds
  char castId[CM_QZTP_ID_SIZE];
  char connectId[CM_QZTP_ID_SIZE];
};

// A built packet: the first block, then an optional data block sent right after it.
struct CM_QZTPPacket {
  const uint8_t* first;
  uint32_t firstLength;
  const uint8_t* data;
  uint32_t dataLength;
};

// What to build: a data type and its source record (below, by type).
struct CM_QZTPBuildRequest {
  uint16_t dataType;
  const void* source;
};

// Source records of the builders.
struct CM_QZTPRequestIdSource {  // 0x0301, 0x0303
  uint32_t requestId;
};
struct CM_QZTPVideoUploadStartSource {  // 0x0A02, values in the order of the caller's record
  uint32_t requestId;
  uint16_t value1;
  uint16_t value2;
  uint16_t value3;
  uint32_t value4;
  uint16_t value5;
  uint16_t value6;
  uint16_t value7;
  uint16_t value8;
};
struct CM_QZTPServerLessSource {  // 0xFE01
  uint32_t requestId;
  const uint8_t* data;
  uint32_t size;
};
struct CM_QZTPExtCmdSource {  // 0x0901: the command text, sent as the data block
  uint32_t size;
  const uint8_t* text;
};
struct CM_QZTPDisconnectSource {  // 0x0104
  char castId[CM_QZTP_ID_SIZE];
  char connectId[CM_QZTP_ID_SIZE];
};
struct CM_QZTPInputInfo0Source {  // 0x0201
  uint64_t value1;
  uint8_t value2;
  uint32_t value3;
};
struct CM_QZTPInputInfo1Source {  // 0x0202
  uint64_t value1;
  uint8_t value2;
  uint16_t value3;
  uint16_t value4;
  uint16_t value5;
  uint16_t value6;
};
struct CM_QZTPVideoUploadStreamSource {  // 0x0A01: the stream bytes are sent as the data block
  uint16_t captureDeviceId;
  uint8_t value;
  uint8_t frameType;
  uint32_t streamLength;
  uint32_t sequenceNo;
  uint64_t encodeETime;
  uint64_t sendETime;
  uint8_t marker;
  const uint8_t* stream;
};
struct CM_QZTPVideoUploadStopSource {  // 0x0A04
  uint16_t captureDeviceId;
};
struct CM_QZTPDisplayExtensionSource {  // 0x0B01
  uint16_t value1;
  uint8_t value2;
  char text[CM_QZTP_ID_SIZE];
};

// Parsed records. Pointers into the payload stay valid as long as the caller's payload bytes.
struct CM_QZTPVideoFrameRecord {  // 0x0101
  uint64_t encodeETime;
  uint64_t sendStartETime;
  uint32_t frameSize;
  uint8_t value1;
  uint8_t frameType;  // 1 I-frame, 2 P-frame, 3 the third kind
  uint32_t sequenceNo;
  uint8_t value2;
  const uint8_t* frame;
};
struct CM_QZTPAudioFrameRecord {  // 0x0102
  uint32_t frameSize;
  uint8_t value1;
  uint32_t sequenceNo;
  uint64_t encodeETime;
  uint64_t sendStartETime;
  uint8_t value2;
  const uint8_t* frame;
};
struct CM_QZTPCastEndRecord {  // 0x0103
  char castId[CM_QZTP_ID_SIZE];
};
struct CM_QZTPCastSwitchRecord {  // 0x0105
  uint16_t castType;
  char engineAddress[CM_QZTP_ADDRESS_SIZE];  // cut at the first "/"
  char castId[CM_QZTP_ID_SIZE];
};
struct CM_QZTPExtCmdRecord {  // 0x0902
  uint32_t size;
  const uint8_t* text;  // not terminated
};
struct CM_QZTPTimeSyncRecord {  // 0x0302
  uint32_t requestId;
  uint16_t value;
  uint64_t t2ETime;
  uint64_t t3ETime;
};
struct CM_QZTPInitParamRecord {  // 0x0304
  uint32_t requestId;
  uint16_t value;
  uint16_t castType;
  uint16_t streamFlags;  // bit 0 video, bit 4 audio
  uint64_t playDelayTime;
  uint16_t entryCount;
  uint32_t videoBitRate;
  uint32_t videoFrameRate;
  uint16_t videoWidth;
  uint16_t videoHeight;
  uint32_t audioSamplingRate;
  uint32_t audioBitRate;
  uint16_t audioBitsPerSample;
  uint16_t audioChannelCount;
};
struct CM_QZTPVideoUploadStartResponseRecord {  // 0x0A03
  uint32_t requestId;
  uint16_t result;  // 1: the engine refused
  uint16_t captureDeviceId;
  uint32_t bitRate;
  uint16_t frameRateNumerator;
  uint16_t frameRateDenominator;
  uint16_t width;
  uint16_t height;
};
struct CM_QZTPTerminateRecord {  // 0xFFFF
  uint32_t length;
};

struct CM_QZTPParsedPayload {
  uint16_t dataType;
  union {
    CM_QZTPVideoFrameRecord videoFrame;
    CM_QZTPAudioFrameRecord audioFrame;
    CM_QZTPCastEndRecord castEnd;
    CM_QZTPCastSwitchRecord castSwitch;
    CM_QZTPExtCmdRecord extCmd;
    CM_QZTPTimeSyncRecord timeSync;
    CM_QZTPInitParamRecord initParam;
    CM_QZTPVideoUploadStartResponseRecord videoUploadStart;
    CM_QZTPTerminateRecord terminate;
  };
};

// Allocates the build pools: 0, or -1 (nothing left allocated).
int cm_qztpconv_initialize(void);
int cm_qztpconv_finalize(void);

// The 92-byte request header with payload length 0, in the header pool of connectionType.
int cm_qztpconv_getRequestHeader(const CM_QztpRequestHeaderInfo* info, uint8_t connectionType, CM_QZTPPacket* packet);
// Header, request payload and terminate for 0x0301, 0x0303, 0x0A02, 0xFE01; any other type gives
// an empty packet and 0.
int cm_qztpconv_buildRequest(const CM_QztpRequestHeaderInfo* info, const CM_QZTPBuildRequest* request,
                             CM_QZTPPacket* packet);
// An upload payload of the send table, or the terminate payload; any other type: -4.
int cm_qztpconv_build(const CM_QZTPBuildRequest* request, CM_QZTPPacket* packet);

// The data type and whole length of the payload that starts at bytes: 0, or -1007 for a head
// that does not fit or gives a length below the head's.
int cm_qztpconv_readPayloadHead(const uint8_t* bytes, uint32_t size, uint16_t* dataType, uint32_t* length);
// The whole length of a response header from its first 8 bytes: 0, or -1008.
int cm_qztpconv_readResponseHeader(const uint8_t* bytes, uint32_t size, uint32_t* length);
// Parses one whole payload of `size` bytes into *parsed: 0; -1007 for a type outside the parse
// table or a payload whose lengths do not fit it.
int cm_qztpconv_parse(const uint8_t* payload, uint32_t size, CM_QZTPParsedPayload* parsed);
