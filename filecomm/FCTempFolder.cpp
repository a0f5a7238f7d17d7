/*
 * Makes one private folder per run when its path is first asked for, and takes it down again at
 * the end. The path sits in a file-level string that a function-local static fills once and that
 * is only read afterwards. A separate flag records that somebody asked, so cleaning up after a run
 * that never used the folder does not create it. Removal first renames the folder, then alternates
 * between unlinking its files and rmdir until it is gone or the rounds run out.
 */
#include "filecomm/FCTempFolder.h"

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "client/QZLogger.h"

namespace {

constexpr int kRemoveRounds = 5;

// A fresh folder named from `pattern` ("...XXXXXX"), without its trailing "/"; empty on failure.
std::string makeUniqueFolder(const std::string& pattern) {
  // mkdtemp writes the chosen name over the X characters, so it needs a writable copy with its own
  // terminating NUL.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

std::string makeFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/KRTClient-XXXXXX";
  std::string folder = makeUniqueFolder(pattern);
  if (folder.empty()) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCTempFolder::path", __LINE__, "[FC] Temp folder error:%s",
                                   pattern.c_str());
    return folder;
  }
  return folder + "/";
}

// Removes the files directly inside `folder` (given without its trailing "/").
void removeFilesIn(const std::string& folder) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return;
  std::vector<std::string> files;
  while (const dirent* entry = readdir(directory)) {
    std::string file = folder + "/" + entry->d_name;
    if (FCTempFolder::isDirectlyInside(file, folder + "/")) files.push_back(file);
  }
  closedir(directory);
  for (const std::string& file : files) unlink(file.c_str());
}

// Removes `folder` and its files, again while a file made in between keeps it from going.
bool removeFolderAndFiles(const std::string& folder) {
  for (int round = 0; round < kRemoveRounds; ++round) {
    removeFilesIn(folder);
    if (rmdir(folder.c_str()) == 0 || errno == ENOENT) return true;
    // POSIX lets rmdir report a non-empty folder with either code; any other error would not
    // change by trying again.
    if (errno != ENOTEMPTY && errno != EEXIST) break;
  }
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCTempFolder::removeAll", __LINE__, "[FC] Temp folder remove error:%s",
                                 folder.c_str());
  return false;
}

std::atomic<bool> g_asked{false};
std::string g_folder;

void removeFolder() {
  // rmdir fails harmlessly on a folder that still holds files, or whose path removeAll has already
  // moved away.
  if (!g_folder.empty()) rmdir(g_folder.c_str());
}

}  // namespace

const std::string& FCTempFolder::path() {
  g_asked = true;
  static const bool made = [] {
    g_folder = makeFolder();
    if (!g_folder.empty()) std::atexit(removeFolder);
    return true;
  }();
  (void)made;
  return g_folder;
}

bool FCTempFolder::isDirectlyInside(const std::string& file, const std::string& folder) {
  // With folder "/tmp/a/", "/tmp/a/b.jpg" leaves "b.jpg" and passes, while "/tmp/a/c/b.jpg" leaves
  // a slash and is refused.
  if (folder.empty() || file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0) return false;
  std::string name = file.substr(folder.size());
  return name.find('/') == std::string::npos && name != "." && name != "..";
}

bool FCTempFolder::removeAll() {
  if (!g_asked) return true;
  const std::string& made = path();
  if (made.empty()) return true;
  const std::string folder = made.substr(0, made.size() - 1);
  // Moved onto a fresh empty folder of the same kind, the old path names nothing at once.
  std::string moved = makeUniqueFolder(folder.substr(0, folder.rfind('/')) + "/KRTClient-XXXXXX");
  // rename may replace an existing directory only while that is empty. If it fails, the
  // placeholder goes and the folder is emptied under its old name.
  if (!moved.empty() && rename(folder.c_str(), moved.c_str()) != 0) {
    rmdir(moved.c_str());
    moved.clear();
  }
  return removeFolderAndFiles(moved.empty() ? folder : moved);
}
