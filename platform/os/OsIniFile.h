// qzos::IniFile: an INI file held in memory with the private-profile semantics: sections and
// keys match case-insensitively, blanks around "=" are trimmed, ";" lines are comments, and
// every line that is not changed is kept byte for byte. Memory and time grow with the file's
// bytes and its section and key lines, never with its other lines: runs of blank and comment
// lines are kept as they are, without a record each. save replaces the file atomically
// (temporary file and rename), so a failed or interrupted save leaves the old file whole.
// One instance belongs to one thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzos {

class IniFile {
 public:
  // The file's lines; nothing when the file is missing or cannot be read.
  static std::optional<IniFile> read(const std::string& path);
  static IniFile parse(std::string text);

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
  // A run of the file's bytes: one section line, one key line, or any number of other lines
  // (blank, comment or neither) kept as they are. A piece holds no text of its own: it names a
  // range of the text read or of the text written since.
  struct Piece {
    enum Kind : unsigned char { kOther, kSection, kKey };
    size_t offset = 0;
    size_t length = 0;      // with the line end(s)
    size_t contentEnd = 0;  // the end of its last line that is not blank (with its line end); 0: all blank
    Kind kind = kOther;
    bool added = false;  // a range of added_ rather than read_
  };

  // Sets the kind and content end of a piece of one line.
  static void describe(Piece& line, std::string_view body);
  std::string_view textOf(const Piece& piece) const;
  // A piece for one line of added text.
  Piece addLine(const std::string& line);
  // The index of the piece that opens the section, or -1; of the key piece in it, or -1.
  long findSection(const std::string& section) const;
  long findKey(long sectionPiece, const std::string& key) const;
  // Where a new key line of the section goes: after its last line that is not blank.
  size_t insertionPoint(long sectionPiece);
  // Gives the last line of the piece a line end, if it has none; answers the index of the piece
  // that now holds that line.
  size_t endLastLine(size_t index);

  std::string read_;
  std::string added_;
  std::vector<Piece> pieces_;
};

// Whether `path` can be opened for writing (a missing file is created empty).
bool touchFile(const std::string& path);
// Creates one folder level (its parent must exist); false when it does not exist afterwards.
bool makeFolder(const std::string& path);

}  // namespace qzos
