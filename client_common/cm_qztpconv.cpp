/*
 * Translates between the program's structures and the bytes of QZTP messages. For sending, a data
 * type is looked up in a table, its writer fills a preallocated buffer, and the packet returned
 * points into that buffer; the long bodies of commands and video frames are only referred to, not
 * copied. For receiving, the payload's head is read and checked first, then a table picks the
 * parser, which checks the length before it reads fields. The buffers must be allocated before
 * anything is built, and since each exists once and no lock is taken here, a packet must be used
 * up before another is built in the same buffer.
 */
#include "client_common/cm_qztpconv.h"

#include <cstring>

#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'Z', 'T', 'P'};

// Names the buffers and indexes both arrays below, so a new entry needs its size at the same
// position in kPoolSizes.
enum Pool {
  kUploadPool,
  kTerminatePool,
  kTimeSyncPool,
  kInitParamPool,
  kVideoUploadStartPool,
  kVideoUploadStreamPool,
  kServerLessPool,
  kDownloadHeaderPool,
  kUploadHeaderPool,
  kNormalHeaderPool,
  kPoolCount
};

// Each size must hold the largest block written to that buffer. The stream buffer gets by with 64
// bytes because only the 40-byte head is written there, while the frame stays with the caller.
constexpr uint32_t kPoolSizes[kPoolCount] = {20480, 256, 256, 256, 256, 64, 2048, 192, 192, 192};

// Null before initialisation and after finalisation; the build functions then return a failure.
uint8_t* g_pools[kPoolCount] = {};

// ---- writing --------------------------------------------------------------------------------

// PT and PST of a data type; false when either is 0.
bool splitDataType(uint16_t dataType, uint8_t* pt, uint8_t* pst) {
  *pt = static_cast<uint8_t>(dataType >> 8);
  *pst = static_cast<uint8_t>(dataType & 0xFF);
  // 0x0102 splits into 1 and 2, while 0x0100 is refused because its low byte is 0.
  return *pt != 0 && *pst != 0;
}

// Clears the payload's bytes and writes its head.
void writeHead(uint8_t* at, uint16_t dataType, uint32_t length) {
  // Clearing first means that gaps between fields, and text shorter than its field, go out as zero
  // bytes; the writers rely on this and do not fill them. The type takes bytes 0 and 1 and the
  // length bytes 2 to 5, so a payload's own fields start at 6 or later.
  std::memset(at, 0, length);
  at[0] = static_cast<uint8_t>(dataType >> 8);
  at[1] = static_cast<uint8_t>(dataType & 0xFF);
  // The length counts the whole payload, this head included.
  cm_util_putU32(at + 2, length);
}

// A text field: the text's characters up to 32, then zero bytes.
void writeText(uint8_t* at, const char* text) {
  // Text that fills the field is sent without a terminator. Padding is not written here, so the
  // field must have been cleared beforehand.
  size_t length = 0;
  while (length < CM_QZTP_TEXT_FIELD_SIZE && text[length] != '\0') ++length;
  std::memcpy(at, text, length);
}

void writeRequestHeader(uint8_t* at, const CM_QztpRequestHeaderInfo& info, uint32_t payloadLength) {
  std::memset(at, 0, CM_QZTP_REQUEST_HEADER_SIZE);
  std::memcpy(at, kMagic, sizeof(kMagic));
  // Offset 4 carries the header's own size and offset 8 the number of bytes that follow it, so a
  // header sent alone has 0 there.
  cm_util_putU32(at + 4, CM_QZTP_REQUEST_HEADER_SIZE);
  cm_util_putU32(at + 8, payloadLength);
  at[12] = 1;
  cm_util_putU32(at + 14, info.requestId);
  // Fields are packed without alignment: one byte at 18, two at 19, then the two 32-byte texts at
  // 21 and 53, as 21 + 32 = 53.
  at[18] = info.connectionType;
  cm_util_putU16(at + 19, info.socketLifeTime);
  writeText(at + 21, info.castId);
  writeText(at + 53, info.connectId);
}

// Returns the size so that a caller can use it directly as the block's length.
uint32_t writeTerminate(uint8_t* at) {
  writeHead(at, CM_QZTP_TERMINATE, CM_QZTP_TERMINATE_SIZE);
  return CM_QZTP_TERMINATE_SIZE;
}

