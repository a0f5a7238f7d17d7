// QZCCUKRTBaseCommand: a board command the client sends, written as the text envelope
// (Content-Length, Content-Type, empty line) around one compact JSON object {version,
// header, body}. Subclasses write the header and the body. Thread contract: a command lives
// on its builder's stack and is used by that thread only; serialize reads the configuration
// through its any-thread copy.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace qz_client {

class QZCCUKRTBaseCommand {
 public:
  QZCCUKRTBaseCommand(const QZCCUKRTBaseCommand&) = delete;
  QZCCUKRTBaseCommand& operator=(const QZCCUKRTBaseCommand&) = delete;

  // The whole envelope; `version` and `from_id` are read from the configuration each time.
  std::string serialize();

 protected:
  using Allocator = rapidjson::Document::AllocatorType;

  QZCCUKRTBaseCommand() = default;
  // Not virtual: commands are never deleted through the base.
  ~QZCCUKRTBaseCommand() = default;

  virtual void addHeader(rapidjson::Document& document, Allocator& allocator) = 0;
  virtual void addBody(rapidjson::Document& document, Allocator& allocator) = 0;

  // Adds `header` {command, type (left out when null), from_id: this client's device id}.
  static void addCommandHeader(rapidjson::Document& document, Allocator& allocator, const char* command,
                               const char* type);
  // Adds `body` as the empty object.
  static void addEmptyBody(rapidjson::Document& document, Allocator& allocator);
  static rapidjson::Value textValue(const std::string& text, Allocator& allocator);
};

}  // namespace qz_client
