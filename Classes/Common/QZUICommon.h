// QZUICommon: the names of the UI enumerations for log lines, the substitution of one value
// into a localized text, the cut of a text on a character boundary, and the extension and
// file-name helpers. Static functions without
// state over constant tables; any thread.
#pragma once

#include <string>

namespace qz_client_ui {

class QZUICommon {
 public:
  QZUICommon() = delete;

  // The member's full name, or "NO_ELEMENT" for a value without a name.
  static std::string convertMode2String(int value);
  static std::string convertPenColor2String(int value);
  static std::string convertPenWidth2String(int value);
  static std::string convertTopMenu2String(int value);
  static std::string convertKrtEvent2String(int value);
  static std::string convertFileCommunicationResult2String(int value);

  // `format` with its first "%s" replaced by `argument`, literally: the format comes from a
  // language file, so no other "%" in it has a meaning. The result is cut to kFormatLimit
  // bytes on a UTF-8 character boundary.
  static std::string formatString(const std::string& format, const std::string& argument);
  // formatString with the number written in decimal.
  static std::string formatInt(const std::string& format, int number);
  // `text` cut to at most `limit` bytes without splitting a UTF-8 character.
  static std::string cutOnCharacterBoundary(std::string text, size_t limit);

  // The text after the last "." of `path`: caseMode 0 upper case, 1 lower case, other values
  // unchanged; blanks and NULs after its first character are removed. Empty without a ".".
  static std::string getExtension(const std::string& path, int caseMode);
  // `path` without its last "." and extension; unchanged when it has none.
  static std::string getFileName(const std::string& path);

  static constexpr size_t kFormatLimit = 511;
};

}  // namespace qz_client_ui
