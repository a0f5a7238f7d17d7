// Thread services: starting a detached thread, naming and prioritising the calling thread,
// and the kernel thread id. Any thread.
#pragma once

#include <cstddef>
#include <functional>

namespace qzos {

// Starts `body` on a new detached thread; the thread owns the function object, so the
// caller may go away while it runs. A stack size of 0 takes the system default.
// False when the system refuses the thread.
bool startDetachedThread(std::function<void()> body, size_t stackSize = 0);

// The kernel's id of the calling thread (what `ps -L` and debuggers show).
long currentThreadId();

// Names the calling thread; longer names are cut to the system's 15 characters.
void setCurrentThreadName(const char* name);

// Windows-style priority -2 (lowest) .. 2 (highest), applied as the thread's nice value.
// A refusal (raising the priority without the right to) is ignored.
void setCurrentThreadPriority(int priority);

}  // namespace qzos
