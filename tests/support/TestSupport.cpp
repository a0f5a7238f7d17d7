/*
 * File, folder and waiting helpers for the tests, most of which report trouble through their
 * result; only a TempDir that cannot be created throws.
 */
#include "tests/support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qztest {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the X characters in place, so pattern then
  // holds the real path.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qztest-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all does not throw on file system errors, which would end the
  // process inside a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so it runs at least once even with a limit of
  // zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A file that cannot be opened reads as "", so callers can poll for one not yet written.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// True for folders as well as files.
bool fileExists(const std::string& path) {
  struct stat facts;
  return stat(path.c_str(), &facts) == 0;
}

void useDataFolder(const std::string& folder) { setenv("XDG_CONFIG_HOME", folder.c_str(), 1); }

}  // namespace qztest
