// FileUtils: where resources are found and how whole files are read. Search paths are folders
// tried in order; relative ones resolve against the resource root (default: the folder
// "Resources/" beside the executable). Any thread: the paths and the lookup cache sit behind
// one lock, and reads take no lock at all.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cocos/CCData.h"

namespace cocos2d {

class FileUtils {
 public:
  static FileUtils* getInstance();
  // Replaces the instance with `delegate` (owned from now on; null: a fresh default one on the
  // next getInstance). A subclass may watch or change what the UI asks of the file services.
  static void setDelegate(FileUtils* delegate);
  virtual ~FileUtils();

  // The folder relative search paths resolve against; a trailing "/" is added when missing.
  void setDefaultResourceRootPath(const std::string& path);
  std::string getDefaultResourceRootPath() const;

  // Replaces the search paths; an empty list leaves the resource root as the only one.
  void setSearchPaths(const std::vector<std::string>& paths);
  // Adds a folder at the end (or the front); a folder already listed keeps its place.
  virtual void addSearchPath(const std::string& path, bool front = false);
  std::vector<std::string> getSearchPaths() const;

  // The first search path holding `filename`, joined with it; an absolute name is returned as
  // it is. Empty when no search path holds it (logged); a failed lookup is not remembered.
  std::string fullPathForFilename(const std::string& filename) const;

  bool isAbsolutePath(const std::string& path) const;
  // A regular file at `path` (resolved through the search paths when relative).
  bool isFileExist(const std::string& path) const;
  bool isDirectoryExist(const std::string& path) const;

  // The whole file, resolved through the search paths; Data::Null on any failure (logged).
  Data getDataFromFile(const std::string& filename) const;
  std::string getStringFromFile(const std::string& filename) const;

  // The form of a UTF-8 path that fopen accepts; on this platform the path itself.
  std::string getSuitableFOpen(const std::string& utf8Path) const;

  void purgeCachedEntries();

 protected:
  FileUtils();

 private:
  std::string resolveAgainstRoot(const std::string& path) const;
  std::string findInSearchPaths(const std::string& filename) const;

  mutable std::mutex _lock;
  std::string _defaultResRootPath;
  std::vector<std::string> _searchPaths;
  mutable std::unordered_map<std::string, std::string> _fullPathCache;
};

}  // namespace cocos2d