// Request payload writers: write at `at` (room bytes free) and give the payload's length, or fail.
using RequestWriter = int (*)(const void* source, uint8_t* at, uint32_t room, uint32_t* length);

// Shared by the requests that carry nothing but an ID: a 6-byte head, the ID in bytes 6 to 9 and
// two zero bytes make 12. The source's type is taken on trust from the data type, so a caller must
// pass the structure that belongs to it.
int writeRequestIdOnly(uint16_t dataType, const void* source, uint8_t* at, uint32_t* length) {
  const auto& request = *static_cast<const CM_QZTPRequestIdSource*>(source);
  *length = 12;
  writeHead(at, dataType, *length);
  cm_util_putU32(at + 6, request.requestId);
  return CM_RESULT_OK;
}

int writeTimeSyncRequest(const void* source, uint8_t* at, uint32_t, uint32_t* length) {
  return writeRequestIdOnly(CM_QZTP_TIME_SYNC_REQUEST, source, at, length);
}

int writeInitParamRequest(const void* source, uint8_t* at, uint32_t, uint32_t* length) {
  return writeRequestIdOnly(CM_QZTP_INIT_PARAM_REQUEST, source, at, length);
}

int writeVideoUploadStartRequest(const void* source, uint8_t* at, uint32_t, uint32_t* length) {
  const auto& request = *static_cast<const CM_QZTPVideoUploadStartSource*>(source);
  *length = 32;
  // Bytes 10, 11, 30 and 31 carry no value and stay zero from the clearing.
  writeHead(at, CM_QZTP_VIDEO_UPLOAD_START_REQUEST, *length);
  cm_util_putU32(at + 6, request.requestId);
  cm_util_putU16(at + 12, request.value1);
  cm_util_putU16(at + 14, request.value2);
  cm_util_putU16(at + 16, request.value3);
  cm_util_putU32(at + 18, request.value4);
  cm_util_putU16(at + 22, request.value5);
  cm_util_putU16(at + 24, request.value6);
  cm_util_putU16(at + 26, request.value7);
  cm_util_putU16(at + 28, request.value8);
  return CM_RESULT_OK;
}

int writeServerLessRequest(const void* source, uint8_t* at, uint32_t room, uint32_t* length) {
  const auto& request = *static_cast<const CM_QZTPServerLessSource*>(source);
  // A null pointer is accepted only with size 0, which gives a payload of 12 bytes without data.
  if (request.size > 0 && request.data == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  // Compared by subtracting from the room, as 12 + size could wrap round for a huge size and pass.
  // Room is well above 12 for this 2048-byte buffer.
  if (request.size > room - 12) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Server-less data is oversize(%u).", request.size);
    return CM_RESULT_INVALID_ARGUMENT;
  }
  *length = 12 + request.size;
  writeHead(at, CM_QZTP_SERVER_LESS_REQUEST, *length);
  cm_util_putU32(at + 6, request.requestId);
  // This data is copied into the buffer, so the caller may drop it once the call returns.
  if (request.size > 0) std::memcpy(at + 12, request.data, request.size);
  return CM_RESULT_OK;
}

struct RequestEntry {
  uint16_t dataType;
  RequestWriter write;
  Pool pool;
};

// A writer gets the room left between header and terminator of its buffer. Those with a fixed
// length ignore it, so their buffer has to be large enough by its size alone.
constexpr RequestEntry kRequestTable[] = {
    {CM_QZTP_TIME_SYNC_REQUEST, writeTimeSyncRequest, kTimeSyncPool},
    {CM_QZTP_INIT_PARAM_REQUEST, writeInitParamRequest, kInitParamPool},
    {CM_QZTP_VIDEO_UPLOAD_START_REQUEST, writeVideoUploadStartRequest, kVideoUploadStartPool},
    {CM_QZTP_SERVER_LESS_REQUEST, writeServerLessRequest, kServerLessPool},
};

// Upload payload builders: write into the pool and fill the packet.
using Builder = int (*)(const void* source, uint8_t* pool, CM_QZTPPacket* packet);

// Sets only the first block; the second keeps what the builder stored, or stays empty after the
// packet was cleared.
int firstBlockOnly(uint8_t* pool, uint32_t length, CM_QZTPPacket* packet) {
  packet->first = pool;
  packet->firstLength = length;
  return CM_RESULT_OK;
}

