/*
 * Turns the raw bytes of an HTTP answer into stored session parameters. While bytes arrive,
 * cm_sessionans_checkProgress compares their number with the header length plus Content-Length.
 * Once the answer is whole, cm_sessionans_handle checks the status, lets cm_sessionans_parseBody
 * read the JSON body through a flat MemberIndex, stores the values in the environment and reports
 * through deliver. Each way through the handler ends in one deliver call, and success is reported
 * only after the engine has been stored and made active.
 */
#include "client_common/cm_sessionans.h"

#include <rapidjson/document.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "client/QZJsonParse.h"
#include "client_common/cm_result.h"
#include "client_common/cm_util.h"

namespace {

constexpr char kHeaderEnd[] = "\r\n\r\n";
constexpr size_t kHeaderEndLength = 4;
constexpr char kContentLength[] = "content-length";
// Nine digits keep the value within a 32-bit long.
constexpr size_t kLengthDigitsLimit = 9;
constexpr size_t kIdLimit = CM_ENV_ID_SIZE - 1;
constexpr size_t kAddressLimit = CM_ENV_ADDRESS_SIZE - 1;
constexpr size_t kQztpVersionLimit = 11;
constexpr size_t kExtCmdVersionLimit = 6;
constexpr size_t kCastTypeDigits = 2;
constexpr size_t kSpanDigits = 4;
constexpr size_t kErrorCodeLength = 5;

// Works on length alone, so the text needs no terminator and zero bytes do not end the search.
// Adding wantedLength to i, instead of subtracting it from length, keeps the test right when the
// text is shorter than the wanted string.
size_t findText(const char* text, size_t length, const char* wanted, size_t from = 0) {
  const size_t wantedLength = std::strlen(wanted);
  for (size_t i = from; i + wantedLength <= length; ++i) {
    if (std::memcmp(text + i, wanted, wantedLength) == 0) return i;
  }
  return std::string::npos;
}

// The prefix must be lower case, because only the text is converted.
bool startsWithNoCase(const char* text, size_t length, const char* prefix) {
  const size_t prefixLength = std::strlen(prefix);
  if (length < prefixLength) return false;
  for (size_t i = 0; i < prefixLength; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The value of a "Content-Length" header line: its decimal number, or -1 when it has none.
long readLengthLine(const char* line, size_t length) {
  // The caller has matched the name already, so reading starts right behind it. "Content-Length:
  // 120" gives 120; "12a", a value without digits or a tenth digit gives -1.
  size_t i = std::strlen(kContentLength);
  while (i < length && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == length || line[i] != ':') return -1;
  ++i;
  while (i < length && (line[i] == ' ' || line[i] == '\t')) ++i;
  long value = 0;
  size_t digits = 0;
  for (; i < length && std::isdigit(static_cast<unsigned char>(line[i])); ++i, ++digits) {
    if (digits == kLengthDigitsLimit) return -1;
    value = value * 10 + (line[i] - '0');
  }
  while (i < length && (line[i] == ' ' || line[i] == '\t')) ++i;
  return digits > 0 && i == length ? value : -1;
}

// Content-Length of the header block text[0, headerEnd): its value, or -1 when absent or unreadable.
long findContentLength(const char* text, size_t headerEnd) {
  // The first line break ends the status line, which is thereby skipped.
  size_t lineStart = findText(text, headerEnd, "\r\n");
  while (lineStart != std::string::npos && lineStart < headerEnd) {
    lineStart += 2;
    size_t lineEnd = findText(text, headerEnd, "\r\n", lineStart);
    // The last header line has no break inside the range, because headerEnd is where the closing
    // "\r\n\r\n" begins.
    if (lineEnd == std::string::npos) lineEnd = headerEnd;
    if (startsWithNoCase(text + lineStart, lineEnd - lineStart, kContentLength)) {
      // The first line that begins with the name decides, even when its value is unreadable; later
      // lines are not consulted.
      return readLengthLine(text + lineStart, lineEnd - lineStart);
    }
    lineStart = lineEnd;
  }
  return -1;
}

// Every member of the document, depth first in document order.
using Member = std::pair<std::string, const rapidjson::Value*>;

// A member is added before its own children, so {"a":{"b":1},"c":2} gives a, b, c. Array elements
// get no entry themselves, only the members of objects inside them. The recursion goes as deep as
// the JSON is nested.
void collectMembers(const rapidjson::Value& value, std::vector<Member>* members) {
  if (value.IsObject()) {
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
      members->emplace_back(std::string(it->name.GetString(), it->name.GetStringLength()), &it->value);
      collectMembers(it->value, members);
    }
  } else if (value.IsArray()) {
    for (const auto& element : value.GetArray()) collectMembers(element, members);
  }
}

// Flattens the document so that a name is found at whatever depth it stands. The names are copied
// but the values are pointers into the document, which must outlive the index and stay unchanged.
class MemberIndex {
 public:
  explicit MemberIndex(const rapidjson::Value& root) { collectMembers(root, &members_); }

  // The position of the first member called `name` at or after `from`, or npos.
  size_t find(const char* name, size_t from = 0) const {
    for (size_t i = from; i < members_.size(); ++i) {
      if (members_[i].first == name) return i;
    }
    return std::string::npos;
  }
  // The first member's value if it is a string.
  const rapidjson::Value* text(const char* name, size_t from = 0) const {
    size_t at = find(name, from);
    if (at == std::string::npos || !members_[at].second->IsString()) return nullptr;
    return members_[at].second;
  }

 private:
  std::vector<Member> members_;
};

// The value must be a string and not null; passing the length keeps zero bytes inside the text.
std::string asString(const rapidjson::Value* value) {
  return std::string(value->GetString(), value->GetStringLength());
}

bool readId(const MemberIndex& index, const char* name, char* destination) {
  const rapidjson::Value* value = index.text(name);
  // An id that is too long is refused and not cut, since a shortened id would no longer match the
  // server's.
  if (value == nullptr || value->GetStringLength() == 0 || value->GetStringLength() > kIdLimit) return false;
  cm_util_copyText(destination, CM_ENV_ID_SIZE, asString(value).c_str());
  return true;
}

// "name/1.2": the text up to the first ".", the ".", then the digits after it, cut to `limit`.
bool readVersion(const MemberIndex& index, const char* name, size_t limit, char* destination) {
  // "qztp/1.2-a" is stored as "qztp/1.2", and a text without a dot fails. The destination must
  // hold limit + 1 bytes.
  const rapidjson::Value* value = index.text(name);
  if (value == nullptr) return false;
  const std::string text = asString(value);
  size_t dot = text.find('.');
  if (dot == std::string::npos) return false;
  size_t end = dot + 1;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  cm_util_copyText(destination, limit + 1, text.substr(0, end).c_str());
  return true;
}

// A string of one to `maxDigits` decimal digits; anything else counts as missing (stays 0).
uint16_t readNumber(const MemberIndex& index, const char* name, size_t maxDigits, size_t from = 0) {
  // "30" gives 30, but an unquoted 30, "3x" or, with four digits allowed, "12345" gives 0, so a
  // real 0 cannot be told from a missing value. Four digits reach 9999, which fits uint16_t; a
  // larger limit could let the number wrap.
  const rapidjson::Value* value = index.text(name, from);
  if (value == nullptr) return 0;
  const std::string text = asString(value);
  if (text.empty() || text.size() > maxDigits) return 0;
  uint16_t number = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    number = static_cast<uint16_t>(number * 10 + (c - '0'));
  }
  return number;
}

bool readAddress(const MemberIndex& index, bool reverseProxy, char* destination) {
  const rapidjson::Value* value = index.text("qzEngineServerIp");
  // The size check comes before the cut, so a path counts towards the limit as well.
  if (value == nullptr || value->GetStringLength() == 0 || value->GetStringLength() > kAddressLimit) return false;
  std::string address = asString(value);
  // "engine1/cast" becomes "engine1"; a value that begins with "/" leaves nothing and is refused
  // below.
  if (reverseProxy) address = address.substr(0, address.find('/'));
  if (address.empty()) return false;
  cm_util_copyText(destination, CM_ENV_ADDRESS_SIZE, address.c_str());
  return true;
}

// The request span and session continue time after the params key; false without that key.
bool readParams(const MemberIndex& index, const char* name, uint16_t* requestSpan, uint16_t* continueTime) {
  // Both parameter groups use the same member names, so the starting position tells them apart. If
  // the index holds qztpDownParams, requestSpan, qztpUpParams, requestSpan, the down search starts
  // at 1 and the up search at 3.
  size_t at = index.find(name);
  if (at == std::string::npos) return false;
  *requestSpan = readNumber(index, "requestSpan", kSpanDigits, at + 1);
  *continueTime = readNumber(index, "sessionContinueTime", kSpanDigits, at + 1);
  return true;
}

// An error member is only logged; the required values decide whether the body is accepted.
void logServerError(const MemberIndex& index) {
  const rapidjson::Value* value = index.text("error");
  if (value == nullptr) return;
  std::string code = asString(value).substr(0, kErrorCodeLength);
  CM_DEBUG_LOG(CM_LOG_WARNING, "Received Error Code %s (From QZ Server).", code.c_str());
}

// The number after the first blank of the status line: the status, 0 when it is no number, -1 without a blank.
int readStatus(const char* text, size_t length) {
  size_t blank = findText(text, length, " ");
  if (blank == std::string::npos) return -1;
  int status = 0;
  // "HTTP/1.1 200 OK" gives 200. Stopping once the value reaches 1000 keeps a long run of digits
  // from overflowing: "20000" ends as 2000, which the handler then refuses as out of range.
  for (size_t i = blank + 1; i < length && std::isdigit(static_cast<unsigned char>(text[i])) && status < 1000; ++i) {
    status = status * 10 + (text[i] - '0');
  }
  return status;
}

// The result lives on this function's stack, so the callback must copy what it wants to keep.
void deliver(CM_ServerResultFunc onResult, int result, int status, const char* castId) {
  CM_ServerResult answer{result, status, {}};
  cm_util_copyText(answer.castId, sizeof(answer.castId), castId);
  if (onResult != nullptr) onResult(&answer);
}

int storeAnswer(const CM_SessionAnswer& session) {
  // The order matters: when storing the connection data fails, the active engine is left as it
  // was.
  if (cm_env_setConnectionInfo(&session.connection, &session.engine) != CM_RESULT_OK ||
      cm_env_setActiveEngine(session.engine.castId) != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "To set Session Init Response data to Environment Data is failed.");
    return CM_RESULT_FAILURE;
  }
  return CM_RESULT_OK;
}

}  // namespace

