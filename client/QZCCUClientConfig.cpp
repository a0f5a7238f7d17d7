/*
 * Fills the inherited store with the client's settings and lets callers reach them by number as
 * well as by name. An index is turned into a key text through kKeyNames and the base class looks
 * the entry up by that text, so the two tables are linked by spelling alone. Construction runs in
 * a fixed order: the defaults, then load, then the values set at run time, which replace whatever
 * load left.
 */
#include "client/QZCCUClientConfig.h"

#include <cstring>

#include "client/QZLogger.h"
#include "client/QZSystemInfo.h"
#include "platform/os/OsGuid.h"

namespace qz_client {
namespace {

// Sizes the table from the enum: 36 + 1 = 37 slots. A key appended to the enum without a name
// below gets a null slot, which isNamedIndex rejects.
constexpr int kKeyCount = QZ_CONFIG_KEY_LAST + 1;

// The position is the index, so a name cannot be moved or taken out without shifting the ones
// after it. The null at 21 holds its place for that reason.
const char* const kKeyNames[kKeyCount] = {
    "QZ_PROXY_USE",
    "QZ_PROXY_ADDRESS",
    "QZ_PROXY_PORT",
    "QZ_PROXY_NEED_AUTHENTICATION",
    "QZ_PROXY_AUTHUSER",
    "QZ_PROXY_PASSWORD",
    "QZ_SERVER_ADDRESS",
    "QZ_APP_TYPE",
    "QZ_DEVICE_ID",
    "QZ_SERVICE_ID",
    "QZ_MODEL_NUMBER",
    "QZ_HOST_NAME",
    "QZ_APP_PASSWORD",
    "QZ_GROUP_CAST_ID",
    "QZ_OS_TYPE",
    "QZ_OS_VERSION",
    "QZ_OS_LANGUAGE",
    "QZ_OS_LOCALE",
    "QZ_APP_VERSION",
    "QZ_AVAILABLE_MEMORY_SIZE",
    "QZ_WANT_OUT_VIDEO",
    nullptr,
    "QZ_WANT_OUT_AUDIO",
    "QZ_WANT_OPERATE",
    "QZ_APP_QZTP_VERSION",
    "QZ_APP_EXT_CMD_VERSION",
    "QZ_SETTING_UPLOAD_QUALITY",
    "QZ_IP_HISTORY_1",
    "QZ_IP_HISTORY_2",
    "QZ_IP_HISTORY_3",
    "QZ_IP_HISTORY_4",
    "QZ_IP_HISTORY_5",
    "QZ_WINDOW_RECT_RIGHT",
    "QZ_WINDOW_RECT_LEFT",
    "QZ_WINDOW_RECT_TOP",
    "QZ_WINDOW_RECT_BOTTOM",
    "QZ_EULA_AGREEMENT",
};

// A key needs the same spelling here as in kKeyNames to be reached by index. Rows such as
// QZ_SERVER_PORT have no name there and are reached by text only.
struct EntryDefinition {
  const char* key;
  const char* defaultValue;  // null: the OS version
  qz::QZConfigValueType type;
  bool stored;
};

constexpr qz::QZConfigValueType kNumber = qz::QZ_CONFIG_VALUE_NUMBER;
constexpr qz::QZConfigValueType kSwitch = qz::QZ_CONFIG_VALUE_SWITCH;
constexpr qz::QZConfigValueType kText = qz::QZ_CONFIG_VALUE_TEXT;

// The client's entries in table order.
const EntryDefinition kEntries[] = {
    {"QZ_PROXY_USE", "OFF", kSwitch, false},
    {"QZ_PROXY_ADDRESS", "", kText, false},
    {"QZ_PROXY_PORT", "", kNumber, false},
    {"QZ_PROXY_NEED_AUTHENTICATION", "OFF", kSwitch, false},
    {"QZ_PROXY_AUTHUSER", "", kText, false},
    {"QZ_PROXY_PASSWORD", "", kText, false},
    {"QZ_SERVER_ADDRESS", "", kText, true},
    {"QZ_APP_TYPE", "QUILL_MARK", kText, false},
    {"QZ_DEVICE_ID", "", kText, true},
    {"QZ_MODEL_NUMBER", "000", kText, false},
    {"QZ_HOST_NAME", "", kText, false},
    {"QZ_APP_PASSWORD", "", kText, false},
    {"QZ_GROUP_CAST_ID", "", kText, false},
    {"QZ_OS_TYPE", "Windows", kText, false},
    {"QZ_OS_VERSION", nullptr, kText, false},
    {"QZ_OS_LANGUAGE", "en", kText, false},
    {"QZ_OS_LOCALE", "JP", kText, false},
    {"QZ_APP_VERSION", "1.3", kText, false},
    {"QZ_AVAILABLE_MEMORY_SIZE", "5000000", kNumber, false},
    {"QZ_WANT_OUT_VIDEO", "true", kText, false},
    {"QZ_WANT_OUT_AUDIO", "false", kText, false},
    {"QZ_WANT_OPERATE", "true", kText, false},
    {"QZ_APP_QZTP_VERSION", "1.1", kText, false},
    {"QZ_APP_EXT_CMD_VERSION", "1.2", kText, false},
    {"QZ_SERVER_PORT", "50010", kText, false},
    {"QZ_ENGINE_PORT", "50010", kText, false},
    {"QZ_DISABLE_SSL", "ON", kSwitch, false},
    {"QZ_SSL_CIPHER_NONE", "OFF", kSwitch, false},
    {"QZ_SSL_RETRY_INTERVAL", "1", kNumber, false},
    {"QZ_PLAYER_THREAD_INTERVAL", "1", kNumber, false},
    {"QZ_DOWNLOAD_RECV_INTERVAL", "1", kNumber, false},
    {"QZ_PLAY_CONTROL_TIME_MERGIN", "500", kNumber, false},
    {"QZ_PLAY_TIME_DIFF", "30", kNumber, false},
    {"QZ_PLAY_DECODER_LATENCY_CONTROL_MODE", "0", kNumber, false},
    {"QZ_PLAY_VIDEO_ADDITIONAL_DELAY_ADJUST", "0", kNumber, false},
    {"QZ_PLAY_DELAY_ADJUST", "0", kNumber, false},
    {"QZ_NETWORK_ERR_JUDGEMENT_TIME", "10000", kNumber, false},
    {"QZ_EXT_CMD_SIZE", "10240", kNumber, false},
    {"QZ_FORCE_QZTP_SEND_TIMEOUT", "0", kNumber, false},
    {"QZ_DECODE_VIDEO_MAX_FRAME_RATE", "30", kText, false},
    {"QZ_DECODE_VIDEO_MAX_RESOLUTION_X", "1280", kText, false},
    {"QZ_DECODE_VIDEO_MAX_RESOLUTION_Y", "720", kText, false},
    {"QZ_DECODE_AUDIO_MAX_BITRATE", "128000", kText, false},
    {"QZ_SETTING_UPLOAD_QUALITY", "OFF", kSwitch, true},
    {"QZ_IP_HISTORY_1", "", kText, true},
    {"QZ_IP_HISTORY_2", "", kText, true},
    {"QZ_IP_HISTORY_3", "", kText, true},
    {"QZ_IP_HISTORY_4", "", kText, true},
    {"QZ_IP_HISTORY_5", "", kText, true},
    {"QZ_WINDOW_RECT_RIGHT", "800", kText, true},
    {"QZ_WINDOW_RECT_LEFT", "0", kText, true},
    {"QZ_WINDOW_RECT_TOP", "0", kText, true},
    {"QZ_WINDOW_RECT_BOTTOM", "600", kText, true},
    {"QZ_EULA_AGREEMENT", "OFF", kSwitch, true},
};

// A row added or dropped stops the build here until the count is changed too.
static_assert(sizeof kEntries / sizeof kEntries[0] == 54, "the client has 54 entries");

// The name test catches the gap at 21, which is in range but null: 20 and 22 pass, 21 does not. It
// must come last, because the range tests keep the array access in bounds.
bool isNamedIndex(int index) { return index >= 0 && index < kKeyCount && kKeyNames[index]; }

// The caller passes its own name, so the log line shows the accessor that was asked and not this
// helper.
void logKeyNotFound(const char* function, int line, int index) {
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, function, line, "!! Func ERR !! <key(%d) not found>", index);
}

}  // namespace

