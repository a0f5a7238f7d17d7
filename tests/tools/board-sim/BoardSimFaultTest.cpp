/*
 * Switches on one engine misbehaviour at a time and checks what a client sees on its socket, then
 * does the same for outages that hit both engines while connections are open. The table test
 * builds a new simulator for each case, because a fault is part of the configuration given at
 * construction. Outages are set on a running simulator instead. In both, the recorded events are
 * checked as well as the bytes, so a connection that fails for some other reason does not pass as
 * the fault.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/tools/board-sim/TestPeer.h"
#include "tools/board-sim/BoardSim.h"

namespace boardsim {
namespace {

using simtest::Bytes;
using simtest::TestPeer;

const Bytes kResponseHeader = {'Q', 'Z', 'T', 'P', 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0};

// Each unit is an IDR and no state is kept, so a download can begin at any frame.
FrameSourceFn idrFrames() {
  return [](const FrameRequest&, AccessUnit& out) {
    out.idr = true;
    out.bytes = {0, 0, 0, 1, 0x65, 0x88};
    return true;
  };
}

// What the client would see on one connection of the given type.
struct Case {
  // Names the case in failure traces, and also picks out the one case that must record no fault.
  const char* name;
  // Applied to a fresh configuration before the simulator is built from it.
  std::function<void(BoardSimConfig&)> fault;
  uint8_t type;
  bool timeSync;  // normal connections: send a time-sync request (else an initial-parameter request)
  std::function<void(TestPeer&)> expect;
};

void openConnection(TestPeer& peer, const BoardSim& sim, uint8_t type, bool timeSync) {
  const BoardSimConfig& config = sim.config();
  ASSERT_TRUE(peer.connectTo(config.engineAddress, sim.enginePort()));
  // Only a normal connection has a body, the request and the terminate, 20 bytes in all. Downloads
  // and uploads announce 0.
  const uint32_t length = type == 0 ? 20 : 0;
  Bytes bytes = simtest::requestHeader(type, 1, 30, config.castId, config.sessionId, length);
  if (type == 0) bytes = simtest::concat({bytes, simtest::requestPayload(timeSync ? 1 : 3, 2), simtest::terminate()});
  ASSERT_TRUE(peer.sendBytes(bytes));
}

// Consumes the response header and one whole frame, so that `then` starts exactly at the next
// payload's head. Faults that strike after the first good frame depend on this alignment.
void expectFrameThen(TestPeer& peer, const std::function<void(TestPeer&)>& then) {
  ASSERT_EQ(peer.readExactly(16), kResponseHeader);
  const Bytes head = peer.readExactly(6);
  ASSERT_EQ(head.size(), 6u);
  ASSERT_EQ(head[0] << 8 | head[1], 0x0101);
  ASSERT_EQ(peer.readExactly(simtest::be32(head.data() + 2) - 6).size(), simtest::be32(head.data() + 2) - 6);
  then(peer);
}

TEST(BoardSimFaultTest, EachEngineFaultShowsOnTheWire) {
  const Case cases[] = {
      {"refuse download", [](BoardSimConfig& c) { c.engineFaults.refuseType = kDownload; }, 1, false,
       [](TestPeer& peer) { EXPECT_TRUE(peer.readUntilClosed().empty()); }},
      {"withhold upload header", [](BoardSimConfig& c) { c.engineFaults.withholdResponseHeader = kUpload; }, 2, false,
       [](TestPeer& peer) { EXPECT_TRUE(peer.quietFor(400)); }},
      {"bad magic on normal", [](BoardSimConfig& c) { c.engineFaults.badMagic = kNormal; }, 0, false,
       [](TestPeer& peer) {
         const Bytes header = peer.readExactly(16);
         ASSERT_EQ(header.size(), 16u);
         // Only the magic's last letter differs; the header still has its full 16 bytes.
         EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "QZTX");
       }},
      {"withhold time-sync answer", [](BoardSimConfig& c) { c.engineFaults.withholdTimeSyncAnswer = true; }, 0, true,
       [](TestPeer& peer) {
         EXPECT_EQ(peer.readExactly(16), kResponseHeader);
         EXPECT_TRUE(peer.quietFor(400));
       }},
      {"initial parameters still answered", [](BoardSimConfig& c) { c.engineFaults.withholdTimeSyncAnswer = true; }, 0,
       false, [](TestPeer& peer) { EXPECT_EQ(peer.readExactly(16 + 52 + 8).size(), 76u); }},
      {"silent", [](BoardSimConfig& c) { c.engineFaults.silentAfterMs = 0; }, 1, false,
       [](TestPeer& peer) {
         EXPECT_EQ(peer.readExactly(16), kResponseHeader);
         // The response header still gets through with a delay of 0; it is the frames after it
         // that stay away.
         EXPECT_TRUE(peer.quietFor(400));
       }},
      {"oversized length", [](BoardSimConfig& c) { c.engineFaults.oversizedLength = true; }, 1, false,
       [](TestPeer& peer) {
         expectFrameThen(peer, [](TestPeer& p) {
           const Bytes head = p.readExactly(6);
           ASSERT_EQ(head.size(), 6u);
           // Only the head is read, since a body of nearly 4 GiB will not follow.
           EXPECT_EQ(simtest::be32(head.data() + 2), 0xFFFFFFF0u);
         });
       }},
      {"length 0", [](BoardSimConfig& c) { c.engineFaults.zeroLength = true; }, 1, false,
       [](TestPeer& peer) {
         expectFrameThen(peer, [](TestPeer& p) {
           const Bytes head = p.readExactly(6);
           ASSERT_EQ(head.size(), 6u);
           EXPECT_EQ(simtest::be32(head.data() + 2), 0u);
         });
       }},
      {"close mid-payload", [](BoardSimConfig& c) { c.engineFaults.closeMidPayload = true; }, 1, false,
       [](TestPeer& peer) {
         expectFrameThen(peer, [](TestPeer& p) {
           const Bytes rest = p.readUntilClosed();
           // Six bytes are needed before the length can be read. The payload is cut short if fewer
           // bytes arrived than that length, which counts the head too.
           ASSERT_GE(rest.size(), 6u);
           EXPECT_LT(rest.size(), simtest::be32(rest.data() + 2));
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardSimConfig config;
    config.runSeconds = 30;
    config.frameSource = idrFrames();
    c.fault(config);
    BoardSim sim(config);
    std::string error;
    ASSERT_TRUE(sim.start(error)) << error;
    TestPeer peer;
    openConnection(peer, sim, c.type, c.timeSync);
    c.expect(peer);
    // Turning one side into a std::string compares the text rather than two pointers. That case
    // withholds time-sync answers but asks for initial parameters, so its fault never comes into
    // play.
    const bool faultInPlay = c.name != std::string("initial parameters still answered");
    EXPECT_EQ(sim.countEvents("fault") > 0, faultInPlay);
  }
}

class EngineOutageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BoardSimConfig config;
    config.runSeconds = 60;
    config.frameSource = idrFrames();
    sim_ = std::make_unique<BoardSim>(config);
    std::string error;
    ASSERT_TRUE(sim_->start(error)) << error;
  }

  // A download connection that got its response header and a first frame.
  void openStreaming(TestPeer& peer) {
    ASSERT_NO_FATAL_FAILURE(openConnection(peer, *sim_, 1, false));
    // Waiting for a whole frame proves that the engine is already streaming when the outage
    // strikes.
    ASSERT_NO_FATAL_FAILURE(expectFrameThen(peer, [](TestPeer&) {}));
  }

  std::unique_ptr<BoardSim> sim_;
};

TEST_F(EngineOutageTest, DroppedConnectionsCloseAtOnceAndNewOnesAreServed) {
  TestPeer download;
  ASSERT_NO_FATAL_FAILURE(openStreaming(download));
  TestPeer upload;
  ASSERT_NO_FATAL_FAILURE(openConnection(upload, *sim_, 2, false));
  ASSERT_EQ(upload.readExactly(16), kResponseHeader);
  TestPeer halfHeader;  // the engine would wait 30 s for the rest of its header
  ASSERT_TRUE(halfHeader.connectTo(sim_->config().engineAddress, sim_->enginePort()));
  ASSERT_TRUE(halfHeader.sendBytes({'Q', 'Z', 'T', 'P'}));
  // A connect can succeed before the engine has accepted it. Waiting for three opens makes sure
  // that the outage finds all of them, the half-sent header included.
  ASSERT_TRUE(sim_->waitForEvents("open", 3));

  sim_->setEngineOutage(EngineOutage::kDropAll);
  EXPECT_TRUE(download.closedByPeer(2000));
  EXPECT_TRUE(upload.closedByPeer(2000));
  // Two seconds is far below the header wait, so a close within that time comes from the outage
  // and not from a timeout.
  EXPECT_TRUE(halfHeader.closedByPeer(2000));
  EXPECT_EQ(sim_->countEvents("outage"), 2u);  // both engines

  TestPeer next;
  // Works without lifting anything: dropping acts once on the connections present, unlike a
  // refusal, which stays in force.
  ASSERT_NO_FATAL_FAILURE(openStreaming(next));
}

TEST_F(EngineOutageTest, ARefusalClosesEveryNewConnectionAfterItsHeaderUntilLifted) {
  TestPeer download;
  ASSERT_NO_FATAL_FAILURE(openStreaming(download));
  sim_->setEngineOutage(EngineOutage::kRefuseAll);
  EXPECT_TRUE(download.closedByPeer(2000));

  // Taken after the first download's header was counted, so that only the three refused
  // connections add to it.
  const size_t headersBefore = sim_->countEvents("header");
  for (const uint8_t type : {0, 1, 2}) {
    SCOPED_TRACE(static_cast<int>(type));
    TestPeer refused;
    ASSERT_NO_FATAL_FAILURE(openConnection(refused, *sim_, type, true));
    // No response header arrives, yet the header count below grows by three: each request is read
    // before its connection is closed.
    EXPECT_TRUE(refused.readUntilClosed().empty());
    EXPECT_TRUE(refused.closedByPeer(100));
  }
  EXPECT_EQ(sim_->countEvents("header"), headersBefore + 3);
  EXPECT_EQ(sim_->countEvents("fault"), 3u);

  sim_->setEngineOutage(EngineOutage::kNone);
  TestPeer next;
  ASSERT_NO_FATAL_FAILURE(openStreaming(next));
  EXPECT_EQ(sim_->countEvents("outage-lifted"), 2u);  // both engines
}

}  // namespace
}  // namespace boardsim
