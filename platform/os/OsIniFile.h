// qzos::IniFile: an INI file held in memory with the private-profile semantics: sections and
// keys match case-insensitively, blanks around "=" are trimmed, ";" lines are comments, and
// every line that is not changed is kept byte for byte. save replaces the file atomically
// (temporary file and rename), so a failed or interrupted save leaves the old file whole.
// One instance belongs to one thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qzos {

class IniFile {
 public:
  // The file's lines; nothing when the file is missing or cannot be read.
  static std::optional<IniFile> read(const std::string& path);
  static IniFile parse(const std::string& text);

  // The value of the first `key` line in a `section` section, trimmed.
  std::optional<std::string> get(const std::string& section, const std::string& key) const;
  // Replaces the first `key` line of the section with "key=value", or adds the line at the
  // end of the section (a new section at the end of the file). A value ends before its
  // first line break.
  void set(const std::string& section, const std::string& key, const std::string& value);

  std::string text() const;
  // Writes the text to a temporary file beside `path`, then renames it over `path`.
  bool save(const std::string& path) const;

 private:
  struct Line {
    std::string body;        // without the line end
    std::string terminator;  // "\n", "\r\n" or empty for a last line without one
  };

  // The index of the line that opens the section, or -1; of the key line in it, or -1.
  long findSection(const std::string& section) const;
  long findKey(long sectionLine, const std::string& key) const;

  std::vector<Line> lines_;
};

// Whether `path` can be opened for writing (a missing file is created empty).
bool touchFile(const std::string& path);
// Creates one folder level (its parent must exist); false when it does not exist afterwards.
bool makeFolder(const std::string& path);

}  // namespace qzos
