/*
 * Pins down the return codes and edge behaviour of the qzpi functions for threads, events, locks,
 * text, memory, time, sockets, logging and configuration. Several groups answer a null handle with
 * -2, while the text and memory helpers have answers of their own that differ from the C library.
 * The clock and the video hook are process-wide, so a test that installs one takes it out again.
 * The two video tests share a frame counter and rely on the order in which they stand.
 */
#include "client_common/qzpi.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "client/QZConfigKey.h"
#include "client/QZLogger.h"
#include "client/QZTime.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TestSupport.h"

namespace {

// Uses the steady clock, so a change of the system time cannot disturb the measured waits.
long long millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

struct ThreadProbe {
  // Atomic because the new thread writes it while the test polls it.
  std::atomic<bool> ran{false};
};

unsigned runProbe(void* argument) {
  static_cast<ThreadProbe*>(argument)->ran = true;
  return 0;
}

}  // namespace

TEST(qzpiTest, CreatedThreadRunsItsRoutineWithTheArgument) {
  // Static, so the probe still exists if the thread runs only after a failed check has ended the
  // test.
  static ThreadProbe probe;
  void* thread = nullptr;
  ASSERT_EQ(qzpi_create_thread(&thread, runProbe, &probe), 0);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(qztest::waitUntil([] { return probe.ran.load(); }));
  EXPECT_EQ(qzpi_delete_thread(thread), 0);
}

TEST(qzpiTest, NullHandlesAndOutArgumentsGiveMinusTwo) {
  struct Case {
    const char* name;
    int result;
  };
  // The calls are made while the table is built, and the loop only compares their results. The
  // name tells which function failed.
  const Case cases[] = {
      {"create_thread", qzpi_create_thread(nullptr, runProbe, nullptr)},
      {"delete_thread", qzpi_delete_thread(nullptr)},
      {"create_criticalsection", qzpi_create_criticalsection(nullptr)},
      {"enter_criticalsection", qzpi_enter_criticalsection(nullptr)},
      {"leave_criticalsection", qzpi_leave_criticalsection(nullptr)},
      {"delete_criticalsection", qzpi_delete_criticalsection(nullptr)},
      {"create_event", qzpi_create_event(nullptr, 1)},
      {"delete_event", qzpi_delete_event(nullptr)},
      {"wait_event", qzpi_wait_event(nullptr, 0)},
      {"set_event", qzpi_set_event(nullptr)},
      {"reset_event", qzpi_reset_event(nullptr)},
      {"time", qzpi_time(nullptr)},
      {"video_push", qzpi_video_push(nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, -2) << c.name;
}

TEST(qzpiTest, CriticalSectionIsReentrantAndExcludesOtherThreads) {
  void* section = nullptr;
  ASSERT_EQ(qzpi_create_criticalsection(&section), 0);
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      qzpi_enter_criticalsection(section);
      // The second entry by the same thread would block forever if the section were not reentrant.
      // Two leaves are needed before the other thread gets in.
      qzpi_enter_criticalsection(section);
      // A plain int on purpose: without mutual exclusion, increments could get lost and the total
      // fall short of 2 * 2000 = 4000.
      ++counter;
      qzpi_leave_criticalsection(section);
      qzpi_leave_criticalsection(section);
    }
  };
  std::thread first(work);
  std::thread second(work);
  first.join();
  second.join();
  EXPECT_EQ(counter, 4000);
  EXPECT_EQ(qzpi_delete_criticalsection(section), 0);
}

