// The close button as a window manager presses it: a WM_DELETE_WINDOW client message sent to
// a top-level window, which the program may answer as it likes (unlike destroying the window).
// For tests and the demo. Any thread, but not two calls at once (Xlib's error handler is
// process-wide).
#pragma once

#include <string>

namespace qztools {

// Sends the message to `window` on `displayName` (empty: $DISPLAY). False with `error` when
// the display cannot be opened, the window does not exist or does not take the message.
bool sendCloseMessage(const std::string& displayName, unsigned long window, std::string& error);

}  // namespace qztools
