/*
 * Builds the session request in two steps that the caller runs in order: cm_sessionreq_buildBody
 * makes the JSON, then cm_sessionreq_buildRequest puts the headers in front of it. The body is
 * streamed by one writer that the helpers share, so they must be called in output order and each
 * StartObject needs its EndObject. Values are read from the configuration at the moment they are
 * written. The writer's text grows inside a buffer that wipes its blocks, and the result is copied
 * out as an ordinary string.
 */
#include "client_common/cm_sessionreq.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "client_common/cm_env.h"
#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

// The body holds the passcode: every buffer the writer lets go of is wiped before it is freed.
class WipingAllocator {
 public:
  // Tells RapidJSON that it has to call Free; without it a block could be dropped unwiped.
  static const bool kNeedFree = true;

  // Keeps the size in front of the block, because Free gets only the pointer and must know how
  // much to wipe. With an 8-byte size_t, a request for 256 bytes takes 264 and returns the address
  // 8 bytes in.
  void* Malloc(size_t size) {
    if (size == 0) return nullptr;
    auto* block = static_cast<size_t*>(qzpi_malloc(sizeof(size_t) + size));
    if (block == nullptr) return nullptr;
    *block = size;
    return block + 1;
  }
  // Moves to a new block each time, so the old one passes through Free and is wiped; a plain
  // realloc could release the old bytes as they are. A newSize of 0 frees the original and gives
  // null.
  void* Realloc(void* original, size_t originalSize, size_t newSize) {
    void* grown = Malloc(newSize);
    if (grown != nullptr && original != nullptr) std::memcpy(grown, original, std::min(originalSize, newSize));
    Free(original);
    return grown;
  }
  static void Free(void* pointer) {
    if (pointer == nullptr) return;
    size_t* block = static_cast<size_t*>(pointer) - 1;
    qzpi_memset(block, sizeof(size_t) + *block);
    qzpi_free(block);
  }
};

using WipedBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, WipingAllocator>;
using JsonWriter = rapidjson::Writer<WipedBuffer>;

void wipe(std::vector<char>* buffer) { qzpi_memset(buffer->data(), buffer->size()); }

constexpr size_t kAppTypeLimit = 31;
constexpr size_t kAppVersionLimit = 15;
constexpr size_t kOsTypeLimit = 15;
constexpr int kFirstReadSize = 64;

// The whole value of a configuration entry; an absent entry reads as empty. The read buffers
// are wiped (a value may be the passcode).
std::string readConfigText(const char* name) {
  std::vector<char> buffer(kFirstReadSize);
  for (;;) {
    int length = 0;
    if (qzpi_config_get_value_by_name(name, buffer.data(), static_cast<int>(buffer.size()), &length) != 0) {
      wipe(&buffer);
      return {};
    }
    // A length equal to the buffer size counts as cut, since the terminator needs a byte: 63
    // characters fit in 64 bytes, while a reported 64 leads to a fresh read into 128.
    if (length < static_cast<int>(buffer.size())) {
      std::string value(buffer.data());
      wipe(&buffer);
      return value;
    }
    // The wipe comes before the resize, which moves to new storage and frees the old.
    wipe(&buffer);
    buffer.resize(buffer.size() * 2);
  }
}

