// QZCCUCommandParser: one board command received from the board (the text envelope with its
// JSON object), parsed once on construction and read through typed getters that log what
// they cannot give. Thread contract: one parser is used by one thread (the engine's event
// thread); separate parsers are independent.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace qz_client {

class QZCCUCommandParser {
 public:
  // Texts longer than this do not parse: no board command comes near it.
  static constexpr size_t kMaxTextSize = 20460;

  // `text` is exactly the received bytes; it need not end in a NUL.
  explicit QZCCUCommandParser(const std::string& text);
  QZCCUCommandParser(const QZCCUCommandParser&) = delete;
  QZCCUCommandParser& operator=(const QZCCUCommandParser&) = delete;

  bool hasParseError() const;
  // The string member `key` of `header`, owned by the parser; null when there is none.
  const char* getHeaderValue(const char* key) const;
  int getBodyValueInt(const char* key) const;
  int getBodyValueArrayLength(const char* key) const;
  bool getBodyValueBool(const char* key) const;
  bool hasBodyValue(const char* key) const;

 private:
  void parseLastLine(const std::string& text);
  const rapidjson::Value* findObject(const char* name) const;
  using TypeTest = bool (rapidjson::Value::*)() const;
  // The member `key` of the object `objectName` when it passes `isType`; otherwise null after
  // the parse error, the missing key or `typeMessage` is logged under `function`.
  const rapidjson::Value* findTyped(const char* objectName, const char* key, TypeTest isType, const char* typeMessage,
                                    const char* function) const;

  rapidjson::Document document_;
  bool parseError_ = true;
};

}  // namespace qz_client