int buildInputInfo1(const void* source, uint8_t* pool, CM_QZTPPacket* packet) {
  const auto& input = *static_cast<const CM_QZTPInputInfo1Source*>(source);
  writeHead(pool, CM_QZTP_INPUT_INFO_1, 32);
  // The 8-byte value covers 6 to 13, and the last field ends at 27. Bytes 14, 15, 17 to 19 and 28
  // to 31 go out as zero.
  cm_util_putU64(pool + 6, input.value1);
  pool[16] = input.value2;
  cm_util_putU16(pool + 20, input.value3);
  cm_util_putU16(pool + 22, input.value4);
  cm_util_putU16(pool + 24, input.value5);
  cm_util_putU16(pool + 26, input.value6);
  return firstBlockOnly(pool, 32, packet);
}

int buildInputInfo0(const void* source, uint8_t* pool, CM_QZTPPacket* packet) {
  const auto& input = *static_cast<const CM_QZTPInputInfo0Source*>(source);
  writeHead(pool, CM_QZTP_INPUT_INFO_0, 28);
  cm_util_putU64(pool + 6, input.value1);
  pool[16] = input.value2;
  // One 4-byte field takes the place of the four 2-byte fields of the other input layout, which is
  // why this payload is 28 bytes long and not 32.
  cm_util_putU32(pool + 20, input.value3);
  return firstBlockOnly(pool, 28, packet);
}

// Used in both directions: the text starts at this offset in a sent command and in a received one.
constexpr uint32_t kExtCmdHeadSize = 28;

int buildExtCmd(const void* source, uint8_t* pool, CM_QZTPPacket* packet) {
  const auto& command = *static_cast<const CM_QZTPExtCmdSource*>(source);
  // Keeps the total within 32 bits: the largest size accepted is 4294967267, which gives a length
  // of exactly UINT32_MAX.
  if ((command.size > 0 && command.text == nullptr) || command.size > UINT32_MAX - kExtCmdHeadSize) {
    return CM_RESULT_INVALID_ARGUMENT;
  }
  // Only the head lies in the buffer, so only 28 bytes may be cleared. The length written with it
  // is then replaced by the total: a text of 100 bytes gives 128.
  writeHead(pool, CM_QZTP_EXT_CMD, kExtCmdHeadSize);
  cm_util_putU32(pool + 2, kExtCmdHeadSize + command.size);
  // The text is not copied; the caller must keep it unchanged until the packet has been sent.
  packet->data = command.text;
  packet->dataLength = command.size;
  return firstBlockOnly(pool, kExtCmdHeadSize, packet);
}

constexpr uint32_t kVideoUploadStreamHeadSize = 40;

int buildVideoUploadStream(const void* source, uint8_t* pool, CM_QZTPPacket* packet) {
  const auto& frame = *static_cast<const CM_QZTPVideoUploadStreamSource*>(source);
  // The same two checks as for a command: no null stream with a length, and no total beyond 32
  // bits.
  if ((frame.streamLength > 0 && frame.stream == nullptr) ||
      frame.streamLength > UINT32_MAX - kVideoUploadStreamHeadSize) {
    return CM_RESULT_INVALID_ARGUMENT;
  }
  writeHead(pool, CM_QZTP_VIDEO_UPLOAD_STREAM, kVideoUploadStreamHeadSize);
  // The total and the frame's own length are both sent: a 1000-byte frame puts 1040 at offset 2
  // and 1000 at offset 12.
  cm_util_putU32(pool + 2, kVideoUploadStreamHeadSize + frame.streamLength);
  cm_util_putU16(pool + 8, frame.captureDeviceId);
  pool[10] = frame.value;
  pool[11] = frame.frameType;
  cm_util_putU32(pool + 12, frame.streamLength);
  cm_util_putU32(pool + 16, frame.sequenceNo);
  cm_util_putU64(pool + 20, frame.encodeETime);
  cm_util_putU64(pool + 28, frame.sendETime);
  pool[36] = frame.marker;
  // The frame goes out as the second block, straight from the caller's memory, which must stay
  // valid until then.
  packet->data = frame.stream;
  packet->dataLength = frame.streamLength;
  return firstBlockOnly(pool, kVideoUploadStreamHeadSize, packet);
}

