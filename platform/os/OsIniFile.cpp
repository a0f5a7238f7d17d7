/*
 * Edits INI text while keeping the comments, blank lines and order of everything around the edit.
 * parse() keeps the text as read and cuts it into pieces: one for each section line, one for each
 * key line and one for each run of other lines. A piece is an offset and length into either read_
 * or added_, so an edit swaps or inserts pieces and leaves the stored text alone. get() and set()
 * find the section first and then the key below it. text() joins the pieces in order, and save()
 * writes the result to a temporary file that replaces the target.
 */
#include "platform/os/OsIniFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qzos {
namespace {

constexpr const char* kBlanks = " \t";

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::string_view();
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool sameName(std::string_view a, std::string_view b) {
  // Equal sizes are needed first: strncasecmp() reads both views for one given length, and a view
  // need not end in a null.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A line without its line end ("\n", "\r\n", or a last line's "\r" or nothing).
std::string_view bodyOf(std::string_view line) {
  // The "\n" has to go first, or the "\r" of a "\r\n" pair would not be at the back.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool hasLineEnd(std::string_view text) { return !text.empty() && (text.back() == '\n' || text.back() == '\r'); }

bool isComment(std::string_view body) {
  const std::string_view text = trimmed(body);
  return !text.empty() && text[0] == ';';
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionName(std::string_view body) {
  const std::string_view text = trimmed(body);
  if (text.size() < 2 || text.front() != '[') return std::nullopt;
  const size_t close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the first "]" is ignored: "[ main ] x" gives "main", and "[]" gives an empty name.
  return trimmed(text.substr(1, close - 1));
}

// The key of a "key = value" line.
std::optional<std::string_view> keyName(std::string_view body) {
  // Tested first, since a commented-out "; a=b" also holds an equals sign.
  if (isComment(body)) return std::nullopt;
  const size_t equals = body.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return trimmed(body.substr(0, equals));
}

bool writeAll(int descriptor, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
    // An interrupted write is simply repeated, and a short one continues from `done`; a write of
    // zero bytes counts as failure, which keeps the loop from spinning.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

mode_t modeFor(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  // umask() can only be read by setting it, so the old mask is put back at once. With a mask of
  // 022 a new file gets 0644; save() needs this because mkstemp() creates its file readable by the
  // owner only.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<IniFile> IniFile::read(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::string text;
  struct stat info {};
  // The size only reserves memory; the loop below reads until the end of the file whatever fstat()
  // said.
  if (::fstat(descriptor, &info) == 0 && info.st_size > 0) text.reserve(static_cast<size_t>(info.st_size));
  char buffer[64 * 1024];
  ssize_t got;
  while ((got = ::read(descriptor, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(descriptor);
      return std::nullopt;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(descriptor);
  return parse(std::move(text));
}

IniFile IniFile::parse(std::string text) {
  IniFile file;
  file.read_ = std::move(text);
  const std::string_view all(file.read_);
  size_t start = 0;
  while (start < all.size()) {
    const size_t newline = all.find('\n', start);
    const size_t end = newline == std::string_view::npos ? all.size() : newline + 1;
    const std::string_view body = bodyOf(all.substr(start, end - start));
    Piece line;
    // Offsets are stored instead of views because a view would dangle once the IniFile and its
    // string are copied or moved.
    line.offset = start;
    line.length = end - start;
    describe(line, body);
    Piece* previous = file.pieces_.empty() ? nullptr : &file.pieces_.back();
    if (line.kind == Piece::kOther && previous != nullptr && previous->kind == Piece::kOther) {
      // Uses the run's length before it grows. For ";c\n" followed by "\n" the merged piece has
      // length 4 and contentEnd 3, so the trailing blank line can be told apart later.
      if (line.contentEnd > 0) previous->contentEnd = previous->length + line.length;
      previous->length += line.length;
    } else {
      file.pieces_.push_back(line);
    }
    start = end;
  }
  file.pieces_.shrink_to_fit();
  return file;
}

void IniFile::describe(Piece& line, std::string_view body) {
  const bool blank = trimmed(body).empty();
  line.contentEnd = blank ? 0 : line.length;
  // Sections are tested before keys, so "[a=b]" is a section.
  line.kind = blank ? Piece::kOther : sectionName(body) ? Piece::kSection : keyName(body) ? Piece::kKey : Piece::kOther;
}

std::string_view IniFile::textOf(const Piece& piece) const {
  // The view into added_ lasts only until the next addLine(), which may reallocate that string;
  // callers copy what they need first.
  return std::string_view(piece.added ? added_ : read_).substr(piece.offset, piece.length);
}

IniFile::Piece IniFile::addLine(const std::string& line) {
  Piece piece;
  // Text is only ever appended, so the offsets of earlier added pieces stay valid.
  piece.offset = added_.size();
  piece.length = line.size();
  piece.added = true;
  added_ += line;
  describe(piece, bodyOf(line));
  return piece;
}

long IniFile::findSection(const std::string& section) const {
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (pieces_[i].kind != Piece::kSection) continue;
    const auto name = sectionName(bodyOf(textOf(pieces_[i])));
    // The first section of that name wins; a later one with the same name is not searched.
    if (name && sameName(*name, section)) return static_cast<long>(i);
  }
  return -1;
}

long IniFile::findKey(long sectionPiece, const std::string& key) const {
  for (size_t i = static_cast<size_t>(sectionPiece) + 1; i < pieces_.size(); ++i) {
    if (pieces_[i].kind == Piece::kSection) break;
    if (pieces_[i].kind != Piece::kKey) continue;
    const auto name = keyName(bodyOf(textOf(pieces_[i])));
    if (name && sameName(*name, key)) return static_cast<long>(i);
  }
  return -1;
}

std::optional<std::string> IniFile::get(const std::string& section, const std::string& key) const {
  const long sectionPiece = findSection(section);
  if (sectionPiece < 0) return std::nullopt;
  const long keyPiece = findKey(sectionPiece, key);
  if (keyPiece < 0) return std::nullopt;
  const std::string_view body = bodyOf(textOf(pieces_[static_cast<size_t>(keyPiece)]));
  // Cut at the first equals sign: "a = b=c" gives "b=c". A key with nothing after the sign gives
  // an empty string, not nullopt.
  return std::string(trimmed(body.substr(body.find('=') + 1)));
}

// A run of other lines that ends in blank lines is split after its last line that is not blank.
size_t IniFile::insertionPoint(long sectionPiece) {
  // Starting at the section line itself puts the first key of an empty section right below its
  // heading, ahead of any blank lines.
  size_t last = static_cast<size_t>(sectionPiece);
  for (size_t i = last + 1; i < pieces_.size() && pieces_[i].kind != Piece::kSection; ++i) {
    if (pieces_[i].contentEnd > 0) last = i;
  }
  Piece& content = pieces_[last];
  if (content.contentEnd < content.length) {
    // A copy, since inserting into pieces_ invalidates the `content` reference. A piece of length
    // 4 with contentEnd 3 becomes one of 3 and a blank one of 1.
    Piece blanks = content;
    blanks.offset += content.contentEnd;
    blanks.length -= content.contentEnd;
    blanks.contentEnd = 0;
    content.length = content.contentEnd;
    pieces_.insert(pieces_.begin() + static_cast<long>(last) + 1, blanks);
  }
  // The returned index is used because endLastLine() may itself insert a piece after `last`.
  return endLastLine(last) + 1;
}

size_t IniFile::endLastLine(size_t index) {
  const std::string_view text = textOf(pieces_[index]);
  if (hasLineEnd(text)) return index;
  const size_t lastLine = text.rfind('\n') + 1;  // 0 when the piece is one line
  // The stored text is not altered, so the unfinished line is copied to added_ with its line end.
  // For ";a\n;b" the piece shrinks to 3 characters and ";b\n" becomes a new piece after it.
  const std::string line = std::string(text.substr(lastLine)) + "\n";
  if (lastLine > 0) {
    Piece& before = pieces_[index];
    before.length = lastLine;
    before.contentEnd = std::min(before.contentEnd, lastLine);
    pieces_.insert(pieces_.begin() + static_cast<long>(index) + 1, addLine(line));
    return index + 1;
  }
  pieces_[index] = addLine(line);
  return index;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
  // A line break in the value would start a line of its own: the value ends before it.
  const std::string body = key + "=" + value.substr(0, value.find_first_of("\r\n"));
  const long sectionPiece = findSection(section);
  if (sectionPiece < 0) {
    // Without this a last line lacking its line end would run into the new section heading.
    if (!pieces_.empty()) endLastLine(pieces_.size() - 1);
    pieces_.push_back(addLine("[" + section + "]\n"));
    pieces_.push_back(addLine(body + "\n"));
    return;
  }
  const long keyPiece = findKey(sectionPiece, key);
  if (keyPiece >= 0) {
    Piece& line = pieces_[static_cast<size_t>(keyPiece)];
    const std::string_view text = textOf(line);
    // The replaced line keeps its own line end, so a "\r\n" line stays one; its old spacing and
    // key spelling give way to the caller's.
    const std::string_view lineEnd = text.substr(bodyOf(text).size());
    line = addLine(body + (lineEnd.empty() ? std::string("\n") : std::string(lineEnd)));
    return;
  }
  const size_t at = insertionPoint(sectionPiece);
  pieces_.insert(pieces_.begin() + static_cast<long>(at), addLine(body + "\n"));
}

std::string IniFile::text() const {
  size_t size = 0;
  for (const Piece& piece : pieces_) size += piece.length;
  std::string text;
  text.reserve(size);
  for (const Piece& piece : pieces_) text += textOf(piece);
  return text;
}

bool IniFile::save(const std::string& path) const {
  // The temporary file sits beside the target so that rename() stays within one file system and
  // swaps the file in a single step. The data is synced before that, so the new name is not given
  // to contents still waiting to be written.
  std::string temporary = path + ".XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return false;
  const bool written =
      ::fchmod(descriptor, modeFor(path)) == 0 && writeAll(descriptor, text()) && ::fsync(descriptor) == 0;
  // Closed in a statement of its own so that the descriptor is released even when writing failed.
  const bool closed = ::close(descriptor) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool touchFile(const std::string& path) {
  // Without O_TRUNC an existing file keeps its contents; only a missing one is created, empty.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

bool makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  struct stat existing {};
  // An existing folder counts as success, but a plain file of that name does not. errno is tested
  // first because stat() may overwrite it. Missing parent folders are not created.
  return errno == EEXIST && ::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode);
}

}  // namespace qzos
