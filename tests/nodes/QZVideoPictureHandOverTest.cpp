/*
 * Plays encoded flat-colour streams into the hand-over from one thread while the test thread takes
 * pictures out, and checks that what is taken is whole and newer than the last. A Script numbers
 * the encoded units and records the size and colour expected under each number; a Feeder sends
 * them at a fixed pace, and a Taker looks each picture up by its sequence number. Script and
 * hand-over are shared by reference, so the tests create them before the Feeder, whose destructor
 * joins the thread.
 */
#include "nodes/QZVideoPictureHandOver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "tests/nodes/TestStreams.h"
#include "tests/support/TestSupport.h"

using cocos2d::QZVideoPictureHandOver;
using namespace std::chrono_literals;

namespace {

struct Frame {
  std::vector<uint8_t> bytes;
  int32_t sequenceNo;
};

struct Expected {
  int width, height;
  qztest::FlatColour colour;
};

// The frames of the streams in order, numbered from 1, and what each picture must look like.
struct Script {
  std::vector<Frame> frames;
  std::map<int32_t, Expected> pictures;

  // A failed assertion in here leaves only this helper, not the test that called it.
  void addStream(const qztest::TestStream& stream, int firstNumber) {
    ASSERT_FALSE(stream.units.empty());
    for (size_t n = 0; n < stream.units.size(); ++n) {
      // Taken before the push, so the number is the frame's index plus one: after a first stream
      // of 30 units, the second starts at 31.
      const int32_t sequenceNo = next();
      frames.push_back({stream.units[n], sequenceNo});
      pictures[sequenceNo] = {stream.width, stream.height, qztest::flatColour(firstNumber + static_cast<int>(n))};
    }
  }
  // These units use up numbers but get no entry in `pictures`, so a picture handed out under one
  // of them fails the lookup in Taker::check.
  void addUnitsWithoutPicture(const qztest::TestStream& stream) {
    for (std::vector<uint8_t>& unit : qztest::unitsWithoutPicture(stream)) frames.push_back({unit, next()});
  }
  int32_t next() const { return static_cast<int32_t>(frames.size()) + 1; }
};

// The player thread: feeds the script's frames one every `interval`; with `loop`, again and
// again (numbering on) until stopped.
class Feeder {
 public:
  Feeder(QZVideoPictureHandOver& handOver, const Script& script, std::chrono::microseconds interval, bool loop = false)
      : thread_([this, &handOver, &script, interval, loop] { feed(handOver, script, interval, loop); }) {}
  ~Feeder() { stop(); }

  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool waitUntilFed(int count) const {
    // Also ends when the feeder is done, so true proves `count` frames only if the script is long
    // enough or loops.
    return qztest::waitUntil([&] { return fed_.load() >= count || done_.load(); }, 30000ms);
  }
  bool done() const { return done_.load(); }
  int fed() const { return fed_.load(); }

 private:
  void feed(QZVideoPictureHandOver& handOver, const Script& script, std::chrono::microseconds interval, bool loop) {
    auto due = std::chrono::steady_clock::now();
    int32_t sequenceNo = 0;
    do {
      for (const Frame& frame : script.frames) {
        if (stop_) break;
        std::this_thread::sleep_until(due);
        // Counted on from the previous due time, not from now, so the feeder catches up after a
        // slow receive() and the pace does not drift.
        due += interval;
        handOver.receive(frame.bytes.data(), static_cast<int>(frame.bytes.size()),
                         loop ? ++sequenceNo : frame.sequenceNo);
        // Raised after receive() returns, so a count of 15 means fifteen finished calls.
        ++fed_;
      }
    } while (loop && !stop_);
    done_ = true;
  }

  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<int> fed_{0};
  // Declared last: the flags and the counter must exist before the thread starts using them.
  std::thread thread_;
};

// The main thread's side: every picture it is handed must be the whole picture its sequence
// number stands for, and newer than the one before.
class Taker {
 public:
  explicit Taker(const Script& script) : script_(script) {}

  bool take(QZVideoPictureHandOver& handOver) {
    return handOver.takeFresh([this](const QZVideoPictureHandOver::Picture& picture) { check(picture); });
  }
  // Takes until the feeder is done, as a render loop would.
  void takeWhileFeeding(QZVideoPictureHandOver& handOver, const Feeder& feeder) {
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (!feeder.done() && std::chrono::steady_clock::now() < limit) {
      take(handOver);
      std::this_thread::sleep_for(3ms);
    }
  }
  int taken() const { return taken_; }

 private:
  void check(const QZVideoPictureHandOver::Picture& picture) {
    ++taken_;
    EXPECT_GT(picture.sequenceNo, lastSequenceNo_);
    lastSequenceNo_ = picture.sequenceNo;
    // Maps a looping feeder's running number back to the script: with 20 frames, 20 stays 20, 21
    // becomes 1 and 40 becomes 20.
    const int32_t looped = (picture.sequenceNo - 1) % static_cast<int32_t>(script_.frames.size()) + 1;
    auto expected = script_.pictures.find(looped);
    ASSERT_NE(expected, script_.pictures.end()) << "no picture has number " << picture.sequenceNo;
    EXPECT_TRUE(qztest::isWholeFlatPicture(picture.planes, expected->second.width, expected->second.height,
                                           expected->second.colour))
        << "picture " << picture.sequenceNo;
  }