int buildVideoUploadStop(const void* source, uint8_t* pool, CM_QZTPPacket* packet) {
  const auto& stop = *static_cast<const CM_QZTPVideoUploadStopSource*>(source);
  writeHead(pool, CM_QZTP_VIDEO_UPLOAD_STOP, 12);
  cm_util_putU16(pool + 8, stop.captureDeviceId);
  return firstBlockOnly(pool, 12, packet);
}

int buildDisplayExtension(const void* source, uint8_t* pool, CM_QZTPPacket* packet) {
  const auto& extension = *static_cast<const CM_QZTPDisplayExtensionSource*>(source);
  writeHead(pool, CM_QZTP_DISPLAY_EXTENSION, 44);
  cm_util_putU16(pool + 8, extension.value1);
  cm_util_putU16(pool + 10, extension.value2);
  // The text field ends the payload: 12 + 32 = 44.
  writeText(pool + 12, extension.text);
  return firstBlockOnly(pool, 44, packet);
}

int buildDisconnect(const void* source, uint8_t* pool, CM_QZTPPacket* packet) {
  const auto& disconnect = *static_cast<const CM_QZTPDisconnectSource*>(source);
  writeHead(pool, CM_QZTP_DISCONNECT, 76);
  // The two texts lie back to back, at 8 to 39 and 40 to 71; the last four of the 76 bytes stay
  // zero.
  writeText(pool + 8, disconnect.castId);
  writeText(pool + 40, disconnect.connectId);
  return firstBlockOnly(pool, 76, packet);
}

struct SendEntry {
  uint16_t dataType;
  Builder build;
  Pool pool;
};

// The frame head has a buffer of its own, so an input record or command built meanwhile does not
// overwrite it. The other types here share one buffer, and each build replaces the one before.
constexpr SendEntry kSendTable[] = {
    {CM_QZTP_INPUT_INFO_1, buildInputInfo1, kUploadPool},
    {CM_QZTP_INPUT_INFO_0, buildInputInfo0, kUploadPool},
    {CM_QZTP_EXT_CMD, buildExtCmd, kUploadPool},
    {CM_QZTP_VIDEO_UPLOAD_STREAM, buildVideoUploadStream, kVideoUploadStreamPool},
    {CM_QZTP_VIDEO_UPLOAD_STOP, buildVideoUploadStop, kUploadPool},
    {CM_QZTP_DISPLAY_EXTENSION, buildDisplayExtension, kUploadPool},
    {CM_QZTP_DISCONNECT, buildDisconnect, kUploadPool},
};

// Download and upload headers are kept apart, so preparing one connection leaves the other's
// header intact. Any other connection type uses the normal buffer.
Pool headerPoolOf(uint8_t connectionType) {
  switch (connectionType) {
    case CM_QZTP_CONNECTION_DOWNLOAD:
      return kDownloadHeaderPool;
    case CM_QZTP_CONNECTION_UPLOAD:
      return kUploadHeaderPool;
    default:
      return kNormalHeaderPool;
  }
}

// Done before the lookups, so a failed build does not leave the packet pointing at an earlier
// message.
void clearPacket(CM_QZTPPacket* packet) { *packet = CM_QZTPPacket{}; }

// ---- reading --------------------------------------------------------------------------------

// A received text field of `width` bytes, terminated by the reader.
void readText(char* destination, const uint8_t* at, size_t width) {
  std::memcpy(destination, at, width);
  destination[width] = '\0';
}

using Parser = int (*)(const uint8_t* payload, uint32_t length, CM_QZTPParsedPayload* parsed);

// Gives the parsers one way out for a payload that is too short or contradicts itself: one log
// line and one result code.
int refuse(uint16_t dataType, uint32_t length) {
  CM_DEBUG_LOG(CM_LOG_ERROR, "Malformed QZTP payload(type:0x%04X, length:%u).", dataType, length);
  return CM_RESULT_QZTP_UNKNOWN_PAYLOAD;
}

