// Small helpers shared by the tests: a temporary folder removed at the end of the test,
// bounded waits on a condition, whole-file reads and writes.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace qztest {

// A fresh folder under ${TMPDIR:-/tmp}, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Polls `condition` every few milliseconds until it holds or `limit` has passed.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
bool fileExists(const std::string& path);

// Points the client's data folder (XDG_CONFIG_HOME) at `folder` for this process.
void useDataFolder(const std::string& folder);

}  // namespace qztest
