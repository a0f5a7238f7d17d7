// ini_file: what the configuration store's load and flush cost on a 10 MB file — the file read
// and 54 lookups, then the file read, 54 values set and the file saved — for a file of blank
// lines, of comment lines and of key lines, with the memory the read file takes.
// Prints `name: value unit` lines.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/os/OsIniFile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFileBytes = 10 * 1000 * 1000;
constexpr int kEntries = 54;
const char kSection[] = "QZConfig";

std::string entryKey(int i) { return "QZ_ENTRY_" + std::to_string(i); }

// `filler` repeated up to the file size, then the store's own section with its entries, so
// every lookup passes over the filler.
std::string makeFile(const std::string& filler) {
  std::string text;
  text.reserve(kFileBytes + filler.size() + 64 * kEntries);
  for (long n = 0; text.size() < kFileBytes; ++n) {
    text += filler;
    if (filler.find('%') != std::string::npos) text.replace(text.rfind('%'), 1, std::to_string(n));
  }
  text += std::string("[") + kSection + "]\n";
  for (int i = 0; i < kEntries; ++i) text += entryKey(i) + "=value\n";
  return text;
}

// Bytes the program holds on the heap now.
size_t heldBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void measure(const char* name, const std::string& filler, const std::string& path) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << makeFile(filler);
  }
  const size_t before = heldBytes();
  Clock::time_point start = Clock::now();
  std::optional<qzos::IniFile> file = qzos::IniFile::read(path);
  int found = 0;
  for (int i = 0; i < kEntries; ++i) found += file->get(kSection, entryKey(i)) ? 1 : 0;
  const double loadMs = msSince(start);
  const size_t held = heldBytes() - before;
  file.reset();

  start = Clock::now();
  qzos::IniFile rewritten = qzos::IniFile::read(path).value();
  for (int i = 0; i < kEntries; ++i) rewritten.set(kSection, entryKey(i), "changed");
  const bool saved = rewritten.save(path);
  const double flushMs = msSince(start);
  if (found != kEntries || !saved) std::fprintf(stderr, "ini_file: %s: store misbehaved\n", name);
  std::printf("%s_load: %.1f ms\n", name, loadMs);
  std::printf("%s_flush: %.1f ms\n", name, flushMs);
  std::printf("%s_memory: %.1f MiB\n", name, static_cast<double>(held) / (1024.0 * 1024.0));
}

}  // namespace

int main() {
  char folder[] = "/tmp/ini-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string path = std::string(folder) + "/config.ini";
  measure("blank_lines_10MB", "\n", path);
  measure("comment_lines_10MB", "; a comment line\n", path);
  measure("key_lines_10MB", "KEY_%=v\n", path);
  std::remove(path.c_str());
  rmdir(folder);
  return 0;
}
