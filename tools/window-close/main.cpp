// window-close: presses a window's close button as a window manager would, by sending it a
// WM_DELETE_WINDOW client message.
//   window-close [--display NAME] WINDOW   (WINDOW: an X window id, decimal or 0x hexadecimal)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/window-close/WindowCloseMessage.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: window-close [--display NAME] WINDOW\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string displayName;
  int next = 1;
  if (next + 1 < argc && std::string(argv[next]) == "--display") {
    displayName = argv[next + 1];
    next += 2;
  }
  if (next + 1 != argc) return usage();
  errno = 0;
  char* end = nullptr;
  const unsigned long window = std::strtoul(argv[next], &end, 0);
  if (errno != 0 || end == argv[next] || *end != '\0' || window == 0) return usage();
  std::string error;
  if (!qztools::sendCloseMessage(displayName, window, error)) {
    std::fprintf(stderr, "window-close: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