CM_AnswerProgress cm_sessionans_checkProgress(const char* text, size_t length, size_t capacity) {
  // With one byte kept for the terminating zero nothing more can arrive, so a header that has not
  // ended by now never will.
  const bool full = length + 1 >= capacity;
  size_t headerEnd = findText(text, length, kHeaderEnd);
  if (headerEnd == std::string::npos) {
    if (!full) return CM_ANSWER_INCOMPLETE;
    CM_DEBUG_LOG(CM_LOG_ERROR, "Body size not found");
    return CM_ANSWER_REFUSED;
  }
  long bodyLength = findContentLength(text, headerEnd);
  if (bodyLength < 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Body size not found");
    return CM_ANSWER_REFUSED;
  }
  // One byte cannot hold a JSON object. A length of 0 passes, so that an answer without a body
  // still gets its status checked.
  if (bodyLength == 1) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Content-Length is too short: %ld Byte.", bodyLength);
    return CM_ANSWER_REFUSED;
  }
  // With headers of 100 bytes and Content-Length 50 the answer takes 100 + 4 + 50 = 154 bytes: 120
  // received is incomplete, 154 is complete. A length that cannot fit is refused at once, before
  // the body has arrived.
  const size_t answerLength = headerEnd + kHeaderEndLength + static_cast<size_t>(bodyLength);
  if (answerLength + 1 > capacity) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Invald body body size. nTotalReceiveSize=%zu", answerLength);
    return CM_ANSWER_REFUSED;
  }
  return length >= answerLength ? CM_ANSWER_COMPLETE : CM_ANSWER_INCOMPLETE;
}