std::string cut(std::string text, size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

void member(JsonWriter& writer, const char* name, const std::string& value) {
  writer.Key(name);
  writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void configMember(JsonWriter& writer, const char* name, const char* key) { member(writer, name, readConfigText(key)); }

// For values that must not linger: the local copy is wiped once the writer has taken the text into
// its own buffer. configMember leaves its temporary string unwiped.
void secretMember(JsonWriter& writer, const char* name, const char* key) {
  std::string value = readConfigText(key);
  member(writer, name, value);
  cm_util_wipeText(&value);
}

void writeOutVideo(JsonWriter& writer) {
  // Zeroed first, so a text that the call leaves untouched is sent as an empty string.
  char width[5] = {}, height[5] = {}, bitRate[10] = {}, frameRate[5] = {};
  cm_env_getVideoDecoderCapabilityText(width, height, bitRate, frameRate);
  writer.Key("outVideo");
  writer.StartObject();
  configMember(writer, "wantOutVideo", "QZ_WANT_OUT_VIDEO");
  writer.Key("resolution");
  writer.StartObject();
  member(writer, "width", width);
  member(writer, "height", height);
  writer.EndObject();
  member(writer, "targetBitRate", bitRate);
  member(writer, "frameRate", frameRate);
  writer.EndObject();
}

void writeOutAudio(JsonWriter& writer, const std::string& wantOutAudio) {
  const CM_EnvAudioDecoderCapability* audio = nullptr;
  CM_EnvAudioDecoderCapability none{};
  // Without a capability record the object is still written in full, with "0" for each number.
  if (cm_env_getAudioDecoderCapability(&audio) != CM_RESULT_OK || audio == nullptr) audio = &none;
  writer.Key("outAudio");
  writer.StartObject();
  member(writer, "wantOutAudio", wantOutAudio);
  member(writer, "targetBitRate", std::to_string(audio->targetBitRate));
  member(writer, "samplingRate", std::to_string(audio->samplingRate));
  member(writer, "samplingSize", std::to_string(audio->samplingSize));
  member(writer, "channelCount", std::to_string(audio->channelCount));
  writer.EndObject();
}

void writeCapability(JsonWriter& writer) {
  writer.Key("capability");
  writer.StartObject();
  writeOutVideo(writer);
  writer.Key("inOperate");
  writer.StartObject();
  configMember(writer, "wantOperate", "QZ_WANT_OPERATE");
  writer.EndObject();
  const std::string wantOutAudio = readConfigText("QZ_WANT_OUT_AUDIO");
  // Only the exact text "true" adds outAudio; an absent entry leaves the object out, whereas
  // outVideo and inOperate are written regardless.
  if (wantOutAudio == "true") writeOutAudio(writer, wantOutAudio);
  writer.EndObject();
}

void writeData(JsonWriter& writer) {
  writer.Key("data");
  writer.StartObject();
  configMember(writer, "language", "QZ_OS_LANGUAGE");
  configMember(writer, "locale", "QZ_OS_LOCALE");
  char castId[CM_ENV_ID_SIZE] = {};
  // Left out when there is no id, unlike the configuration members, which are sent empty when
  // absent.
  if (cm_env_getRequestedCastId(castId) == CM_RESULT_OK) member(writer, "qzCastId", castId);
  configMember(writer, "qzDeviceId", "QZ_DEVICE_ID");
  configMember(writer, "modelNumber", "QZ_MODEL_NUMBER");
  configMember(writer, "qzServiceId", "QZ_SERVICE_ID");
  configMember(writer, "qzHostName", "QZ_HOST_NAME");
  secretMember(writer, "qzAppPassword", "QZ_APP_PASSWORD");
  configMember(writer, "qzAppClientExtCmdVer", "QZ_APP_EXT_CMD_VERSION");
  configMember(writer, "groupCastId", "QZ_GROUP_CAST_ID");
  writeCapability(writer);
  writer.EndObject();
}

}  // namespace

std::string cm_sessionreq_buildBody(void) {
  // Declared before the writer, which keeps a reference to it.
  WipedBuffer text;
  JsonWriter writer(text);
  writer.StartArray();
  writer.StartObject();
  member(writer, "qztp", "qztp/" + readConfigText("QZ_APP_QZTP_VERSION"));
  writeData(writer);
  writer.EndObject();
  writer.EndArray();
  return std::string(text.GetString(), text.GetSize());
}

std::string cm_sessionreq_buildRequest(const std::string& host, bool reverseProxy, const std::string& body) {
  std::string request = "POST ";
  if (reverseProxy) request += "/qzs";
  request += "/qz_terminal/session/init_device HTTP/1.1\r\n";
  request += "Content-Type: application/json; charset=UTF-8\r\n";
  request += "Cache-Control: no-cache\r\n";
  request += "Host: " + host;
  // Each text is cut separately, so a 40-character QZ_APP_TYPE is sent as its first 31.
  request += "\r\nUser-Agent: QueloZanth/1.0(" + cut(readConfigText("QZ_APP_TYPE"), kAppTypeLimit) + "/" +
             cut(readConfigText("QZ_APP_VERSION"), kAppVersionLimit) + "; " +
             cut(readConfigText("QZ_OS_TYPE"), kOsTypeLimit) + ")\r\n";
  // size() counts bytes, as Content-Length requires, so a two-byte UTF-8 character adds 2.
  request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  // The body holds the passcode: room for it first, so no grown copy of it is left behind.
  request.reserve(request.size() + body.size());
  request += body;
  return request;
}
