/*
 * Wraps pthread and Linux thread calls. startDetachedThread hands a heap-allocated function to
 * runBody, which deletes it when the body returns. Naming and priority act on the calling thread,
 * so a body sets them for itself.
 */
#include "platform/os/OsThread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace qzos {
namespace {

void* runBody(void* argument) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  (*body)();
  return nullptr;
}

}  // namespace

bool startDetachedThread(std::function<void()> body, size_t stackSize) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackSize > 0) pthread_attr_setstacksize(&attributes, stackSize);
  pthread_t thread;
  const int result = pthread_create(&thread, &attributes, runBody, owned.get());
  pthread_attr_destroy(&attributes);
  if (result != 0) return false;
  // Ownership passes to runBody only once the thread exists; on a failed start the unique_ptr
  // still frees the function.
  owned.release();
  return true;
}

long currentThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

void setCurrentThreadName(const char* name) {
  char cut[16] = {};
  std::strncpy(cut, name, sizeof(cut) - 1);
  pthread_setname_np(pthread_self(), cut);
}

void setCurrentThreadPriority(int priority) {
  static const int kNiceByPriority[] = {10, 5, 0, -5, -10};
  if (priority < -2 || priority > 2) return;
  // On Linux a thread id here changes that thread alone. Priority -2 picks index 0, nice 10;
  // priority 2 picks index 4, nice -10.
  setpriority(PRIO_PROCESS, static_cast<id_t>(currentThreadId()), kNiceByPriority[priority + 2]);
}

}  // namespace qzos
