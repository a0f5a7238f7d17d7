/*
 * Resolves resource names to paths and reads whole files into memory. A relative name is tried in
 * each search folder in order and the first hit is cached, so a change of the root or the search
 * paths also clears the cache. The instance pointer has a lock of its own; a second, per-object
 * lock covers the paths and the cache. File contents are read after that lock has been released.
 */
#include "platform/cocos/CCFileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/cocos/CCLog.h"

namespace cocos2d {

namespace {

std::string withTrailingSlash(std::string path) {
  // An empty path stays empty; adding the slash would turn it into "/", the root of the file
  // system.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string executableFolder() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return "./";
  // readlink does not terminate the string, so the length it returns decides where the path ends.
  // For "/opt/game/bin/app" the folder is "/opt/game/bin/", slash included.
  std::string executable(path, static_cast<size_t>(length));
  return executable.substr(0, executable.rfind('/') + 1);
}

bool hasMode(const std::string& path, mode_t kind) {
  struct stat info;
  // stat follows symbolic links, so a link to a regular file counts as a regular file.
  return !path.empty() && stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

// Reads the whole regular file at `path` into `data`; false on any failure.
bool readWholeFile(const std::string& path, Data* data) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  struct stat info;
  // Checked on the open handle, so type and size belong to the file being read. On Linux fopen can
  // open a directory for reading; this test turns it away.
  bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  size_t size = ok ? static_cast<size_t>(info.st_size) : 0;
  unsigned char* bytes = size > 0 ? static_cast<unsigned char*>(malloc(size)) : nullptr;
  // An empty file is a success with a null buffer and size 0; a short read is a failure.
  ok = ok && (size == 0 || (bytes != nullptr && fread(bytes, 1, size, file) == size));
  fclose(file);
  if (!ok) {
    free(bytes);
    return false;
  }
  data->fastSet(bytes, size);
  return true;
}

}  // namespace

namespace {

std::mutex instanceLock;
FileUtils* instance = nullptr;

}  // namespace

FileUtils* FileUtils::getInstance() {
  std::lock_guard<std::mutex> guard(instanceLock);
  if (instance == nullptr) instance = new FileUtils();
  return instance;
}

void FileUtils::setDelegate(FileUtils* delegate) {
  std::lock_guard<std::mutex> guard(instanceLock);
  // Deletes the previous instance, so pointers obtained earlier from getInstance must not be used
  // after this call.
  delete instance;
  instance = delegate;
}

FileUtils::~FileUtils() = default;

FileUtils::FileUtils() : _defaultResRootPath(executableFolder() + "Resources/") {
  _searchPaths.push_back(_defaultResRootPath);
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
  std::lock_guard<std::mutex> guard(_lock);
  std::string root = withTrailingSlash(path);
  // Only the entry equal to the old root moves, keeping its place. With root "/a/" and paths
  // "/a/", "/a/ui/", a new root "/b" gives "/b/", "/a/ui/": the other folders were joined with the
  // old root when added.
  std::replace(_searchPaths.begin(), _searchPaths.end(), _defaultResRootPath, root);
  _defaultResRootPath = root;
  _fullPathCache.clear();
}

std::string FileUtils::getDefaultResourceRootPath() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _defaultResRootPath;
}

// Takes no lock; callers hold _lock already, and std::mutex cannot be locked twice by one thread.
// The added slash makes "ui" and "ui/" the same folder in the duplicate checks.
std::string FileUtils::resolveAgainstRoot(const std::string& path) const {
  std::string folder = isAbsolutePath(path) ? path : _defaultResRootPath + path;
  return withTrailingSlash(folder);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> guard(_lock);
  _searchPaths.clear();
  for (const std::string& path : paths) {
    std::string folder = resolveAgainstRoot(path);
    if (std::find(_searchPaths.begin(), _searchPaths.end(), folder) == _searchPaths.end()) {
      _searchPaths.push_back(folder);
    }
  }
  if (_searchPaths.empty()) _searchPaths.push_back(_defaultResRootPath);
  _fullPathCache.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::lock_guard<std::mutex> guard(_lock);
  std::string folder = resolveAgainstRoot(path);
  if (std::find(_searchPaths.begin(), _searchPaths.end(), folder) != _searchPaths.end()) return;
  _searchPaths.insert(front ? _searchPaths.begin() : _searchPaths.end(), folder);
  _fullPathCache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _searchPaths;
}

std::string FileUtils::findInSearchPaths(const std::string& filename) const {
  std::lock_guard<std::mutex> guard(_lock);
  auto cached = _fullPathCache.find(filename);
  // A hit is returned without looking at the disk again, so a file moved later still resolves to
  // its old path until the cache is cleared.
  if (cached != _fullPathCache.end()) return cached->second;
  for (const std::string& folder : _searchPaths) {
    std::string candidate = folder + filename;
    // Files and directories both count as hits, because the file and the directory queries share
    // this lookup and its cache.
    if (hasMode(candidate, S_IFREG) || hasMode(candidate, S_IFDIR)) {
      _fullPathCache[filename] = candidate;
      return candidate;
    }
  }
  return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return std::string();
  if (isAbsolutePath(filename)) return filename;
  std::string fullPath = findInSearchPaths(filename);
  if (fullPath.empty()) log("FileUtils::fullPathForFilename: no file found for %s", filename.c_str());
  return fullPath;
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

bool FileUtils::isFileExist(const std::string& path) const {
  if (path.empty()) return false;
  // Uses the silent lookup rather than fullPathForFilename, so asking about a missing file logs
  // nothing.
  std::string fullPath = isAbsolutePath(path) ? path : findInSearchPaths(path);
  return hasMode(fullPath, S_IFREG);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
  if (path.empty()) return false;
  return hasMode(isAbsolutePath(path) ? path : findInSearchPaths(path), S_IFDIR);
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
  std::string fullPath = fullPathForFilename(filename);
  if (fullPath.empty()) return Data();
  Data data;
  if (!readWholeFile(fullPath, &data)) log("FileUtils::getDataFromFile: cannot read %s", fullPath.c_str());
  return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  Data data = getDataFromFile(filename);
  if (data.isNull()) return std::string();
  // Built from pointer and size, so zero bytes inside the file are kept.
  return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

std::string FileUtils::getSuitableFOpen(const std::string& utf8Path) const { return utf8Path; }

void FileUtils::purgeCachedEntries() {
  std::lock_guard<std::mutex> guard(_lock);
  _fullPathCache.clear();
}

}  // namespace cocos2d
