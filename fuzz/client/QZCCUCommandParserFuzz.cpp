// Feeds arbitrary received bytes to the board-command parser and reads every member the
// board-control API reads; the text is outside input of any length, nesting and type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "client/QZCCUCommandParser.h"
#include "client/QZLogger.h"

namespace {

std::string g_dataFolder;

void removeDataFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_dataFolder, ignored);
}

}  // namespace

// The getters log every miss: the logger's writer must drain them into a private, rotating
// log, or the queue of lines would grow for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qz-fuzz-parser-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return 0;
  g_dataFolder = pattern;
  setenv("XDG_CONFIG_HOME", g_dataFolder.c_str(), 1);
  std::atexit(removeDataFolder);
  QZLogger::getInstance()->open();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qz_client::QZCCUCommandParser parser(text);
  volatile size_t sink = 0;
  for (const char* key : {"command", "type", "from_id"}) {
    const char* value = parser.getHeaderValue(key);
    if (value != nullptr) sink = sink + std::strlen(value);
  }
  sink = sink + parser.getBodyValueInt("lfb_id") + parser.getBodyValueArrayLength("connected_inputs");
  for (const char* key : {"page_addition", "page_switching", "marker", "pen", "external_input_switching"}) {
    sink = sink + parser.getBodyValueBool(key);
  }
  if (parser.hasBodyValue("file_upload")) sink = sink + parser.getBodyValueBool("file_upload");
  return 0;
}