  const Script& script_;
  int32_t lastSequenceNo_ = 0;
  int taken_ = 0;
};

constexpr auto kSixtyPerSecond = std::chrono::microseconds(16667);

TEST(QZVideoPictureHandOverTest, FramesAtSixtyPerSecondAreTakenWholeAndFresh) {
  Script script;
  script.addStream(qztest::encodeFlatStream(160, 96, 60, 0), 0);
  QZVideoPictureHandOver handOver;
  ASSERT_TRUE(handOver.initialize());
  Taker taker(script);

  Feeder feeder(handOver, script, kSixtyPerSecond);
  taker.takeWhileFeeding(handOver, feeder);
  feeder.stop();
  // The feeder can finish after the loop's last take; a picture left over then would make the
  // "handed over once" check below fail.
  taker.take(handOver);

  // Decoded pictures are counted whether taken or not, so this is exact, while polling may miss
  // some and taken() is only checked to be above zero.
  EXPECT_EQ(handOver.getPictureCount(), 60);
  EXPECT_GT(taker.taken(), 0);
  EXPECT_FALSE(taker.take(handOver)) << "a picture is handed over once";
}

TEST(QZVideoPictureHandOverTest, AHandOverInitialisedWhileFramesArriveStartsAtTheNextIdr) {
  Script script;
  script.addStream(qztest::encodeFlatStream(160, 96, 60, 0, 10), 0);
  QZVideoPictureHandOver handOver;
  Taker taker(script);

  Feeder feeder(handOver, script, kSixtyPerSecond);
  ASSERT_TRUE(feeder.waitUntilFed(15));
  EXPECT_EQ(handOver.getPictureCount(), 0);
  EXPECT_FALSE(taker.take(handOver));
  ASSERT_TRUE(handOver.initialize());
  taker.takeWhileFeeding(handOver, feeder);
  feeder.stop();
  taker.take(handOver);

  EXPECT_GT(handOver.getPictureCount(), 0);
  EXPECT_GT(taker.taken(), 0);
}

TEST(QZVideoPictureHandOverTest, AResolutionChangeAndUnitsWithoutPictureHandOverNoStalePlanes) {
  Script script;
  const qztest::TestStream large = qztest::encodeFlatStream(320, 192, 30, 0);
  const qztest::TestStream small = qztest::encodeFlatStream(160, 96, 30, 30);
  script.addStream(large, 0);
  script.addStream(small, 30);
  script.addUnitsWithoutPicture(large);
  QZVideoPictureHandOver handOver;
  ASSERT_TRUE(handOver.initialize());
  Taker taker(script);

  Feeder feeder(handOver, script, 2ms);
  taker.takeWhileFeeding(handOver, feeder);
  feeder.stop();
  EXPECT_EQ(handOver.getPictureCount(), 60);

  // A picture not taken yet stops being handed out once a decode gives none.
  const std::vector<uint8_t>& idr = small.units[0];
  const std::vector<uint8_t> noPicture = qztest::unitsWithoutPicture(small).at(0);
  auto receive = [&](const std::vector<uint8_t>& unit, int32_t sequenceNo) {
    handOver.receive(unit.data(), static_cast<int>(unit.size()), sequenceNo);
  };
  // The feeder's thread has been joined, so receive() now runs on this thread alone. These numbers
  // are not the script's, hence plain callbacks instead of the Taker.
  receive(idr, 1000);
  EXPECT_TRUE(handOver.takeFresh([](const QZVideoPictureHandOver::Picture&) {}));
  receive(idr, 1001);
  // Picture 1001 is decoded and counted but not yet taken when this unit withdraws it: takeFresh()
  // gives false, though the count has gone from 60 to 62.
  receive(noPicture, 1002);
  EXPECT_FALSE(handOver.takeFresh([](const QZVideoPictureHandOver::Picture&) {}));
  EXPECT_EQ(handOver.getPictureCount(), 62);
}

TEST(QZVideoPictureHandOverTest, ClosedWhileFramesArriveItDecodesNothingMore) {
  Script script;
  script.addStream(qztest::encodeFlatStream(160, 96, 20, 0, 10), 0);
  QZVideoPictureHandOver handOver;
  ASSERT_TRUE(handOver.initialize());
  Taker taker(script);

  // Twenty frames at 1 ms would run out almost at once; looping keeps them arriving before and
  // after the close.
  Feeder feeder(handOver, script, 1ms, true);
  ASSERT_TRUE(qztest::waitUntil([&] { return handOver.getPictureCount() >= 5; }, 30000ms));
  taker.take(handOver);
  handOver.close();
  const int64_t pictures = handOver.getPictureCount();
  // Read after close(): at most one of the next ten counted calls can already be under way, so at
  // least nine start on a closed hand-over.
  const int fedAtClose = feeder.fed();
  ASSERT_TRUE(feeder.waitUntilFed(fedAtClose + 10));
  feeder.stop();

  EXPECT_EQ(handOver.getPictureCount(), pictures);
  EXPECT_FALSE(taker.take(handOver));
}

}  // namespace