// The instance is never deleted, so it stays usable while static objects are destroyed at exit.
QZCCUClientConfig* QZCCUClientConfig::getInstance() {
  static QZCCUClientConfig* const instance = new QZCCUClientConfig();
  return instance;
}

QZCCUClientConfig::QZCCUClientConfig() {
  const char* osVersion = qz::QZSystemInfo::getOSVersion();
  addClientEntries(osVersion);
  load();
  // Remembers that an id was made, so that flush can wait until the host name and OS values are
  // set as well.
  bool deviceIdCreated = false;
  // Reading [0] directly relies on the device id having both a name in kKeyNames and a row in
  // kEntries; otherwise getValue could return null.
  if (getValue(QZ_CONFIG_KEY_DEVICE_ID)[0] == '\0') {
    char deviceId[qz::QZ_CONFIG_TEXT_SIZE];
    createDeviceId(deviceId);
    setValue(QZ_CONFIG_KEY_DEVICE_ID, deviceId);
    deviceIdCreated = true;
  }
  // Set after load on purpose: these describe the running system or are fixed, so a loaded value
  // must not win.
  setValue(QZ_CONFIG_KEY_HOST_NAME, qz::QZSystemInfo::getDeviceName());
  setValue(QZ_CONFIG_KEY_OS_TYPE, "Windows");
  setValue(QZ_CONFIG_KEY_OS_VERSION, osVersion);
  if (deviceIdCreated) flush();
}