int parseVideoFrame(const uint8_t* p, uint32_t length, CM_QZTPParsedPayload* parsed) {
  constexpr uint32_t kFrameOffset = 36;
  // This check also keeps the subtraction below from wrapping under zero.
  if (length < kFrameOffset) return refuse(CM_QZTP_VIDEO_FRAME, length);
  CM_QZTPVideoFrameRecord& record = parsed->videoFrame;
  record.frameSize = cm_util_getU32(p + 24);
  // The stated frame size must fit behind the 36-byte head: a payload of 100 bytes can carry at
  // most 64. Bytes beyond the frame are ignored.
  if (record.frameSize > length - kFrameOffset) return refuse(CM_QZTP_VIDEO_FRAME, length);
  record.encodeETime = cm_util_getU64(p + 6);
  record.sendStartETime = cm_util_getU64(p + 14);
  record.value1 = p[28];
  record.frameType = p[29];
  record.sequenceNo = cm_util_getU32(p + 30);
  record.value2 = p[34];
  // Points into the received payload, so the record is usable only as long as that buffer is.
  record.frame = p + kFrameOffset;
  return CM_RESULT_OK;
}

int parseAudioFrame(const uint8_t* p, uint32_t length, CM_QZTPParsedPayload* parsed) {
  constexpr uint32_t kFrameOffset = 40;
  if (length < kFrameOffset) return refuse(CM_QZTP_AUDIO_FRAME, length);
  CM_QZTPAudioFrameRecord& record = parsed->audioFrame;
  record.frameSize = cm_util_getU32(p + 8);
  // Same rule as for video, with a 40-byte head: a payload of 100 bytes can carry at most 60 bytes
  // of audio.
  if (record.frameSize > length - kFrameOffset) return refuse(CM_QZTP_AUDIO_FRAME, length);
  record.value1 = p[12];
  record.sequenceNo = cm_util_getU32(p + 16);
  record.encodeETime = cm_util_getU64(p + 20);
  record.sendStartETime = cm_util_getU64(p + 28);
  record.value2 = p[36];
  record.frame = p + kFrameOffset;
  return CM_RESULT_OK;
}

int parseCastEnd(const uint8_t* p, uint32_t length, CM_QZTPParsedPayload* parsed) {
  // The ID field starts at 8, so 40 bytes are the least that can hold it.
  if (length < 8 + CM_QZTP_TEXT_FIELD_SIZE) return refuse(CM_QZTP_CAST_END, length);
  readText(parsed->castEnd.castId, p + 8, CM_QZTP_TEXT_FIELD_SIZE);
  return CM_RESULT_OK;
}

int parseCastSwitch(const uint8_t* p, uint32_t length, CM_QZTPParsedPayload* parsed) {
  constexpr uint32_t kCastIdOffset = 10 + CM_QZTP_ADDRESS_FIELD_SIZE;
  if (length < kCastIdOffset + CM_QZTP_TEXT_FIELD_SIZE) return refuse(CM_QZTP_CAST_SWITCH, length);
  CM_QZTPCastSwitchRecord& record = parsed->castSwitch;
  record.castType = cm_util_getU16(p + 8);
  readText(record.engineAddress, p + 10, CM_QZTP_ADDRESS_FIELD_SIZE);
  // Keeps only what stands before the first slash: host/path becomes host. This is done on the
  // copy, so the received payload stays unchanged.
  char* slash = std::strchr(record.engineAddress, '/');
  if (slash != nullptr) *slash = '\0';
  readText(record.castId, p + kCastIdOffset, CM_QZTP_TEXT_FIELD_SIZE);
  return CM_RESULT_OK;
}

int parseExtCmdReceived(const uint8_t* p, uint32_t length, CM_QZTPParsedPayload* parsed) {
  if (length < kExtCmdHeadSize) return refuse(CM_QZTP_EXT_CMD_RECEIVED, length);
  // The text's size is what remains of the payload: a length of 128 gives 100, and 28 gives an
  // empty text. The text is not terminated and still lies in the payload.
  parsed->extCmd.size = length - kExtCmdHeadSize;
  parsed->extCmd.text = p + kExtCmdHeadSize;
  return CM_RESULT_OK;
}

int parseTimeSyncResponse(const uint8_t* p, uint32_t length, CM_QZTPParsedPayload* parsed) {
  // The last field covers bytes 24 to 31, so 32 bytes are needed.
  if (length < 32) return refuse(CM_QZTP_TIME_SYNC_RESPONSE, length);
  CM_QZTPTimeSyncRecord& record = parsed->timeSync;
  record.requestId = cm_util_getU32(p + 6);
  record.value = cm_util_getU16(p + 10);
  record.t2ETime = cm_util_getU64(p + 16);
  record.t3ETime = cm_util_getU64(p + 24);
  return CM_RESULT_OK;
}

