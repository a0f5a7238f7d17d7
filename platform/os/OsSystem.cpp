/*
 * Asks libc, the kernel or the environment afresh on each call and caches nothing. Failed lookups
 * come back as an empty string or nullopt, so callers test the result and not errno.
 */
#include "platform/os/OsSystem.h"

#include <limits.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace qzos {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace

std::string hostName() {
  // The last byte stays zero, which ends the name even if gethostname cuts it without a
  // terminator.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof(name) - 1) != 0) return std::string();
  return name;
}

std::string kernelVersion() {
  utsname names;
  if (uname(&names) != 0) return std::string();
  unsigned major = 0;
  unsigned minor = 0;
  if (std::sscanf(names.release, "%u.%u", &major, &minor) != 2) return std::string();
  return std::to_string(major) + "." + std::to_string(minor);
}

std::string localeText() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = environment(name);
    if (!value.empty()) return value;
  }
  return std::string();
}

std::optional<uint64_t> availableDiskBytes(const std::string& path) {
  struct statvfs facts;
  if (statvfs(path.c_str(), &facts) != 0) return std::nullopt;
  // Both factors are widened first, so the product is not computed in a narrower type.
  return static_cast<uint64_t>(facts.f_bavail) * static_cast<uint64_t>(facts.f_frsize);
}

std::string executableFolder() {
  char path[PATH_MAX] = {};
  // readlink adds no terminator; the returned length marks the end of the path.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return std::string();
  std::string folder(path, static_cast<size_t>(length));
  const size_t slash = folder.rfind('/');
  // For "/app" the slash is at 0 and substr would give an empty string instead of the root.
  return slash == 0 ? std::string("/") : folder.substr(0, slash);
}

std::string appDataFolder() {
  const std::string configHome = withoutTrailingSlashes(environment("XDG_CONFIG_HOME"));
  if (isAbsolute(configHome)) return configHome;
  const std::string home = withoutTrailingSlashes(environment("HOME"));
  if (!isAbsolute(home)) return std::string();
  // A home of "/" gives "/.config", not "//.config".
  return (home == "/" ? std::string() : home) + "/.config";
}

std::string errorText(int errorNumber) {
  char buffer[256] = {};
  // This is the GNU form: it may return a fixed string and leave the buffer unused, so the result
  // is what counts.
  return strerror_r(errorNumber, buffer, sizeof(buffer));
}

}  // namespace qzos