// The OS version is known only at run time, so the constant table cannot hold it; QZ_OS_VERSION is
// the one row that takes it through a null default.
void QZCCUClientConfig::addClientEntries(const char* osVersion) {
  for (const EntryDefinition& entry : kEntries) {
    addEntry(entry.key, entry.defaultValue ? entry.defaultValue : osVersion, entry.type, entry.stored);
  }
}

const char* QZCCUClientConfig::getKeyName(int index) { return kKeyNames[index]; }

const char* QZCCUClientConfig::getValue(int index) {
  if (!isNamedIndex(index)) {
    logKeyNotFound("qz_client::QZCCUClientConfig::getValue", 267, index);
    return nullptr;
  }
  const qz::QZConfigEntry* entry = find(kKeyNames[index]);
  return entry ? entry->value : nullptr;
}

void QZCCUClientConfig::setValue(int index, const char* text) {
  if (!isNamedIndex(index)) {
    logKeyNotFound("qz_client::QZCCUClientConfig::setValue", 276, index);
    return;
  }
  qz::QZConfig::setValue(kKeyNames[index], text);
}

// An index without a name returns before kKeyNames is used as a key and leaves `value` untouched.
bool QZCCUClientConfig::copyValue(int index, std::string* value) const {
  return isNamedIndex(index) && qz::QZConfig::copyValue(kKeyNames[index], value);
}

void QZCCUClientConfig::createDeviceId(char* destination) {
  const std::string id = qzos::newGuidText();
  // The + 1 takes the terminating NUL along: 36 characters make 37 bytes, well within the 256 the
  // destination must have.
  std::memcpy(destination, id.c_str(), id.size() + 1);
}

}  // namespace qz_client