int cm_sessionans_parseBody(const char* body, size_t length, bool reverseProxy, CM_SessionAnswer* answer) {
  if (body == nullptr || answer == nullptr) return CM_RESULT_BAD_ANSWER;
  *answer = CM_SessionAnswer{};
  rapidjson::Document document;
  if (!qz::parseJson(body, length, &document, qz::QZJsonEnd::kFirstValue)) return CM_RESULT_BAD_ANSWER;
  const MemberIndex index(document);
  CM_EnvConnectionInfo& connection = answer->connection;
  CM_EnvEngineIdentity& engine = answer->engine;
  logServerError(index);
  // Reading stops at the first required value that fails, so after an error the answer may be
  // partly filled and must not be used.
  if (!readId(index, "qzSessionId", engine.connectId) || !readId(index, "qzCastId", engine.castId) ||
      !readVersion(index, "qztp", kQztpVersionLimit, engine.qztpVersion) ||
      !readAddress(index, reverseProxy, engine.engineAddress) ||
      !readParams(index, "qztpDownParams", &connection.downRequestSpan, &connection.downSessionContinueTime) ||
      !readParams(index, "qztpUpParams", &connection.upRequestSpan, &connection.upSessionContinueTime)) {
    return CM_RESULT_BAD_ANSWER;
  }
  // From here on values are optional: a missing version is ignored and a missing number stays 0.
  readVersion(index, "qzAppServerExtCmdVer", kExtCmdVersionLimit, engine.extCmdVersion);
  engine.castType = static_cast<uint8_t>(readNumber(index, "castType", kCastTypeDigits));
  connection.networkQualityReportSpanSec = readNumber(index, "networkQualityRepostSpanSec", kSpanDigits);
  connection.timeSyncCount = readNumber(index, "timeSyncCount", kSpanDigits);
  connection.timeSyncSpanSec = readNumber(index, "timeSyncSpanSec", kSpanDigits);
  return CM_RESULT_OK;
}

