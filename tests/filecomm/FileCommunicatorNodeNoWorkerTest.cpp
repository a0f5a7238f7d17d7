// The file-sending node when its worker thread cannot start. This program is linked with its
// thread starts wrapped (see CMakeLists.txt), so a test can refuse the next one.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "filecomm/FileCommunicatorNode.h"
#include "tests/filecomm/FCResultSink.h"
#include "tests/support/TestSupport.h"

namespace {

std::atomic<bool> g_refuseNextThread{false};

}  // namespace

extern "C" int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                                     void* argument);

// Threads started by the project's own code come here; the standard library's do not.
extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                                     void* argument) {
  if (g_refuseNextThread.exchange(false)) return EAGAIN;
  return __real_pthread_create(thread, attributes, body, argument);
}

namespace {

TEST(FileCommunicatorNodeNoWorkerTest, EverySendIsAnsweredAtOnceAndTheNodeEnds) {
  qztest::TempDir folder;
  const std::string pdf = folder.file("doc.pdf");
  qztest::writeFile(pdf, "%PDF-1.4\n%%EOF\n");
  fctest::ResultSink sink;
  auto node = std::make_unique<FileCommunicatorNode>(&sink);
  g_refuseNextThread = true;
  node->init();
  ASSERT_FALSE(g_refuseNextThread) << "the worker was not started through pthread_create";
  node->send({{pdf, 0}}, "127.0.0.1:1", "pass");
  node->send({}, "127.0.0.1:1", "pass");
  EXPECT_EQ(sink.results(), (std::vector<int>{FC_RESULT_FILE_ERROR, FC_RESULT_FILE_ERROR}));

  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    node.reset();
    destroyed = true;
  });
  const bool ended = qztest::waitUntil([&] { return destroyed.load(); });
  EXPECT_TRUE(ended) << "the destructor waits for a worker that never ran";
  if (ended) {
    destroyer.join();
  } else {
    destroyer.detach();
  }
}

}  // namespace
