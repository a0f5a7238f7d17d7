// Facts about the machine and the user: host name, kernel version, locale, free disk space,
// the program's folder and the user's application-data folder. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qzos {

// The host name, or empty when the system gives none.
std::string hostName();

// The running kernel's "major.minor" (from uname), e.g. "6.1"; empty on failure.
std::string kernelVersion();

// The locale text that decides the user's language: LC_ALL, then LC_MESSAGES, then LANG,
// the first one set and not empty.
std::string localeText();

// Bytes available to the calling user on the file system that holds `path`.
std::optional<uint64_t> availableDiskBytes(const std::string& path);

// The folder that holds the running executable, without a trailing separator.
std::string executableFolder();

// ${XDG_CONFIG_HOME:-$HOME/.config} without a trailing separator; a value that is not an
// absolute path is passed over. Empty when neither gives an absolute path.
std::string appDataFolder();

// The system's text for an errno value.
std::string errorText(int errorNumber);

}  // namespace qzos
