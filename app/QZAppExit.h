// The program's way out: what must reach the disk is written, then the process ends at once,
// without static destruction. Worker threads (control unit, engine, file sending, HTTP) are
// neither stopped nor joined, so nothing can hang, and nothing they can still reach is
// destroyed; their sockets close with the process. Main thread only, after the main loop.
#pragma once

namespace qzapp {

// Closes an open-file dialog still showing, writes the client configuration (one atomic
// rewrite), removes the run's temporary folder with its files, writes every queued log line,
// then ends the process with `exitCode`.
[[noreturn]] void endProcess(int exitCode);

}  // namespace qzapp