enum : uint8_t { kVideoEntry = 1, kAudioEntry = 2 };
// The fixed fields end at 26, but the entries start two bytes later. A payload of 26 bytes is thus
// complete when it announces no entries.
constexpr uint32_t kEntriesOffset = 28;
constexpr uint32_t kMediaEntrySize = 24;
// Bytes 0 and 1 hold the entry's length and byte 2 its type, which is all that must be there
// before the entry can be judged.
constexpr uint32_t kEntryTypeEnd = 3;  // length and encode type

// Reads up to byte 23, so the caller must have checked the length of a media entry. Other types
// change nothing, and a second entry of the same kind replaces the values of the first.
void readMediaEntry(const uint8_t* entry, CM_QZTPInitParamRecord& record) {
  if (entry[2] == kVideoEntry) {
    record.videoBitRate = cm_util_getU32(entry + 12);
    record.videoFrameRate = cm_util_getU32(entry + 16);
    record.videoWidth = cm_util_getU16(entry + 20);
    record.videoHeight = cm_util_getU16(entry + 22);
  } else if (entry[2] == kAudioEntry) {
    record.audioSamplingRate = cm_util_getU32(entry + 12);
    record.audioBitRate = cm_util_getU32(entry + 16);
    record.audioBitsPerSample = cm_util_getU16(entry + 20);
    record.audioChannelCount = cm_util_getU16(entry + 22);
  }
}

int parseInitParam(const uint8_t* p, uint32_t length, CM_QZTPParsedPayload* parsed) {
  if (length < 26) return refuse(CM_QZTP_INIT_PARAM, length);
  CM_QZTPInitParamRecord& record = parsed->initParam;
  // Cleared first, so the fields of a stream without an entry read as 0.
  record = CM_QZTPInitParamRecord{};
  record.requestId = cm_util_getU32(p + 6);
  record.value = cm_util_getU16(p + 10);
  record.castType = cm_util_getU16(p + 12);
  record.streamFlags = cm_util_getU16(p + 14);
  record.playDelayTime = cm_util_getU64(p + 16);
  record.entryCount = cm_util_getU16(p + 24);
  uint32_t offset = kEntriesOffset;
  for (uint16_t i = 0; i < record.entryCount; ++i) {
    // The offset is compared before the subtraction, which would wrap for a payload of 26 or 27
    // bytes that announces an entry at 28.
    if (offset > length || length - offset < kEntryTypeEnd) return refuse(CM_QZTP_INIT_PARAM, length);
    const uint8_t* entry = p + offset;
    uint32_t entryLength = cm_util_getU16(entry);
    bool media = entry[2] == kVideoEntry || entry[2] == kAudioEntry;
    // An entry must be long enough for its type and end within the payload. The minimum of 3 also
    // refuses a length of 0, so the offset moves on with each entry.
    if (entryLength < (media ? kMediaEntrySize : kEntryTypeEnd) || entryLength > length - offset) {
      return refuse(CM_QZTP_INIT_PARAM, length);
    }
    readMediaEntry(entry, record);
    // Moves by the stated length, so extra bytes of a longer entry are skipped. Two entries of 24
    // bytes start at 28 and 52 and end at 76.
    offset += entryLength;
  }
  return CM_RESULT_OK;
}

int parseVideoUploadStartResponse(const uint8_t* p, uint32_t length, CM_QZTPParsedPayload* parsed) {
  // The last field, the height, covers bytes 24 and 25.
  if (length < 26) return refuse(CM_QZTP_VIDEO_UPLOAD_START_RESPONSE, length);
  CM_QZTPVideoUploadStartResponseRecord& record = parsed->videoUploadStart;
  record.requestId = cm_util_getU32(p + 6);
  record.result = cm_util_getU16(p + 10);
  record.captureDeviceId = cm_util_getU16(p + 12);
  record.bitRate = cm_util_getU32(p + 14);
  record.frameRateNumerator = cm_util_getU16(p + 18);
  record.frameRateDenominator = cm_util_getU16(p + 20);
  record.width = cm_util_getU16(p + 22);
  record.height = cm_util_getU16(p + 24);
  return CM_RESULT_OK;
}