TEST(qzpiTest, AutoResetEventSetBeforeTheWaitReturnsAtOnceAndClears) {
  void* event = nullptr;
  // The second argument picks the kind of event: 0 resets itself after a successful wait, 1 stays
  // set until reset.
  ASSERT_EQ(qzpi_create_event(&event, 0), 0);
  EXPECT_EQ(qzpi_set_event(event), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(qzpi_wait_event(event, 5000), 0);
  EXPECT_LT(millisSince(start), 1000);
  // The wait before has used up the signal, so this one finds the event clear and returns 1, the
  // result for a time-out.
  EXPECT_EQ(qzpi_wait_event(event, 0), 1);
  qzpi_delete_event(event);
}

TEST(qzpiTest, NeverSetEventTimesOutAfterItsTimeOut) {
  void* event = nullptr;
  ASSERT_EQ(qzpi_create_event(&event, 0), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(qzpi_wait_event(event, 30), 1);
  EXPECT_GE(millisSince(start), 30);
  qzpi_delete_event(event);
}

TEST(qzpiTest, ManualResetEventStaysSetUntilReset) {
  void* event = nullptr;
  ASSERT_EQ(qzpi_create_event(&event, 1), 0);
  qzpi_set_event(event);
  EXPECT_EQ(qzpi_wait_event(event, 0), 0);
  // The first wait did not clear the event, so a second one succeeds as well.
  EXPECT_EQ(qzpi_wait_event(event, 0), 0);
  EXPECT_EQ(qzpi_reset_event(event), 0);
  EXPECT_EQ(qzpi_wait_event(event, 0), 1);
  qzpi_delete_event(event);
}

TEST(qzpiTest, WaitWithMinusOneWaitsUntilAnotherThreadSets) {
  void* event = nullptr;
  ASSERT_EQ(qzpi_create_event(&event, 0), 0);
  std::thread setter([event] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    qzpi_set_event(event);
  });
  EXPECT_EQ(qzpi_wait_event(event, -1), 0);
  // The setter must be finished with the event before it is deleted.
  setter.join();
  qzpi_delete_event(event);
}

// The helpers whose answers differ from the C library's.
TEST(qzpiTest, TextAndMemoryQuirks) {
  // Room for three letters and the terminator: "abc" fits, "abcd" would need five bytes.
  char small[4] = "xyz";
  char big[16] = "ab";
  char cut[4];
  // Four ints take more than the 8 bytes offered in the first memcpy row, so none is copied. The
  // call still returns the destination, which means its result does not tell a refused copy from a
  // done one.
  int block[4] = {1, 2, 3, 4};
  const int source[4] = {5, 6, 7, 8};
  // The comma is at index 1 and the blank at index 3, which shows that qzpi_strpbrk looks for the
  // blank and takes no set of characters.
  const char* text = "a,b c";
  struct Case {
    const char* name;
    bool holds;
  };
  // The rows run from top to bottom and build on each other. The refused copies leave "xyz" in
  // small, the fitting one puts "abc" there, and the failed append must keep it. In the same way
  // block keeps its 1 after the refused copy, holds 5 to 8 after the next and is zero at the end,
  // so new rows must not be put in between without care.
  const Case cases[] = {
      {"strcpy too long gives null", qzpi_strcpy(small, sizeof small, "abcd") == nullptr},
      {"strcpy fitting gives destination", qzpi_strcpy(small, sizeof small, "abc") == small},
      {"strcpy size 0 gives null", qzpi_strcpy(small, 0, "a") == nullptr},
      {"strcpy null source gives null", qzpi_strcpy(small, sizeof small, nullptr) == nullptr},
      {"strcat too long gives null", qzpi_strcat(small, "d", sizeof small) == nullptr},
      {"strcat too long keeps destination", std::strcmp(small, "abc") == 0},
      {"strcat fitting appends", qzpi_strcat(big, "cd", sizeof big) == big && std::strcmp(big, "abcd") == 0},
      {"strpbrk finds only a blank", qzpi_strpbrk(text) == text + 3},
      {"strpbrk without blank gives null", qzpi_strpbrk("a,b") == nullptr},
      {"strstr finds the pattern", qzpi_strstr(text, "b c") == text + 2},
      {"strcmp less is -1", qzpi_strcmp("a", "z") == -1},
      {"strcmp greater is 1", qzpi_strcmp("z", "a") == 1},
      {"strcmp equal is 0", qzpi_strcmp("q", "q") == 0},
      {"strcmp is unsigned", qzpi_strcmp("\xff", "a") == 1},
      {"strcmp null is -1", qzpi_strcmp(nullptr, "a") == -1},
      {"strlen null is -1", qzpi_strlen(nullptr) == -1},
      {"strlen counts", qzpi_strlen("abc") == 3},
      {"sprintf cut gives -1", qzpi_sprintf(cut, sizeof cut, "%s", "abcdef") == -1},
      {"sprintf cut is terminated", std::strcmp(cut, "abc") == 0},
      {"sprintf fitting gives count", qzpi_sprintf(cut, sizeof cut, "%d", 12) == 2 && std::strcmp(cut, "12") == 0},
      {"sprintf size 0 gives -1", qzpi_sprintf(cut, 0, "x") == -1},
      {"malloc 0 gives null", qzpi_malloc(0) == nullptr},
      {"realloc null gives null", qzpi_realloc(nullptr, 8) == nullptr},
      {"memset null gives null", qzpi_memset(nullptr, 4) == nullptr},
      {"memcpy too small copies nothing", qzpi_memcpy(block, 8, source, sizeof source) == block && block[0] == 1},
      {"memcpy fitting copies", qzpi_memcpy(block, sizeof block, source, sizeof source) == block && block[3] == 8},
      {"memset clears", qzpi_memset(block, sizeof block) == block && block[0] == 0 && block[3] == 0},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds) << c.name;
}

TEST(qzpiTest, ReallocGrowsAndKeepsTheContent) {
  char* block = static_cast<char*>(qzpi_malloc(4));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abc", 4);
  // Growing from 4 bytes to 1 MiB will usually move the block, so the content has to be carried
  // over.
  block = static_cast<char*>(qzpi_realloc(block, 1 << 20));
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "abc");
  // Size 0 gives null but does not release the block, so the caller still owns it and frees it
  // afterwards.
  EXPECT_EQ(qzpi_realloc(block, 0), nullptr);
  qzpi_free(block);
}

