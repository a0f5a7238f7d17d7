/*
 * Sets up a shell script as the default web browser and reads back the addresses it was given. One
 * temporary folder serves as both data and configuration folder, so the same path leads both XDG
 * lists. The constructor writes all the files, and a process started with environment() can then
 * find them.
 */
#include "tests/e2e/RecordingBrowser.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace qze2e {

namespace {

constexpr const char* kEntryName = "qz-recording-browser.desktop";
constexpr const char* kSystemDataFolders = "/usr/local/share:/usr/share";  // the XDG default
constexpr const char* kSystemConfigFolders = "/etc/xdg";

// An empty variable counts as unset, as the XDG rules have it.
std::string systemFolders(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

RecordingBrowser::RecordingBrowser() {
  std::filesystem::create_directories(_folder.file("applications"));
  // One line an address, appended.
  const std::string script = _folder.file("browser");
  // `$0` is the script's own path, so the addresses land in "browser.received" beside it, the file
  // received() reads.
  qztest::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.received\"\n");
  chmod(script.c_str(), 0755);
  qztest::writeFile(_folder.file(std::string("applications/") + kEntryName),
                    "[Desktop Entry]\nType=Application\nName=Recording browser\nExec=\"" + script +
                        "\" %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n");
  // The name here must be that of the desktop file under applications/, or the default would point
  // to no entry.
  qztest::writeFile(_folder.file("mimeapps.list"), std::string("[Default Applications]\nx-scheme-handler/http=") +
                                                       kEntryName + "\nx-scheme-handler/https=" + kEntryName + "\n");
}

std::map<std::string, std::optional<std::string>> RecordingBrowser::environment() const {
  return {{"XDG_DATA_DIRS", _folder.path() + ":" + systemFolders("XDG_DATA_DIRS", kSystemDataFolders)},
          {"XDG_CONFIG_DIRS", _folder.path() + ":" + systemFolders("XDG_CONFIG_DIRS", kSystemConfigFolders)}};
}

std::vector<std::string> RecordingBrowser::received() const {
  std::vector<std::string> addresses;
  // The whole file is read each time, so the list covers every address since construction. "a\nb"
  // gives only "a" until the second newline arrives.
  const std::string text = qztest::readFile(_folder.file("browser.received"));
  // Only whole lines: the last may still be being written.
  for (size_t start = 0, end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    addresses.push_back(text.substr(start, end - start));
  }
  return addresses;
}

bool RecordingBrowser::waitForAddresses(size_t count, std::chrono::milliseconds limit) const {
  return qztest::waitUntil([&] { return received().size() >= count; }, limit);
}

}  // namespace qze2e
