#include "platform/os/OsIniFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace qzos {
namespace {

constexpr const char* kBlanks = " \t";

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

bool isComment(const std::string& body) {
  const std::string text = trimmed(body);
  return !text.empty() && text[0] == ';';
}

// The section name of a "[name]" line.
std::optional<std::string> sectionName(const std::string& body) {
  const std::string text = trimmed(body);
  if (text.size() < 2 || text.front() != '[') return std::nullopt;
  const size_t close = text.find(']');
  if (close == std::string::npos) return std::nullopt;
  return trimmed(text.substr(1, close - 1));
}

// The key of a "key = value" line.
std::optional<std::string> keyName(const std::string& body) {
  if (isComment(body)) return std::nullopt;
  const size_t equals = body.find('=');
  if (equals == std::string::npos) return std::nullopt;
  return trimmed(body.substr(0, equals));
}

bool writeAll(int descriptor, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

mode_t modeFor(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<IniFile> IniFile::read(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream text;
  text << stream.rdbuf();
  return parse(text.str());
}

IniFile IniFile::parse(const std::string& text) {
  IniFile file;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    Line line;
    if (end == std::string::npos) {
      line.body = text.substr(start);
      start = text.size();
    } else {
      line.body = text.substr(start, end - start);
      line.terminator = "\n";
      start = end + 1;
    }
    if (!line.body.empty() && line.body.back() == '\r') {
      line.body.pop_back();
      line.terminator = "\r" + line.terminator;
    }
    file.lines_.push_back(std::move(line));
  }
  return file;
}

long IniFile::findSection(const std::string& section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = sectionName(lines_[i].body);
    if (name && sameName(*name, section)) return static_cast<long>(i);
  }
  return -1;
}

long IniFile::findKey(long sectionLine, const std::string& key) const {
  for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size(); ++i) {
    if (sectionName(lines_[i].body)) break;
    const auto name = keyName(lines_[i].body);
    if (name && sameName(*name, key)) return static_cast<long>(i);
  }
  return -1;
}

std::optional<std::string> IniFile::get(const std::string& section, const std::string& key) const {
  const long sectionLine = findSection(section);
  if (sectionLine < 0) return std::nullopt;
  const long keyLine = findKey(sectionLine, key);
  if (keyLine < 0) return std::nullopt;
  const std::string& body = lines_[static_cast<size_t>(keyLine)].body;
  return trimmed(body.substr(body.find('=') + 1));
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
  // A line break in the value would start a line of its own: the value ends before it.
  const std::string body = key + "=" + value.substr(0, value.find_first_of("\r\n"));
  long sectionLine = findSection(section);
  if (sectionLine < 0) {
    if (!lines_.empty() && lines_.back().terminator.empty()) lines_.back().terminator = "\n";
    lines_.push_back({"[" + section + "]", "\n"});
    lines_.push_back({body, "\n"});
    return;
  }
  const long keyLine = findKey(sectionLine, key);
  if (keyLine >= 0) {
    Line& line = lines_[static_cast<size_t>(keyLine)];
    line.body = body;
    if (line.terminator.empty()) line.terminator = "\n";
    return;
  }
  // After the section's last line that is not blank.
  size_t insertAt = static_cast<size_t>(sectionLine) + 1;
  for (size_t i = insertAt; i < lines_.size() && !sectionName(lines_[i].body); ++i) {
    if (!trimmed(lines_[i].body).empty()) insertAt = i + 1;
  }
  if (lines_[insertAt - 1].terminator.empty()) lines_[insertAt - 1].terminator = "\n";
  lines_.insert(lines_.begin() + static_cast<long>(insertAt), Line{body, "\n"});
}

std::string IniFile::text() const {
  std::string text;
  for (const Line& line : lines_) text += line.body + line.terminator;
  return text;
}

bool IniFile::save(const std::string& path) const {
  std::string temporary = path + ".XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return false;
  const bool written =
      ::fchmod(descriptor, modeFor(path)) == 0 && writeAll(descriptor, text()) && ::fsync(descriptor) == 0;
  const bool closed = ::close(descriptor) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool touchFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

bool makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  struct stat existing {};
  return errno == EEXIST && ::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode);
}

}  // namespace qzos