TEST(qzpiTest, TimeFollowsTheClientClock) {
  uint64_t first = 0;
  uint64_t second = 0;
  ASSERT_EQ(qzpi_time(&first), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(qzpi_time(&second), 0);
  // The sleep lasts at least 20 ms, so only a lower bound is checked; a busy machine may take
  // longer.
  EXPECT_GE(second - first, 20u);
}

uint64_t fixedClock() { return 123456789u; }

TEST(qzpiTest, AnInstalledClockReplacesTheClientClockUntilRemoved) {
  qzpi_set_clock(fixedClock);
  uint64_t steered = 0;
  ASSERT_EQ(qzpi_time(&steered), 0);
  EXPECT_EQ(steered, 123456789u);
  // Null brings back the client clock. Without this, later tests in the same process would see a
  // time that stands still.
  qzpi_set_clock(nullptr);
  uint64_t restored = 0;
  ASSERT_EQ(qzpi_time(&restored), 0);
  EXPECT_NEAR(static_cast<double>(restored), static_cast<double>(qz::getCurrentTimeMillis()), 1000.0);
}

namespace {

std::atomic<int> g_pushedFrames{0};
// Starts at -1, which no frame in these tests uses, so a value of 1 must come from the hook.
std::atomic<int> g_lastFrameType{-1};

void countFrame(const CM_VideoPushData* data) {
  ++g_pushedFrames;
  g_lastFrameType = data->frameType;
}

}  // namespace

TEST(qzpiTest, VideoPushWithoutHookDropsTheFrame) {
  const uint8_t bytes[3] = {0, 0, 1};
  CM_VideoPushData frame{bytes, 3, 0, 1, 100};
  g_pVideoPushFunc = nullptr;
  // A missing hook is not an error: the frame is dropped and the call still returns 0.
  EXPECT_EQ(qzpi_video_push(&frame), 0);
  EXPECT_EQ(g_pushedFrames, 0);
}

TEST(qzpiTest, VideoPushCallsTheHook) {
  const uint8_t bytes[3] = {0, 0, 1};
  CM_VideoPushData frame{bytes, 3, 1, 7, 100};
  g_pVideoPushFunc = countFrame;
  EXPECT_EQ(qzpi_video_push(&frame), 0);
  g_pVideoPushFunc = nullptr;
  // The total since the process began, which is 1 because the frame pushed without a hook was not
  // counted.
  EXPECT_EQ(g_pushedFrames, 1);
  EXPECT_EQ(g_lastFrameType, 1);
}

TEST(qzpiTest, PrintLogNeverReachesTheLogFile) {
  qztest::TempDir data;
  qztest::useDataFolder(data.path());
  std::filesystem::create_directories(data.path() + "/Mardo/KRTClient");
  QZLogger::getInstance()->open();
  qzpi_print_log(1, "engine says %d", 42);
  // Logged after the engine's text, so once the marker is in the file, an engine line sent the
  // same way would be there too.
  QZLogger::getInstance()->log(QZ_LOG_INFO, "%s", "marker line");
  const std::string logPath = data.path() + "/Mardo/KRTClient/log.txt";
  ASSERT_TRUE(qztest::waitUntil([&] { return qztest::readFile(logPath).find("marker line") != std::string::npos; }));
  EXPECT_EQ(qztest::readFile(logPath).find("engine says"), std::string::npos);
}

TEST(qzpiTest, NullSocketGivesMinusTwoEverywhere) {
  char buffer[4];
  const int32_t value = 1;
  const struct {
    const char* name;
    int result;
  } cases[] = {
      {"delete", qzpi_socket_delete(nullptr)},
      {"connect", qzpi_socket_connect(nullptr, "127.0.0.1", 1)},
      {"send", qzpi_socket_send(nullptr, "x", 1)},
      {"recv", qzpi_socket_recv(nullptr, buffer, sizeof buffer)},
      {"select", qzpi_socket_select(nullptr, 0, 0)},
      {"setBlockingMode", qzpi_socket_setBlockingMode(nullptr, 1)},
      {"setsockopt", qzpi_socket_setsockopt(nullptr, 0, &value)},
      {"shutdown", qzpi_socket_shutdown(nullptr)},
      {"close", qzpi_socket_close(nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, -2) << c.name;
}

TEST(qzpiTest, SocketConnectsSendsAndReceivesOnLoopback) {
  qztest::LoopbackListener listener;

  void* socket = qzpi_socket();
  ASSERT_NE(socket, nullptr);
  const int32_t noDelay = 1;
  EXPECT_EQ(qzpi_socket_setsockopt(socket, 2, &noDelay), 0);
  EXPECT_EQ(qzpi_socket_setBlockingMode(socket, 0), 0);
  // In non-blocking mode connect returns -1003 while the connection is still being made. The
  // select that follows waits up to 5000 ms for it to complete, and only then does the socket go
  // back to blocking mode.
  EXPECT_EQ(qzpi_socket_connect(socket, "127.0.0.1", listener.port()), -1003);
  EXPECT_GT(qzpi_socket_select(socket, 0, 5000), 0);
  EXPECT_EQ(qzpi_socket_setBlockingMode(socket, 1), 0);
  const int peer = listener.accept();
  EXPECT_EQ(qzpi_socket_send(socket, "hello", 5), 5);
  char received[8] = {};
  // TCP may deliver the five bytes in pieces, so the call waits until they have all arrived.
  EXPECT_EQ(::recv(peer, received, 5, MSG_WAITALL), 5);
  ::close(peer);
  // The peer has closed its end, which receive reports as 0 and not as an error.
  EXPECT_EQ(qzpi_socket_recv(socket, received, sizeof received), 0);
  EXPECT_EQ(qzpi_socket_shutdown(socket), 0);
  EXPECT_EQ(qzpi_socket_close(socket), 0);
  // Closing ends the connection but keeps the handle, so a second close can be answered with
  // -1001. The handle itself goes with the delete.
  EXPECT_EQ(qzpi_socket_close(socket), -1001);
  EXPECT_EQ(qzpi_socket_delete(socket), 0);
}

TEST(qzpiTest, ErrorTextBelongsToTheCallingThread) {
  const char* mine = qzpi_get_error_text(ECONNREFUSED);
  // The text is copied before the other thread asks for a different error. If both threads shared
  // one buffer, the text behind the pointer would change and no longer match the copy.
  const std::string expected = mine;
  std::thread other([] { qzpi_get_error_text(ENOENT); });
  other.join();
  EXPECT_EQ(std::string(mine), expected);
  EXPECT_EQ(expected, std::strerror(ECONNREFUSED));
}

TEST(qzpiTest, TlsCreatesNothingAndTransfersNothing) {
  char buffer[4];
  // The TLS functions create no objects, and reads and writes report 0 bytes, even with a buffer
  // at hand.
  EXPECT_EQ(qzpi_SSL_CTX_new(), nullptr);
  EXPECT_EQ(qzpi_SSL_new(nullptr), nullptr);
  EXPECT_EQ(qzpi_SSL_get_peer_certificate(nullptr), nullptr);
  EXPECT_EQ(qzpi_SSL_read(nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(qzpi_SSL_write(nullptr, buffer, sizeof buffer), 0);
}

// The configuration is read with a data folder of the test's own, so no file is written
// outside it.
class qzpiConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { qztest::useDataFolder(data_.path()); }
  qztest::TempDir data_;
};

TEST_F(qzpiConfigTest, ByNameCopiesCutValuesAndReportsTheLength) {
  // The port is "50010", which needs 6 bytes with its terminator. The reported length is the
  // smaller of that and the buffer size: size 4 gives "500" and 4, size 8 gives the whole value
  // and 6. Names are case-sensitive, and an unknown one leaves both buffer and length alone.
  struct Case {
    const char* name;
    int size;
    int result;
    const char* buffer;
    int length;
  } cases[] = {
      {"QZ_ENGINE_PORT", 4, 0, "500", 4},       {"QZ_ENGINE_PORT", 8, 0, "50010", 6},
      {"QZ_ENGINE_PORT", 6, 0, "50010", 6},     {"QZ_ENGINE_PORT", 1, 0, "", 1},
      {"QZ_SERVER_LESS", 8, -1, "untouch", -7}, {"qz_engine_port", 8, -1, "untouch", -7},
  };
  for (const Case& c : cases) {
    // The text fills the buffer exactly, so an unwanted write shows up as a difference.
    char buffer[8] = "untouch";
    int length = -7;
    EXPECT_EQ(qzpi_config_get_value_by_name(c.name, buffer, c.size, &length), c.result) << c.name << " " << c.size;
    EXPECT_STREQ(buffer, c.buffer) << c.name << " " << c.size;
    EXPECT_EQ(length, c.length) << c.name << " " << c.size;
  }
}

TEST_F(qzpiConfigTest, ByIndexFailsWhenTheValueDoesNotFitAndStillSetsTheSize) {
  // Unlike the lookup by name, this one does not cut. "1.3" needs 4 bytes, so size 3 fails and
  // leaves the buffer alone, but the size becomes 4 and tells the caller what to provide. In the
  // last three rows the call fails and the size stays at 8.
  struct Case {
    int key;
    int size;
    int result;
    const char* buffer;
    int sizeAfter;
  } cases[] = {
      {QZ_CONFIG_KEY_APP_VERSION, 8, 0, "1.3", 4},
      {QZ_CONFIG_KEY_APP_VERSION, 4, 0, "1.3", 4},
      {QZ_CONFIG_KEY_APP_VERSION, 3, -1, "untouch", 4},
      {QZ_CONFIG_KEY_APP_TYPE, 8, -1, "untouch", 11},
      {QZ_CONFIG_KEY_SERVICE_ID, 8, -1, "untouch", 8},
      {21, 8, -1, "untouch", 8},
      {37, 8, -1, "untouch", 8},
  };
  for (const Case& c : cases) {
    char buffer[8] = "untouch";
    int size = c.size;
    EXPECT_EQ(qzpi_config_get_value(c.key, buffer, &size), c.result) << c.key << " " << c.size;
    EXPECT_STREQ(buffer, c.buffer) << c.key << " " << c.size;
    EXPECT_EQ(size, c.sizeAfter) << c.key << " " << c.size;
  }
}

TEST_F(qzpiConfigTest, DecoderCapabilityLeavesFieldsWithoutKeysUnchanged) {
  // Each field gets its own value, so the checks can tell which ones were replaced. Frame rate and
  // resolution come from the configuration, while 11 and 15 survive; a caller therefore has to set
  // those two fields before the call.
  QZPI_VideoDecodeCapability capability{11, 12, 13, 14, 15};
  ASSERT_EQ(qzpi_video_get_decode_capability(&capability), 0);
  EXPECT_EQ(capability.maxBitrate, 11);
  EXPECT_EQ(capability.maxFrameRate, 30);
  EXPECT_EQ(capability.maxResolutionX, 1280);
  EXPECT_EQ(capability.maxResolutionY, 720);
  EXPECT_EQ(capability.delayTime, 15);
  EXPECT_EQ(qzpi_video_get_decode_capability(nullptr), -2);
}
