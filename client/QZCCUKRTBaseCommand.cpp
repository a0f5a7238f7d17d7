/*
 * Builds the JSON object in a fixed order, version, header, body, and puts the envelope text in
 * front of it. Subclasses supply the last two through their overrides, for which the static
 * helpers here are meant. The values live in the document's allocator and end with serialize,
 * which returns a separate string.
 */
#include "client/QZCCUKRTBaseCommand.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "client/QZCCUClientConfig.h"

namespace qz_client {

namespace {

constexpr char kContentLength[] = "Content-Length: ";
constexpr char kContentType[] = "Content-Type: application/json\r\n\r\n";

// Both keys are in the client's table, so a miss leaves the text empty.
std::string configValue(const char* name) {
  std::string value;
  QZCCUClientConfig::getInstance()->copyValue(name, &value);
  return value;
}

}  // namespace

std::string QZCCUKRTBaseCommand::serialize() {
  rapidjson::Document document(rapidjson::kObjectType);
  Allocator& allocator = document.GetAllocator();
  document.AddMember("version", textValue(configValue("QZ_APP_EXT_CMD_VERSION"), allocator), allocator);
  addHeader(document, allocator);
  addBody(document, allocator);

  rapidjson::StringBuffer json;
  rapidjson::Writer<rapidjson::StringBuffer> writer(json);
  document.Accept(writer);
  // Counts the bytes of the JSON alone, without the envelope lines, so it is known only after the
  // writer has run.
  const std::string length = std::to_string(json.GetSize());
  return kContentLength + length + "\r\n" + kContentType + std::string(json.GetString(), json.GetSize());
}

void QZCCUKRTBaseCommand::addCommandHeader(rapidjson::Document& document, Allocator& allocator, const char* command,
                                           const char* type) {
  rapidjson::Value header(rapidjson::kObjectType);
  // StringRef stores the pointer without a copy, so `command` must stay valid until the document
  // is written, as a literal does.
  header.AddMember("command", rapidjson::StringRef(command), allocator);
  if (type != nullptr) header.AddMember("type", textValue(type, allocator), allocator);
  header.AddMember("from_id", textValue(configValue("QZ_DEVICE_ID"), allocator), allocator);
  document.AddMember("header", header, allocator);
}

void QZCCUKRTBaseCommand::addEmptyBody(rapidjson::Document& document, Allocator& allocator) {
  document.AddMember("body", rapidjson::Value(rapidjson::kObjectType), allocator);
}

// Passing the allocator makes rapidjson copy the characters, so `text` may be a temporary, as
// configValue's result is.
rapidjson::Value QZCCUKRTBaseCommand::textValue(const std::string& text, Allocator& allocator) {
  return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

}  // namespace qz_client