void cm_sessionans_handle(int result, const QZ_JSONData* answer, bool reverseProxy, CM_ServerResultFunc onResult) {
  if (result != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Server recv failed.(%d)", result);
    return deliver(onResult, result, 0, "");
  }
  if (answer == nullptr || answer->received != 1 || answer->text == nullptr) {
    return deliver(onResult, CM_RESULT_BAD_ANSWER, 0, "");
  }
  const int status = readStatus(answer->text, answer->length);
  if (status < 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "HTTP Status Code is not found.");
    return deliver(onResult, CM_RESULT_BAD_ANSWER, 0, "");
  }
  CM_DEBUG_LOG(CM_LOG_INFO, "-- Received Status Code from QZ Server:%d --", status);
  // A status that is no number is reported as a bad answer and not as a refusal by the server.
  if (status == 0) return deliver(onResult, CM_RESULT_BAD_ANSWER, 0, "");
  // The status is judged before the body, so a refusal needs no JSON. 202 counts as a refusal
  // although it lies in the 2xx range.
  if (status < 200 || status > 299 || status == 202) return deliver(onResult, CM_RESULT_SESSION_REFUSED, status, "");
  size_t headerEnd = findText(answer->text, answer->length, kHeaderEnd);
  if (headerEnd == std::string::npos) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "HTTP Response Body is not found.");
    return deliver(onResult, CM_RESULT_BAD_ANSWER, status, "");
  }
  const size_t bodyStart = headerEnd + kHeaderEndLength;
  CM_SessionAnswer session{};
  if (cm_sessionans_parseBody(answer->text + bodyStart, answer->length - bodyStart, reverseProxy, &session) !=
      CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Converting HTTP Response Body(JSON Data) is failed.");
    return deliver(onResult, CM_RESULT_BAD_ANSWER, status, "");
  }
  // Stored before success is reported, so the callback finds the new engine already active.
  if (storeAnswer(session) != CM_RESULT_OK) return deliver(onResult, CM_RESULT_FAILURE, status, "");
  deliver(onResult, CM_RESULT_OK, status, session.engine.castId);
}
