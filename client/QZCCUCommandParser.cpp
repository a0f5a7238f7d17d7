/*
 * Parses the JSON on a text's last line once and answers lookups in its header and body objects.
 * The error flag starts set, so a text that was never parsed reads like one that failed. The typed
 * getters go through findTyped, which logs a miss under the getter's name; they then return null,
 * 0 or false, so a real 0 and a missing value look alike to the caller.
 */
#include "client/QZCCUCommandParser.h"

#include "client/QZJsonParse.h"
#include "client/QZLogger.h"

namespace qz_client {

namespace {

// `object` must be a JSON object, as FindMember asserts it; findObject has checked that before
// either use.
const rapidjson::Value* findIn(const rapidjson::Value& object, const char* key) {
  const auto member = object.FindMember(key);
  return member != object.MemberEnd() ? &member->value : nullptr;
}

void logError(const char* function, int line, const char* message) {
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, function, line, "%s", message);
}

}  // namespace

QZCCUCommandParser::QZCCUCommandParser(const std::string& text) {
  // parseError_ keeps its initial true, so an oversized text counts as a parse error.
  if (text.size() > kMaxTextSize) return;
  parseLastLine(text);
}

// The JSON object is the last non-empty LF-separated line; the envelope's lines before it
// are not read. A line holding only CR counts as non-empty (and then fails to parse).
void QZCCUCommandParser::parseLastLine(const std::string& text) {
  // For the bytes A, LF, {, }, LF, LF the last byte is 3 and the LF before it is at 1, so bytes 2
  // and 3 are parsed. An empty text or one of LFs alone leaves the error flag set.
  const size_t lastByte = text.find_last_not_of('\n');
  if (lastByte == std::string::npos) return;
  const size_t lineEnd = lastByte + 1;
  const size_t newline = text.rfind('\n', lastByte);
  const size_t lineStart = newline == std::string::npos ? 0 : newline + 1;
  parseError_ = !qz::parseJson(text.data() + lineStart, lineEnd - lineStart, &document_);
}

// The failure is logged when asked about, not in the constructor, so each query on a bad text logs
// it again.
bool QZCCUCommandParser::hasParseError() const {
  if (!parseError_) return false;
  logError("qz_client::QZCCUCommandParser::hasParseError", __LINE__, "parse error");
  return true;
}

const rapidjson::Value* QZCCUCommandParser::findObject(const char* name) const {
  if (!document_.IsObject()) return nullptr;
  const rapidjson::Value* object = findIn(document_, name);
  return object != nullptr && object->IsObject() ? object : nullptr;
}

const rapidjson::Value* QZCCUCommandParser::findTyped(const char* objectName, const char* key, TypeTest isType,
                                                      const char* typeMessage, const char* function) const {
  if (hasParseError()) return nullptr;
  const rapidjson::Value* object = findObject(objectName);
  const rapidjson::Value* value = object != nullptr ? findIn(*object, key) : nullptr;
  // An absent object and an absent key end here alike, with the same message.
  if (value == nullptr) {
    logError(function, __LINE__, "no such key");
    return nullptr;
  }
  if (!(value->*isType)()) {
    logError(function, __LINE__, typeMessage);
    return nullptr;
  }
  return value;
}

const char* QZCCUCommandParser::getHeaderValue(const char* key) const {
  const rapidjson::Value* value = findTyped("header", key, &rapidjson::Value::IsString, "value is not string",
                                            "qz_client::QZCCUCommandParser::getHeaderValue");
  return value != nullptr ? value->GetString() : nullptr;
}

int QZCCUCommandParser::getBodyValueInt(const char* key) const {
  // IsInt holds only for whole numbers in the range of int, so 3.5 and 3000000000 both give 0.
  const rapidjson::Value* value = findTyped("body", key, &rapidjson::Value::IsInt, "value is not int",
                                            "qz_client::QZCCUCommandParser::getBodyValueInt");
  return value != nullptr ? value->GetInt() : 0;
}

int QZCCUCommandParser::getBodyValueArrayLength(const char* key) const {
  const rapidjson::Value* value = findTyped("body", key, &rapidjson::Value::IsArray, "value is not array",
                                            "qz_client::QZCCUCommandParser::getBodyValueArrayLength");
  return value != nullptr ? static_cast<int>(value->Size()) : 0;
}

bool QZCCUCommandParser::getBodyValueBool(const char* key) const {
  const rapidjson::Value* value = findTyped("body", key, &rapidjson::Value::IsBool, "value is not bool",
                                            "qz_client::QZCCUCommandParser::getBodyValueBool");
  return value != nullptr && value->GetBool();
}

// A missing key is not logged here, so an optional key can be tested before its getter is called.
bool QZCCUCommandParser::hasBodyValue(const char* key) const {
  if (hasParseError()) return false;
  const rapidjson::Value* body = findObject("body");
  return body != nullptr && body->HasMember(key);
}

}  // namespace qz_client