// Accepts any length that passed the head check and only records it.
int parseTerminate(const uint8_t*, uint32_t length, CM_QZTPParsedPayload* parsed) {
  parsed->terminate.length = length;
  return CM_RESULT_OK;
}

struct ParseEntry {
  uint16_t dataType;
  Parser parse;
};

// Maps received types to parsers. Each fills its own part of the result, so a reader has to look
// at dataType first.
constexpr ParseEntry kParseTable[] = {
    {CM_QZTP_VIDEO_FRAME, parseVideoFrame},
    {CM_QZTP_AUDIO_FRAME, parseAudioFrame},
    {CM_QZTP_CAST_END, parseCastEnd},
    {CM_QZTP_CAST_SWITCH, parseCastSwitch},
    {CM_QZTP_EXT_CMD_RECEIVED, parseExtCmdReceived},
    {CM_QZTP_INIT_PARAM, parseInitParam},
    {CM_QZTP_VIDEO_UPLOAD_START_RESPONSE, parseVideoUploadStartResponse},
    {CM_QZTP_TIME_SYNC_RESPONSE, parseTimeSyncResponse},
    {CM_QZTP_TERMINATE, parseTerminate},
};

}  // namespace

int cm_qztpconv_initialize(void) {
  for (int i = 0; i < kPoolCount; ++i) {
    // Buffers that already exist are kept, which makes a repeated call harmless to packets built
    // earlier.
    if (g_pools[i] != nullptr) continue;
    g_pools[i] = static_cast<uint8_t*>(qzpi_malloc(kPoolSizes[i]));
    if (g_pools[i] == nullptr) {
      // All or nothing: a failed allocation releases the buffers already present, including those
      // from an earlier call.
      cm_qztpconv_finalize();
      return CM_RESULT_FAILURE;
    }
    qzpi_memset(g_pools[i], kPoolSizes[i]);
  }
  return CM_RESULT_OK;
}

int cm_qztpconv_finalize(void) {
  // The loop variable is a reference, so the array itself is reset to null and a later
  // initialisation allocates again. Packets built before this point into freed memory.
  for (uint8_t*& pool : g_pools) {
    qzpi_free(pool);
    pool = nullptr;
  }
  return CM_RESULT_OK;
}

