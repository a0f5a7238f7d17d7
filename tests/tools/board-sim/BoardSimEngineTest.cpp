/*
 * Runs the simulated engine in-process and plays its client over loopback sockets, checking the
 * bytes that come back and the events the simulator records. A connection opens with a request
 * header whose type is 0 for a normal exchange, 1 for a download or 2 for an upload, and a 16-byte
 * response header comes before any payload. Tests fill in the shared configuration first, then
 * start the simulator, then connect. Since the simulator works alongside the test, its records are
 * waited for rather than read straight after a send.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "tests/support/TestSupport.h"
#include "tests/tools/board-sim/TestPeer.h"
#include "tools/board-sim/BoardSim.h"

namespace boardsim {
namespace {

using simtest::Bytes;
using simtest::TestPeer;

// The magic, then a big-endian length of 16 that counts the header itself, then eight zero bytes.
const Bytes kResponseHeader = {'Q', 'Z', 'T', 'P', 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0};

uint64_t monotonicMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Three small access units: an IDR and two P pictures.
FrameSourceFn threeFrames() {
  // The counter is held by shared pointer so that copies of the returned function advance one
  // sequence, and so that the lambda can change it without being mutable.
  auto index = std::make_shared<int>(0);
  return [index](const FrameRequest& request, AccessUnit& out) {
    // Restarting at 0 makes the very next unit an IDR. Without a request the pattern is IDR, P, P,
    // IDR, by the index modulo 3.
    if (request.idrRequired) *index = 0;
    out.idr = *index % 3 == 0;
    out.bytes = {0, 0, 0, 1, static_cast<uint8_t>(out.idr ? 0x65 : 0x41), static_cast<uint8_t>(*index)};
    ++*index;
    return true;
  };
}

struct PayloadRead {
  uint16_t type = 0;
  Bytes bytes;
};

class BoardSimEngineTest : public ::testing::Test {
 protected:
  // Changes a test makes to the configuration belong before this call, because the simulator is
  // built from it here.
  void startSim() {
    config_.runSeconds = 60;
    sim_ = std::make_unique<BoardSim>(config_);
    std::string error;
    ASSERT_TRUE(sim_->start(error)) << error;
  }

  // Opens a connection of `type` with a well-formed header (and nothing else).
  void open(TestPeer& peer, uint8_t type, uint32_t requestId, const std::string& address = "127.0.0.2",
            const std::string& castId = "", uint16_t lifeTime = 30) {
    // An empty cast id stands for the configured one, so a test passes an id only to address
    // another cast. The response header is left unread for the caller.
    ASSERT_TRUE(peer.connectTo(address, sim_->enginePort()));
    ASSERT_TRUE(peer.sendBytes(simtest::requestHeader(type, requestId, lifeTime,
                                                      castId.empty() ? config_.castId : castId, config_.sessionId, 0)));
  }

  // Opens a connection of `type` and reads its response header.
  void openAnswered(TestPeer& peer, uint8_t type, uint32_t requestId) {
    // A fatal assertion only leaves the function it is in, so this wrapper is what stops the
    // helper when the open fails.
    ASSERT_NO_FATAL_FAILURE(open(peer, type, requestId));
    ASSERT_EQ(peer.readExactly(16), kResponseHeader);
  }

  // Reads the six-byte head, a 16-bit type and a 32-bit big-endian length, then the remainder. The
  // length counts the head: 35 means 29 more bytes. With a length of 6 or less, or of 1 MiB and
  // above, just the head is returned; an empty read gives type 0 and no bytes.
  static PayloadRead readPayload(TestPeer& peer, int timeoutMs = 3000) {
    PayloadRead read;
    read.bytes = peer.readExactly(6, timeoutMs);
    if (read.bytes.empty()) return read;
    read.type = static_cast<uint16_t>(read.bytes[0] << 8 | read.bytes[1]);
    const uint32_t length = simtest::be32(read.bytes.data() + 2);
    if (length > 6 && length < (1u << 20)) {
      const Bytes rest = peer.readExactly(length - 6, timeoutMs);
      read.bytes.insert(read.bytes.end(), rest.begin(), rest.end());
    }
    return read;
  }

  // Reads payloads until one of `type` arrives; its bytes, or empty.
  static Bytes readUntilType(TestPeer& peer, uint16_t type, int limit = 200) {
    // Payloads of other types are dropped, which lets a caller look past video frames. The limit
    // keeps a steady stream from holding the loop forever.
    for (int i = 0; i < limit; ++i) {
      PayloadRead read = readPayload(peer);
      if (read.bytes.empty()) return {};
      if (read.type == type) return read.bytes;
    }
    return {};
  }

  // Sends header, request and terminate in one go, and expects a 16-byte response header, the
  // answer and an 8-byte terminate back. The connect check is non-fatal because a fatal assertion
  // cannot be used in a function that returns a value.
  Bytes normalExchange(uint8_t pst, uint32_t payloadId, uint32_t headerId, size_t answerSize) {
    TestPeer peer;
    EXPECT_TRUE(peer.connectTo("127.0.0.2", sim_->enginePort()));
    peer.sendBytes(simtest::concat({simtest::requestHeader(0, headerId, 0, config_.castId, config_.sessionId, 20),
                                    simtest::requestPayload(pst, payloadId), simtest::terminate()}));
    return peer.readExactly(16 + answerSize + 8);
  }

  BoardSimConfig config_;
  std::unique_ptr<BoardSim> sim_;
};

TEST_F(BoardSimEngineTest, GoldenRequestHeadersGetResponseHeaders) {
  startSim();
  for (uint8_t type : {1, 2}) {
    TestPeer peer;
    open(peer, type, 10 + type);
    EXPECT_EQ(peer.readExactly(16), kResponseHeader) << int(type);
  }
  // The answer can reach the client before the header shows up in the records. Each peer was
  // answered before the next one opened, so the records are in order of type.
  ASSERT_TRUE(qztest::waitUntil([&] { return sim_->headers().size() == 2; }));
  const auto headers = sim_->headers();
  EXPECT_EQ(headers[0].header.type, 1);
  EXPECT_EQ(headers[0].header.requestId, 11u);
  EXPECT_EQ(headers[0].header.socketLifeTime, 30);
  EXPECT_EQ(headers[1].header.castId, config_.castId);
  EXPECT_EQ(headers[1].header.connectId, config_.sessionId);
  EXPECT_EQ(sim_->countEvents("header-mismatch"), 0u);
}

TEST_F(BoardSimEngineTest, TimeSyncIsAnsweredOnTheEngineClock) {
  config_.engineClockOffsetMs = 1000000;
  startSim();
  // The same clock is read on both sides of the exchange and shifted by the configured offset, so
  // the engine's two stamps must satisfy before <= t2 <= t3 <= after.
  const uint64_t before = monotonicMs() + 1000000;
  const Bytes answer = normalExchange(1, 7, 8, 32);
  const uint64_t after = monotonicMs() + 1000000;
  ASSERT_EQ(answer.size(), 56u);
  EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 16), kResponseHeader);
  EXPECT_EQ(answer[16] << 8 | answer[17], 0x0302);
  EXPECT_EQ(simtest::be32(answer.data() + 22), 7u);
  // Offsets count from the start of the response header: the payload begins at 16, so its stamps
  // at 16 and 24 lie at 32 and 40.
  const uint64_t t2 = simtest::be64(answer.data() + 32);
  const uint64_t t3 = simtest::be64(answer.data() + 40);
  EXPECT_GE(t2, before);
  EXPECT_LE(t2, t3);
  EXPECT_LE(t3, after);
  EXPECT_EQ(Bytes(answer.end() - 8, answer.end()), simtest::terminate());
  EXPECT_EQ(sim_->countEvents("time-sync-request"), 1u);
}

// The engine time of a time-sync answer, less the monotonic clock at the answer's arrival.
int64_t engineClockLead(const Bytes& answer) {
  // Taken before any decoding, so that the lead includes as little of the test's own time as
  // possible. An answer of the wrong size gives INT64_MIN.
  const uint64_t received = monotonicMs();
  if (answer.size() != 56u) return INT64_MIN;
  return static_cast<int64_t>(simtest::be64(answer.data() + 40)) - static_cast<int64_t>(received);
}

TEST_F(BoardSimEngineTest, TheEngineClockStepsOnceItsFirstDownloadIsUpLongEnough) {
  config_.engineFaults.clockStepAfterMs = 300;
  config_.engineFaults.clockStepMs = 400;
  startSim();
  // Measured before any download exists, so the step cannot have happened yet. Comparing two leads
  // cancels the clocks' fixed difference: a lead of L should become about L + 400, with 20 ms
  // allowed for transit.
  const int64_t before = engineClockLead(normalExchange(1, 7, 8, 32));
  TestPeer download;
  ASSERT_NO_FATAL_FAILURE(openAnswered(download, 1, 1));
  ASSERT_TRUE(sim_->waitForEvents("clock-step", 1, std::chrono::milliseconds(5000)));
  const int64_t after = engineClockLead(normalExchange(1, 9, 10, 32));
  EXPECT_NEAR(after - before, 400, 20);
}

TEST_F(BoardSimEngineTest, AFullAcceptQueueLeavesNewConnectsHanging) {
  config_.engineFaults.fullAcceptQueueAfterMs = 0;
  startSim();
  TestPeer upload;
  // Both connections have to be up before the queue fills, since a connect made after that event
  // is expected to hang.
  ASSERT_NO_FATAL_FAILURE(openAnswered(upload, 2, 1));
  TestPeer download;
  ASSERT_NO_FATAL_FAILURE(openAnswered(download, 1, 2));
  ASSERT_TRUE(sim_->waitForEvents("accept-queue-full", 1, std::chrono::milliseconds(5000)));
  const auto start = std::chrono::steady_clock::now();
  TestPeer late;
  EXPECT_FALSE(late.connectTo("127.0.0.2", sim_->enginePort()));
  // A refused loopback connect fails almost at once, so a failure after at least 2.5 s shows that
  // the attempt got no reply.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500)) << "refused, not hanging";
  // The connections it has are still served.
  EXPECT_TRUE(upload.sendBytes(simtest::extensionCommand("still served")));
  ASSERT_TRUE(qztest::waitUntil([&] { return sim_->commands().size() == 1; }));
}

TEST_F(BoardSimEngineTest, InitialParametersCarryTheConfiguredCast) {
  config_.castType = 9;
  config_.streamFlags = 1;
  config_.playDelayMs = 250;
  config_.video = {1000000, 15, 640, 360};
  startSim();
  const Bytes answer = normalExchange(3, 4, 5, 52);
  ASSERT_EQ(answer.size(), 76u);
  // Skips the response header, so the offsets below are relative to the payload. The video values
  // start at 28, with the 15 at 44 and the 640 at 48.
  const uint8_t* payload = answer.data() + 16;
  EXPECT_EQ(payload[0] << 8 | payload[1], 0x0304);
  EXPECT_EQ(simtest::be32(payload + 6), 4u);
  EXPECT_EQ(payload[12] << 8 | payload[13], 9);
  EXPECT_EQ(simtest::be64(payload + 16), 250u);
  EXPECT_EQ(simtest::be32(payload + 28 + 16), 15u);
  EXPECT_EQ(payload[28 + 20] << 8 | payload[28 + 21], 640);
}

TEST_F(BoardSimEngineTest, TwoNormalConnectionsAreServedAtOnce) {
  startSim();
  TestPeer first;
  TestPeer second;
  ASSERT_TRUE(first.connectTo("127.0.0.2", sim_->enginePort()));
  ASSERT_TRUE(second.connectTo("127.0.0.2", sim_->enginePort()));
  const Bytes header = simtest::requestHeader(0, 1, 0, config_.castId, config_.sessionId, 20);
  // Only the header goes out, which leaves this connection waiting for its request. An engine that
  // served one connection at a time would never get to the second.
  first.sendBytes(header);
  second.sendBytes(simtest::concat({simtest::requestHeader(0, 3, 0, config_.castId, config_.sessionId, 20),
                                    simtest::requestPayload(3, 4), simtest::terminate()}));
  EXPECT_EQ(second.readExactly(16 + 52 + 8).size(), 76u);
  first.sendBytes(simtest::concat({simtest::requestPayload(1, 2), simtest::terminate()}));
  EXPECT_EQ(first.readExactly(16 + 32 + 8).size(), 56u);
}

TEST_F(BoardSimEngineTest, UploadCommandsAreReassembledByLength) {
  std::vector<std::string> seen;
  // The callback may run on a simulator thread while the test reads the list.
  std::mutex seenLock;
  config_.onExtensionCommand = [&](const std::string& text) {
    std::lock_guard<std::mutex> lock(seenLock);
    seen.push_back(text);
  };
  startSim();
  TestPeer peer;
  open(peer, 2, 1);
  ASSERT_EQ(peer.readExactly(16), kResponseHeader);
  // The Content-Length inside the text says 2 although thousands of spaces follow, so the text
  // comes back whole only if the payload's own length marks its end.
  const std::string longText = "Content-Length: 2\r\nContent-Type: application/json\r\n\r\n{}" + std::string(3000, ' ');
  const Bytes command = simtest::extensionCommand(longText);
  for (size_t at = 0; at < command.size(); at += 1000) {
    peer.sendBytes(Bytes(command.begin() + at, command.begin() + std::min(at + 1000, command.size())));
    // The pauses make it likely that the slices arrive in separate reads, so that the command has
    // to be put together from several.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The opposite case: three payloads in one send, which have to be split apart. The disconnect
  // comes last, so once it is recorded both commands before it have been handled.
  peer.sendBytes(simtest::concat({simtest::extensionCommand("a"), simtest::extensionCommand("b"),
                                  simtest::disconnectPayload(config_.castId, config_.sessionId)}));
  ASSERT_TRUE(sim_->waitForEvents("disconnect", 1));
  const auto commands = sim_->commands();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].text, longText);
  EXPECT_EQ(commands[1].text, "a");
  EXPECT_EQ(commands[2].text, "b");
  std::lock_guard<std::mutex> lock(seenLock);
  EXPECT_EQ(seen.size(), 3u);
  const auto events = sim_->events();
  const auto disconnect =
      std::find_if(events.begin(), events.end(), [](const SimEvent& e) { return e.kind == "disconnect"; });
  EXPECT_EQ(disconnect->detail, "cast=" + config_.castId + " connect=" + config_.sessionId);
}

TEST_F(BoardSimEngineTest, CommandsReachTheClientOnTheDownload) {
  startSim();
  EXPECT_FALSE(sim_->sendExtensionCommand("none yet"));
  TestPeer peer;
  open(peer, 1, 1);
  ASSERT_EQ(peer.readExactly(16), kResponseHeader);
  // Retried because the download may not be ready for commands the moment its response header
  // arrives. The loop stops at the first success, so the command is sent once.
  ASSERT_TRUE(qztest::waitUntil([&] { return sim_->sendExtensionCommand("{\"x\":1}"); }));
  const Bytes payload = readUntilType(peer, 0x0902);
  ASSERT_EQ(payload.size(), 28u + 7u);
  EXPECT_EQ(std::string(payload.begin() + 28, payload.end()), "{\"x\":1}");
}

TEST_F(BoardSimEngineTest, FramesStartWithAnIdrStampedInThePast) {
  config_.frameSource = threeFrames();
  config_.engineFaults.framesLateByMs = 500;
  startSim();
  TestPeer peer;
  open(peer, 1, 1);
  ASSERT_EQ(peer.readExactly(16), kResponseHeader);
  uint32_t lastSequence = 0;
  for (int i = 0; i < 4; ++i) {
    const PayloadRead frame = readPayload(peer);
    ASSERT_EQ(frame.type, 0x0101);
    const uint64_t encode = simtest::be64(frame.bytes.data() + 6);
    const uint64_t send = simtest::be64(frame.bytes.data() + 14);
    EXPECT_EQ(send - encode, 505u);
    // Byte 29 is 1 for an IDR and 2 for a P picture; the source repeats every three units, so
    // frames 0 and 3 are IDRs.
    EXPECT_EQ(frame.bytes[29], i % 3 == 0 ? 1 : 2) << i;
    const uint32_t sequence = simtest::be32(frame.bytes.data() + 30);
    EXPECT_GT(sequence, lastSequence);
    lastSequence = sequence;
    // The data length leaves out the 36 bytes in front of the data.
    EXPECT_EQ(simtest::be32(frame.bytes.data() + 24), frame.bytes.size() - 36);
  }
  // Each frame's send is recorded with its sequence number and a monotonic time in microseconds.
  ASSERT_TRUE(sim_->waitForEvents("frame-sent", 4));
  long long lastMicros = 0;
  uint32_t recorded = 0;
  for (const boardsim::SimEvent& event : sim_->events()) {
    // Frames keep going out while the test reads events, so those after the last one received are
    // skipped. Up to there the numbers must run 1, 2, 3 without a gap.
    if (event.kind != "frame-sent" || recorded == lastSequence) continue;
    long long sequence = 0, micros = 0;
    ASSERT_EQ(std::sscanf(event.detail.c_str(), "seq=%lld mono_us=%lld", &sequence, &micros), 2) << event.detail;
    EXPECT_EQ(sequence, ++recorded);
    EXPECT_GE(micros, lastMicros);
    lastMicros = micros;
  }
  EXPECT_EQ(recorded, lastSequence);
}

TEST_F(BoardSimEngineTest, DownloadRotationEndsTheOldSocketOnceTheNextIsUpAndItsLifeIsOver) {
  config_.frameSource = threeFrames();
  startSim();
  TestPeer oldSocket;
  // Taken before connecting, so the time measured below cannot come out shorter than the socket's
  // two-second life.
  const auto opened = std::chrono::steady_clock::now();
  open(oldSocket, 1, 1, "127.0.0.2", "", 2);
  ASSERT_EQ(oldSocket.readExactly(16), kResponseHeader);
  ASSERT_EQ(readPayload(oldSocket).type, 0x0101);
  TestPeer nextSocket;
  open(nextSocket, 1, 2);
  ASSERT_EQ(nextSocket.readExactly(16), kResponseHeader);
  EXPECT_TRUE(nextSocket.quietFor(200)) << "nothing on the next socket before the switch";
  // Reads on through the frames still arriving on the old socket until its terminate, which is
  // type 0xFFFF.
  EXPECT_FALSE(readUntilType(oldSocket, 0xFFFF).empty());
  EXPECT_GE(std::chrono::steady_clock::now() - opened, std::chrono::seconds(2));
  oldSocket.close();
  const PayloadRead first = readPayload(nextSocket);
  ASSERT_EQ(first.type, 0x0101);
  // The old socket may have stopped anywhere in the three-unit pattern, so an IDR here means the
  // source was asked to restart.
  EXPECT_EQ(first.bytes[29], 1) << "an IDR first on every download connection";
  EXPECT_EQ(sim_->countEvents("download-terminate"), 1u);
}

TEST_F(BoardSimEngineTest, DownloadWithoutANextSocketIsNeverEnded) {
  config_.frameSource = threeFrames();
  startSim();
  TestPeer peer;
  // A life of 0 is over at once, so only the lack of a successor keeps this socket going for the
  // ten frames.
  open(peer, 1, 1, "127.0.0.2", "", 0);
  ASSERT_EQ(peer.readExactly(16), kResponseHeader);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(readPayload(peer).type, 0x0101);
  EXPECT_EQ(sim_->countEvents("download-terminate"), 0u);
}

TEST_F(BoardSimEngineTest, UploadRotationAnswersTheNextSocketAndAcceptsTheTerminate) {
  startSim();
  TestPeer oldSocket;
  ASSERT_NO_FATAL_FAILURE(openAnswered(oldSocket, 2, 1));
  TestPeer nextSocket;
  ASSERT_NO_FATAL_FAILURE(openAnswered(nextSocket, 2, 2));
  // Sent once the next socket has been answered, so there is an upload to carry commands at every
  // moment of the change.
  oldSocket.sendBytes(simtest::terminate());
  ASSERT_TRUE(sim_->waitForEvents("upload-terminate", 1));
  oldSocket.close();
  nextSocket.sendBytes(simtest::extensionCommand("after"));
  ASSERT_TRUE(qztest::waitUntil([&] { return sim_->commands().size() == 1; }));
  EXPECT_EQ(sim_->commands()[0].text, "after");
}

TEST_F(BoardSimEngineTest, CastEndArrivesAfterItsTime) {
  config_.engineFaults.castEndAfterMs = 200;
  startSim();
  TestPeer peer;
  open(peer, 1, 1);
  ASSERT_EQ(peer.readExactly(16), kResponseHeader);
  const Bytes end = readUntilType(peer, 0x0103);
  ASSERT_EQ(end.size(), 40u);
  // The id fills the payload from byte 8 to the end, 40 - 8 = 32 characters.
  EXPECT_EQ(std::string(end.begin() + 8, end.end()), config_.castId);
}

TEST_F(BoardSimEngineTest, CastSwitchNamesTheSecondEngineThatServesTheNewCast) {
  config_.engineFaults.castSwitchAfterMs = 200;
  startSim();
  TestPeer peer;
  open(peer, 1, 1);
  ASSERT_EQ(peer.readExactly(16), kResponseHeader);
  const Bytes change = readUntilType(peer, 0x0105);
  ASSERT_EQ(change.size(), 298u);
  // The address field runs from byte 10 to 266 and is compared as a C string, so only the part
  // before the first zero byte counts.
  EXPECT_STREQ(reinterpret_cast<const char*>(change.data() + 10), "127.0.0.3/engine");
  EXPECT_EQ(std::string(change.begin() + 266, change.end()), config_.switchCastId);
  TestPeer next;
  open(next, 1, 2, "127.0.0.3", config_.switchCastId);
  EXPECT_EQ(next.readExactly(16), kResponseHeader);
  ASSERT_TRUE(qztest::waitUntil([&] { return sim_->headers().size() == 2; }));
  EXPECT_EQ(sim_->headers()[1].role, "switch-engine");
  // The new connection names the switch cast, so a count of zero shows that the second engine
  // checks against that id and not the first cast's.
  EXPECT_EQ(sim_->countEvents("header-mismatch"), 0u);
}

TEST_F(BoardSimEngineTest, WaitingCastShowsNoVideoUntilItSwitchesToALiveCast) {
  config_.castType = 9;
  config_.switchCastType = 1;
  config_.frameSource = threeFrames();
  startSim();
  TestPeer waiting;
  open(waiting, 1, 1);
  ASSERT_EQ(waiting.readExactly(16), kResponseHeader);
  // The source could deliver frames straight away, so the silence comes from the cast's type.
  EXPECT_TRUE(waiting.quietFor(300)) << "no frames while waiting";
  ASSERT_TRUE(sim_->switchCast());
  const PayloadRead change = readPayload(waiting);
  ASSERT_EQ(change.type, 0x0105);
  EXPECT_EQ(change.bytes[8] << 8 | change.bytes[9], 1);
  TestPeer normal;
  // The second engine listens on the same port at another loopback address, and is asked for its
  // parameters before any video is requested.
  ASSERT_TRUE(normal.connectTo("127.0.0.3", sim_->enginePort()));
  normal.sendBytes(simtest::concat({simtest::requestHeader(0, 2, 0, config_.switchCastId, config_.sessionId, 20),
                                    simtest::requestPayload(3, 3), simtest::terminate()}));
  const Bytes answer = normal.readExactly(16 + 52 + 8);
  ASSERT_EQ(answer.size(), 76u);
  EXPECT_EQ(answer[16 + 12] << 8 | answer[16 + 13], 1) << "the new cast is live";
  TestPeer live;
  open(live, 1, 4, "127.0.0.3", config_.switchCastId);
  ASSERT_EQ(live.readExactly(16), kResponseHeader);
  EXPECT_EQ(readPayload(live).type, 0x0101);
}

TEST_F(BoardSimEngineTest, HeaderWithOtherIdsIsReported) {
  startSim();
  TestPeer peer;
  open(peer, 2, 1, "127.0.0.2", "someothercast");
  // Foreign ids do not end the connection: the header is answered as usual and the mismatch is
  // only recorded.
  EXPECT_EQ(peer.readExactly(16), kResponseHeader);
  EXPECT_TRUE(sim_->waitForEvents("header-mismatch", 1));
}

TEST_F(BoardSimEngineTest, MalformedClientBytesAreReportedAndServingGoesOn) {
  startSim();
  const Bytes good = simtest::requestHeader(2, 1, 30, config_.castId, config_.sessionId, 0);
  Bytes badMagic = good;
  badMagic[0] = 'X';
  Bytes badType = good;
  badType[18] = 7;
  // The third entry is shorter than a full header, and the fourth is a download header that
  // announces 12 bytes of body where this client's other downloads announce 0.
  const Bytes bad[] = {badMagic, badType, Bytes(40, 0xAB),
                       simtest::requestHeader(1, 1, 30, config_.castId, config_.sessionId, 12)};
  for (const Bytes& bytes : bad) {
    TestPeer peer;
    ASSERT_TRUE(peer.connectTo("127.0.0.2", sim_->enginePort()));
    peer.sendBytes(bytes);
    // A short header leaves the engine waiting for more, so the client has to close. A full one
    // can be judged at once, and there the engine closes.
    if (bytes.size() < 92)
      peer.close();
    else
      EXPECT_TRUE(peer.closedByPeer());
  }
  ASSERT_TRUE(sim_->waitForEvents("malformed", 4));
  TestPeer peer;
  open(peer, 2, 2);
  EXPECT_EQ(peer.readExactly(16), kResponseHeader);
  // The length has to cover the six-byte head, so 0 is impossible. This comes after a good header,
  // so it tests the payload reader rather than the header check.
  peer.sendBytes({9, 1, 0, 0, 0, 0});  // a payload of length 0
  EXPECT_TRUE(peer.closedByPeer());
  EXPECT_TRUE(sim_->waitForEvents("malformed", 5));
}

}  // namespace
}  // namespace boardsim
