// QZUILocalizableStrings: reads the text of a "Localizable.strings" language file into a
// key-to-text table. One entry per line, `"KEY" = "TEXT";`; no comments. Stateless; any thread.
#pragma once

#include <map>
#include <string>

namespace qz_client_ui {

class QZUILocalizableStrings {
 public:
  using Table = std::map<std::string, std::string>;

  QZUILocalizableStrings() = delete;

  // Adds the entry of every line of `text` that holds a "="; a key already in `table`
  // keeps its text, so the first occurrence of a key wins.
  static void parse(const std::string& text, Table& table);

 private:
  static void parseLine(std::string line, Table& table);
  static std::string trimKey(const std::string& raw);
  static std::string trimText(const std::string& raw);
  // Backslash + `letter` becomes `replacement`, left to right; other backslashes stay.
  static std::string expandEscape(const std::string& text, char letter, char replacement);
};

}  // namespace qz_client_ui