int cm_qztpconv_getRequestHeader(const CM_QztpRequestHeaderInfo* info, uint8_t connectionType, CM_QZTPPacket* packet) {
  if (info == nullptr || packet == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  clearPacket(packet);
  // The parameter only chooses the buffer; the connection type written into the header comes from
  // info.
  uint8_t* pool = g_pools[headerPoolOf(connectionType)];
  if (pool == nullptr) return CM_RESULT_FAILURE;
  writeRequestHeader(pool, *info, 0);
  return firstBlockOnly(pool, CM_QZTP_REQUEST_HEADER_SIZE, packet);
}

int cm_qztpconv_buildRequest(const CM_QztpRequestHeaderInfo* info, const CM_QZTPBuildRequest* request,
                             CM_QZTPPacket* packet) {
  if (info == nullptr || request == nullptr || packet == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  clearPacket(packet);
  uint8_t pt = 0;
  uint8_t pst = 0;
  // Refuses a data type with a zero half before any lookup; the two halves themselves are not
  // needed further.
  if (!splitDataType(request->dataType, &pt, &pst)) return CM_RESULT_FAILURE;
  for (const RequestEntry& entry : kRequestTable) {
    if (entry.dataType != request->dataType) continue;
    if (request->source == nullptr) return CM_RESULT_INVALID_ARGUMENT;
    uint8_t* pool = g_pools[entry.pool];
    if (pool == nullptr) return CM_RESULT_FAILURE;
    // What the payload may use once the header before it and the terminator after it are set
    // aside.
    uint32_t room = kPoolSizes[entry.pool] - CM_QZTP_REQUEST_HEADER_SIZE - CM_QZTP_TERMINATE_SIZE;
    uint32_t length = 0;
    int result = entry.write(request->source, pool + CM_QZTP_REQUEST_HEADER_SIZE, room, &length);
    if (result != CM_RESULT_OK) return result;
    writeTerminate(pool + CM_QZTP_REQUEST_HEADER_SIZE + length);
    // Written last, although it comes first in the buffer, because the payload's length is known
    // only now. The length it carries includes the terminator.
    writeRequestHeader(pool, *info, length + CM_QZTP_TERMINATE_SIZE);
    return firstBlockOnly(pool, CM_QZTP_REQUEST_HEADER_SIZE + length + CM_QZTP_TERMINATE_SIZE, packet);
  }
  // A type without a writer is not an error here: the result is OK and the packet stays empty.
  return CM_RESULT_OK;
}

int cm_qztpconv_build(const CM_QZTPBuildRequest* request, CM_QZTPPacket* packet) {
  if (request == nullptr || packet == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  clearPacket(packet);
  uint8_t pt = 0;
  uint8_t pst = 0;
  if (!splitDataType(request->dataType, &pt, &pst)) return CM_RESULT_FAILURE;
  // The terminator has no source structure, so it is handled before the table, whose entries
  // refuse a null source.
  if (request->dataType == CM_QZTP_TERMINATE) {
    uint8_t* pool = g_pools[kTerminatePool];
    if (pool == nullptr) return CM_RESULT_FAILURE;
    return firstBlockOnly(pool, writeTerminate(pool), packet);
  }
  for (const SendEntry& entry : kSendTable) {
    if (entry.dataType != request->dataType) continue;
    if (request->source == nullptr) return CM_RESULT_INVALID_ARGUMENT;
    uint8_t* pool = g_pools[entry.pool];
    if (pool == nullptr) return CM_RESULT_FAILURE;
    return entry.build(request->source, pool, packet);
  }
  CM_DEBUG_LOG(CM_LOG_ERROR, "No builder for QZTP data type 0x%04X.", request->dataType);
  return CM_RESULT_NOT_SUPPORTED;
}

int cm_qztpconv_readPayloadHead(const uint8_t* bytes, uint32_t size, uint16_t* dataType, uint32_t* length) {
  if (bytes == nullptr || dataType == nullptr || length == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (size < CM_QZTP_PAYLOAD_HEAD_SIZE) return CM_RESULT_QZTP_UNKNOWN_PAYLOAD;
  *dataType = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  *length = cm_util_getU32(bytes + 2);
  // The length counts the head, so a smaller value cannot be right. It is not compared with size,
  // so a caller holding only the head can learn how much is still to come.
  return *length < CM_QZTP_PAYLOAD_HEAD_SIZE ? CM_RESULT_QZTP_UNKNOWN_PAYLOAD : CM_RESULT_OK;
}

int cm_qztpconv_readResponseHeader(const uint8_t* bytes, uint32_t size, uint32_t* length) {
  if (bytes == nullptr || length == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  // The size is tested first, so the comparison does not read past a short buffer.
  if (size < CM_QZTP_RESPONSE_HEADER_MIN_SIZE || std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0) {
    return CM_RESULT_QZTP_BAD_HEADER;
  }
  *length = cm_util_getU32(bytes + 4);
  // As with a payload, only the lower limit of the stated length is checked; the header may be
  // longer than the bytes at hand.
  return *length < CM_QZTP_RESPONSE_HEADER_MIN_SIZE ? CM_RESULT_QZTP_BAD_HEADER : CM_RESULT_OK;
}

int cm_qztpconv_parse(const uint8_t* payload, uint32_t size, CM_QZTPParsedPayload* parsed) {
  if (payload == nullptr || parsed == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  uint16_t dataType = 0;
  uint32_t length = 0;
  // Here the whole payload must be present. If even the head is too short, the type is still 0 and
  // is logged as such.
  if (cm_qztpconv_readPayloadHead(payload, size, &dataType, &length) != CM_RESULT_OK || length > size) {
    return refuse(dataType, size);
  }
  for (const ParseEntry& entry : kParseTable) {
    if (entry.dataType != dataType) continue;
    parsed->dataType = dataType;
    // The parser gets the stated length, not the buffer's size, so bytes of a following payload
    // are not taken for part of this one.
    return entry.parse(payload, length, parsed);
  }
  // An unlisted type returns the same code as a malformed payload; only the log level and text
  // tell them apart.
  CM_DEBUG_LOG(CM_LOG_WARNING, "Unknown QZTP payload(type:0x%04X) dropped.", dataType);
  return CM_RESULT_QZTP_UNKNOWN_PAYLOAD;
}
