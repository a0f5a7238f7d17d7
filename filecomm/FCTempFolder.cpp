#include "filecomm/FCTempFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "client/QZLogger.h"

namespace {

std::string makeFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/KRTClient-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCTempFolder::path", __LINE__, "[FC] Temp folder error:%s",
                                   pattern.c_str());
    return std::string();
  }
  return std::string(buffer.data()) + "/";
}

std::string g_folder;

void removeFolder() {
  if (!g_folder.empty()) rmdir(g_folder.c_str());
}

}  // namespace

const std::string& FCTempFolder::path() {
  static const bool made = [] {
    g_folder = makeFolder();
    if (!g_folder.empty()) std::atexit(removeFolder);
    return true;
  }();
  (void)made;
  return g_folder;
}

bool FCTempFolder::isDirectlyInside(const std::string& file, const std::string& folder) {
  if (folder.empty() || file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0) return false;
  std::string name = file.substr(folder.size());
  return name.find('/') == std::string::npos && name != "." && name != "..";
}
