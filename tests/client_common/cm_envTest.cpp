/*
 * Checks the store of engine records: two slots keyed by cast id, an active id that points at one
 * of them, and the connection, decoder and judgement-time settings kept beside them. Tests add a
 * record, make it active, and then read it through accessors that take a cast id or use the active
 * one. Initialising comes first, and an accessor for the active engine works only between
 * activation and deletion of that record. The last test runs these calls from several threads at
 * once.
 */
#include "client_common/cm_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_result.h"
#include "client_common/qzccm_client.h"

namespace {

// 32 characters, the longest id the store keeps whole; with its closing zero it fills an id buffer
// of 33 bytes.
const std::string kId32 = "0123456789abcdef0123456789ABCDEF";

// An output buffer with a guard byte after its capacity, to catch a write one byte too far.
class Guarded {
 public:
  // All bytes start as '#', the guard included, so a changed last byte reveals a write past the
  // capacity. text() depends on a closing zero having been written, because the fill itself holds
  // none.
  explicit Guarded(size_t capacity) : bytes_(capacity + 1, '#'), capacity_(capacity) {}
  char* data() { return bytes_.data(); }
  std::string text() const { return std::string(bytes_.data()); }
  bool guardIntact() const { return bytes_[capacity_] == '#'; }

 private:
  std::vector<char> bytes_;
  size_t capacity_;
};

// Derives the connect id from the cast id, so "b" gets "conn-b" and a test can tell which record
// it has read.
int addEngine(const std::string& castId, const char* qztp = "qztp/1.1", const char* ext = "1.0") {
  return cm_env_addEngineInfo(1, castId.c_str(), ("conn-" + castId).c_str(), "10.0.0.1", qztp, ext);
}

// One call's result against the code it should give.
struct ResultCase {
  const char* name;
  int result;
  int expected;
};

class cm_envTest : public ::testing::Test {
 protected:
  // The tests count on an empty store after this, for example when they expect the first record in
  // slot 0.
  void SetUp() override { ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK); }
};

}  // namespace

TEST_F(cm_envTest, ThirdEngineRecordFailsAndLeavesBoth) {
  ASSERT_EQ(addEngine("a"), CM_RESULT_OK);
  ASSERT_EQ(addEngine("b"), CM_RESULT_OK);
  EXPECT_EQ(addEngine("c"), CM_RESULT_FAILURE);
  // The find call returns the slot index, 0 or 1, and -1 when there is no such record.
  EXPECT_EQ(cm_env_findEngineInfo("a"), 0);
  EXPECT_EQ(cm_env_findEngineInfo("b"), 1);
  EXPECT_EQ(cm_env_findEngineInfo("c"), -1);
  Guarded connectId(CM_ENV_ID_SIZE);
  // Null output pointers are allowed and skip that field. Reading "conn-b" shows that the failed
  // third add did not overwrite the second slot.
  ASSERT_EQ(cm_env_getEngineInfo("b", nullptr, connectId.data(), nullptr), CM_RESULT_OK);
  EXPECT_EQ(connectId.text(), "conn-b");
}

TEST_F(cm_envTest, FreedSlotIsTakenByTheNextRecord) {
  ASSERT_EQ(addEngine("a"), CM_RESULT_OK);
  ASSERT_EQ(addEngine("b"), CM_RESULT_OK);
  ASSERT_EQ(cm_env_deleteEngineInfo("a"), CM_RESULT_OK);
  EXPECT_EQ(cm_env_deleteEngineInfo("a"), CM_RESULT_NOTHING);
  ASSERT_EQ(addEngine("c"), CM_RESULT_OK);
  // The new record takes the freed slot 0 while "b" stays at 1: deleting does not move the other
  // record, so an index stays good as long as its record exists.
  EXPECT_EQ(cm_env_findEngineInfo("c"), 0);
  EXPECT_EQ(cm_env_findEngineInfo("b"), 1);
}

TEST_F(cm_envTest, AddingACastIdAgainRefreshesItsRecord) {
  ASSERT_EQ(addEngine("a"), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setPlayDelayTime("a", 150), CM_RESULT_OK);
  // Adding "a" again replaces its cast type and address in place and uses no second slot. The play
  // delay of 150 set before is kept, as the last check of this test shows.
  ASSERT_EQ(cm_env_addEngineInfo(9, "a", "other", "10.0.0.9", nullptr, nullptr), CM_RESULT_OK);
  EXPECT_EQ(addEngine("b"), CM_RESULT_OK) << "the second slot is still free";
  uint8_t castType = 0;
  Guarded address(CM_ENV_ADDRESS_SIZE);
  ASSERT_EQ(cm_env_getEngineInfo("a", &castType, nullptr, address.data()), CM_RESULT_OK);
  EXPECT_EQ(castType, 9);
  EXPECT_EQ(address.text(), "10.0.0.9");
  ASSERT_EQ(cm_env_setActiveEngine("a"), CM_RESULT_OK);
  uint64_t delay = 0;
  ASSERT_EQ(cm_env_getActivePlayDelayTime(&delay), CM_RESULT_OK);
  EXPECT_EQ(delay, 150u);
}

TEST_F(cm_envTest, ARecordIsTakenOnceWithItsCommunicator) {
  ASSERT_EQ(addEngine("a"), CM_RESULT_OK);
  ASSERT_EQ(addEngine("b"), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setActiveEngine("a"), CM_RESULT_OK);
  int opaque = 0;  // the store never looks into a communicator
  auto* communicator = reinterpret_cast<CM_EngineCommunicatorInfo*>(&opaque);
  ASSERT_EQ(cm_env_setEngineCommunicatorInfo("a", communicator), CM_RESULT_OK);
  CM_EngineCommunicatorInfo* taken = nullptr;
  // Taking removes the record and hands over its communicator in one step, so of two callers only
  // the first can get the pointer.
  ASSERT_EQ(cm_env_takeEngineInfo("a", &taken), CM_RESULT_OK);
  EXPECT_EQ(taken, communicator);
  EXPECT_EQ(cm_env_takeEngineInfo("a", &taken), CM_RESULT_NOTHING);
  // The failed take also clears the output, so the caller is not left with the pointer from the
  // first one.
  EXPECT_EQ(taken, nullptr);
  EXPECT_EQ(cm_env_getActiveEngineInfo(nullptr, nullptr, nullptr), CM_RESULT_NOTHING) << "the active id went with it";
  Guarded castId(CM_ENV_ID_SIZE);
  ASSERT_EQ(cm_env_getAnyEngineCastId(castId.data()), CM_RESULT_OK);
  EXPECT_EQ(castId.text(), "b");
  ASSERT_EQ(cm_env_takeEngineInfo("b", &taken), CM_RESULT_OK);
  // "b" never had a communicator: the take succeeds and gives null, so success alone does not
  // promise a usable pointer.
  EXPECT_EQ(taken, nullptr);
  EXPECT_EQ(cm_env_getAnyEngineCastId(castId.data()), CM_RESULT_NOTHING);
}

TEST_F(cm_envTest, DeletingTheActiveRecordMakesEveryActiveAccessorFail) {
  ASSERT_EQ(addEngine("a"), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setActiveEngine("a"), CM_RESULT_OK);
  ASSERT_EQ(cm_env_getActiveEngineInfo(nullptr, nullptr, nullptr), CM_RESULT_OK);
  ASSERT_EQ(cm_env_deleteEngineInfo("a"), CM_RESULT_OK);
  // A new record with the same CastID is not active until it is made so.
  ASSERT_EQ(addEngine("a"), CM_RESULT_OK);

  uint64_t u64 = 0;
  int64_t i64 = 0;
  double coefficient = 0;
  uint8_t deviceId = 0;
  CM_EngineCommunicatorInfo* communicator = nullptr;
  // The calls run in row order while the table is built; the loop below only compares. A missing
  // active engine has no single code: the info, version and upload device getters give NOTHING and
  // the other rows FAILURE, so a caller should not test for just one of them.
  const ResultCase cases[] = {
      {"getActiveEngineInfo", cm_env_getActiveEngineInfo(nullptr, nullptr, nullptr), CM_RESULT_NOTHING},
      {"getActiveEngineVersion", getActiveEngineVersion(nullptr, nullptr), CM_RESULT_NOTHING},
      {"getActivePlayDelayTime", cm_env_getActivePlayDelayTime(&u64), CM_RESULT_FAILURE},
      {"getActiveEngineCommunicatorInfo", cm_env_getActiveEngineCommunicatorInfo(&communicator), CM_RESULT_FAILURE},
      {"getActiveTimeDifference", cm_env_getActiveTimeDifference(&u64, &i64, &coefficient), CM_RESULT_FAILURE},
      {"setActiveVideoUploadInfo", cm_env_setActiveVideoUploadInfo(1, 5, nullptr), CM_RESULT_FAILURE},
      {"getVideoUploadInfo", cm_env_getVideoUploadInfo(1, nullptr, nullptr), CM_RESULT_FAILURE},
      {"removeActiveVideoUploadInfo", cm_env_removeActiveVideoUploadInfo(1), CM_RESULT_FAILURE},
      {"getActiveVideoUploadInfo", cm_env_getActiveVideoUploadInfo(&deviceId), CM_RESULT_NOTHING},
  };
  for (const ResultCase& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;

  // Activating the new record makes the version call succeed, so the failures above came from the
  // missing active id and not from the record.
  ASSERT_EQ(cm_env_setActiveEngine("a"), CM_RESULT_OK);
  EXPECT_EQ(getActiveEngineVersion(nullptr, nullptr), CM_RESULT_OK);
}

TEST_F(cm_envTest, FullLengthIdsRoundTripWholeIntoThirtyThreeBytes) {
  ASSERT_EQ(cm_env_addEngineInfo(9, kId32.c_str(), kId32.c_str(), "10.0.0.2", nullptr, nullptr), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setActiveEngine(kId32.c_str()), CM_RESULT_OK);
  Guarded castId(CM_ENV_ID_SIZE);
  Guarded connectId(CM_ENV_ID_SIZE);
  uint8_t castType = 0;
  ASSERT_EQ(cm_env_getActiveEngineInfo(&castType, castId.data(), connectId.data()), CM_RESULT_OK);
  EXPECT_EQ(castType, 9);
  EXPECT_EQ(castId.text(), kId32);
  EXPECT_EQ(connectId.text(), kId32);
  // The closing zero of a 32-character id goes into the last byte of the buffer, and the guard
  // behind it must be untouched.
  EXPECT_TRUE(castId.guardIntact());
  EXPECT_TRUE(connectId.guardIntact());

  // The requested cast id is stored apart from the engine records but has the same length limit.
  ASSERT_EQ(cm_env_setRequestedCastId(kId32.c_str()), CM_RESULT_OK);
  Guarded requested(CM_ENV_ID_SIZE);
  ASSERT_EQ(cm_env_getRequestedCastId(requested.data()), CM_RESULT_OK);
  EXPECT_EQ(requested.text(), kId32);
  EXPECT_TRUE(requested.guardIntact());
}

TEST_F(cm_envTest, LongTextsAreCutToTheirFields) {
  std::string longId = kId32 + "XYZ";
  std::string longAddress(300, 'h');
  ASSERT_EQ(cm_env_addEngineInfo(1, longId.c_str(), longId.c_str(), longAddress.c_str(), "qztp/1.1.22222", "1.2.3.4.5"),
            CM_RESULT_OK);
  // The 35-character id was cut to 32 when stored, but a lookup compares the text as given. The
  // long form therefore finds nothing, and callers must look up with the shortened one.
  EXPECT_EQ(cm_env_findEngineInfo(longId.c_str()), -1);
  ASSERT_EQ(cm_env_findEngineInfo(kId32.c_str()), 0);
  ASSERT_EQ(cm_env_setActiveEngine(kId32.c_str()), CM_RESULT_OK);

  Guarded address(CM_ENV_ADDRESS_SIZE);
  ASSERT_EQ(cm_env_getEngineInfo(kId32.c_str(), nullptr, nullptr, address.data()), CM_RESULT_OK);
  // Of 300 characters 256 are kept, with the closing zero behind them.
  EXPECT_EQ(address.text(), std::string(256, 'h'));
  EXPECT_TRUE(address.guardIntact());

  Guarded qztp(CM_ENV_QZTP_VERSION_SIZE);
  Guarded ext(CM_ENV_EXTCMD_VERSION_SIZE);
  ASSERT_EQ(getActiveEngineVersion(qztp.data(), ext.data()), CM_RESULT_OK);
  // "qztp/1.1.22222" is cut after 11 characters and "1.2.3.4.5" after 6, even where that leaves a
  // trailing dot.
  EXPECT_EQ(qztp.text(), "qztp/1.1.22");
  EXPECT_EQ(ext.text(), "1.2.3.");
  EXPECT_TRUE(qztp.guardIntact());
  EXPECT_TRUE(ext.guardIntact());
}

TEST_F(cm_envTest, AbsentVersionsStayEmpty) {
  ASSERT_EQ(cm_env_addEngineInfo(1, "a", "k", "h", nullptr, nullptr), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setActiveEngine("a"), CM_RESULT_OK);
  // The buffers start as "x" to show that an absent version is written out as an empty string and
  // does not leave the old text standing.
  char qztp[CM_ENV_QZTP_VERSION_SIZE] = "x";
  char ext[CM_ENV_EXTCMD_VERSION_SIZE] = "x";
  ASSERT_EQ(getActiveEngineVersion(qztp, ext), CM_RESULT_OK);
  EXPECT_STREQ(qztp, "");
  EXPECT_STREQ(ext, "");
}

TEST_F(cm_envTest, MissingArgumentsGiveMinusTwoAndUnknownCastIdsTheirCode) {
  uint32_t u32 = 0;
  CM_EnvVideoEncodeProperty video{};
  CM_EnvAudioEncodeProperty audio{};
  CM_EngineCommunicatorInfo* communicator = nullptr;
  // The store is empty here, so "zz" is unknown in each row. Rows that have both a missing pointer
  // and an unknown id expect INVALID_ARGUMENT, so the pointers are checked before the lookup. Two
  // things break the pattern: finding a null cast id gives FAILURE, the same -1 as not found, and
  // deleting an unknown id or asking for its communicator gives NOTHING where the other lookups
  // give FAILURE.
  const ResultCase cases[] = {
      {"add without CastID", cm_env_addEngineInfo(1, nullptr, "k", "h", nullptr, nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"add without ConnectID", cm_env_addEngineInfo(1, "a", nullptr, "h", nullptr, nullptr),
       CM_RESULT_INVALID_ARGUMENT},
      {"add without address", cm_env_addEngineInfo(1, "a", "k", nullptr, nullptr, nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"find without CastID", cm_env_findEngineInfo(nullptr), CM_RESULT_FAILURE},
      {"delete without CastID", cm_env_deleteEngineInfo(nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"delete unknown", cm_env_deleteEngineInfo("zz"), CM_RESULT_NOTHING},
      {"activate without CastID", cm_env_setActiveEngine(nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"activate unknown", cm_env_setActiveEngine("zz"), CM_RESULT_FAILURE},
      {"get info unknown", cm_env_getEngineInfo("zz", nullptr, nullptr, nullptr), CM_RESULT_FAILURE},
      {"set cast type unknown", cm_env_setCastType("zz", 1), CM_RESULT_FAILURE},
      {"set play delay without CastID", cm_env_setPlayDelayTime(nullptr, 1), CM_RESULT_INVALID_ARGUMENT},
      {"get play delay without out", cm_env_getActivePlayDelayTime(nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"get stream status without out", cm_env_getStreamStatus("zz", nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"get stream status unknown", cm_env_getStreamStatus("zz", &u32), CM_RESULT_FAILURE},
      {"set video property without one", cm_env_setVideoEncodeProperty("zz", nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"get video property unknown", cm_env_getVideoEncodeProperty("zz", &video), CM_RESULT_FAILURE},
      {"get audio property unknown", cm_env_getAudioEncodeProperty("zz", &audio), CM_RESULT_FAILURE},
      {"set communicator unknown", cm_env_setEngineCommunicatorInfo("zz", nullptr), CM_RESULT_FAILURE},
      {"get communicator unknown", cm_env_getEngineCommunicatorInfo("zz", &communicator), CM_RESULT_NOTHING},
      {"get communicator without out", cm_env_getEngineCommunicatorInfo("zz", nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"active communicator without out", cm_env_getActiveEngineCommunicatorInfo(nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"time difference unknown", cm_env_setTimeDifference("zz", 1, 2, 1.0), CM_RESULT_FAILURE},
      {"upload device without out", cm_env_getActiveVideoUploadInfo(nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"connection info without answer", cm_env_setConnectionInfo(nullptr, nullptr), CM_RESULT_INVALID_ARGUMENT},
      {"requested id without out", cm_env_getRequestedCastId(nullptr), CM_RESULT_INVALID_ARGUMENT},
  };
  for (const ResultCase& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST_F(cm_envTest, RecordFieldsAreKeptPerCastId) {
  ASSERT_EQ(addEngine("a"), CM_RESULT_OK);
  ASSERT_EQ(addEngine("b"), CM_RESULT_OK);
  // The second record is made active, so an accessor that wrongly used the first slot would return
  // the untouched values of "a".
  ASSERT_EQ(cm_env_setActiveEngine("b"), CM_RESULT_OK);
  CM_EnvVideoEncodeProperty video{1920, 1080, 30, 4000000};
  CM_EnvAudioEncodeProperty audio{2, 48000, 128000, 16};
  // Serves only as a recognisable address that the store must hand back; nothing here reads
  // through it.
  auto* communicator = reinterpret_cast<CM_EngineCommunicatorInfo*>(&video);
  ASSERT_EQ(cm_env_setCastType("b", 9), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setPlayDelayTime("b", 350), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setStreamStatus("b", 0x11), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setVideoEncodeProperty("b", &video), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setAudioEncodeProperty("b", &audio), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setEngineCommunicatorInfo("b", communicator), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setTimeDifference("b", 1000, -25, 1.5), CM_RESULT_OK);

  uint8_t castType = 0;
  uint64_t delay = 0, reference = 0;
  int64_t offset = 0;
  double coefficient = 0;
  uint32_t status = 0;
  CM_EnvVideoEncodeProperty videoOut{};
  CM_EnvAudioEncodeProperty audioOut{};
  CM_EngineCommunicatorInfo* communicatorOut = nullptr;
  ASSERT_EQ(cm_env_getActiveEngineInfo(&castType, nullptr, nullptr), CM_RESULT_OK);
  EXPECT_EQ(castType, 9);
  ASSERT_EQ(cm_env_getActivePlayDelayTime(&delay), CM_RESULT_OK);
  EXPECT_EQ(delay, 350u);
  ASSERT_EQ(cm_env_getStreamStatus("b", &status), CM_RESULT_OK);
  EXPECT_EQ(status, 0x11u);
  ASSERT_EQ(cm_env_getStreamStatus("a", &status), CM_RESULT_OK);
  // "a" still has stream status 0 after "b" was given 0x11, so the fields are kept per record.
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(cm_env_getVideoEncodeProperty("b", &videoOut), CM_RESULT_OK);
  EXPECT_EQ(videoOut.height, 1080);
  EXPECT_EQ(videoOut.bitRate, 4000000u);
  ASSERT_EQ(cm_env_getAudioEncodeProperty("b", &audioOut), CM_RESULT_OK);
  EXPECT_EQ(audioOut.samplingRate, 48000u);
  ASSERT_EQ(cm_env_getActiveEngineCommunicatorInfo(&communicatorOut), CM_RESULT_OK);
  EXPECT_EQ(communicatorOut, communicator);
  ASSERT_EQ(cm_env_getEngineCommunicatorInfo("a", &communicatorOut), CM_RESULT_OK);
  // A known record without a communicator gives success and null, unlike an unknown cast id, which
  // gives CM_RESULT_NOTHING.
  EXPECT_EQ(communicatorOut, nullptr);
  ASSERT_EQ(cm_env_getActiveTimeDifference(&reference, &offset, &coefficient), CM_RESULT_OK);
  EXPECT_EQ(reference, 1000u);
  EXPECT_EQ(offset, -25);
  EXPECT_EQ(coefficient, 1.5);
}

TEST_F(cm_envTest, UploadSlotsAreNeverInUse) {
  ASSERT_EQ(addEngine("a"), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setActiveEngine("a"), CM_RESULT_OK);
  uint8_t deviceId = 0;
  // With an active engine the upload calls change from FAILURE to NOTHING. Even setting an upload
  // reports NOTHING and leaves no device to be found by the calls after it.
  EXPECT_EQ(cm_env_setActiveVideoUploadInfo(1, 5, nullptr), CM_RESULT_NOTHING);
  EXPECT_EQ(cm_env_getVideoUploadInfo(1, nullptr, nullptr), CM_RESULT_NOTHING);
  EXPECT_EQ(cm_env_removeActiveVideoUploadInfo(1), CM_RESULT_NOTHING);
  EXPECT_EQ(cm_env_getActiveVideoUploadInfo(&deviceId), CM_RESULT_NOTHING);
}

TEST_F(cm_envTest, ConnectionInfoIsStoredWithItsEngineRecord) {
  // All seven values differ, so a getter that mixed up two fields would be caught: the time-sync
  // count must come back as 8 and its span as 30.
  CM_EnvConnectionInfo info{60, 50, 70, 65, 10, 8, 30};
  CM_EnvEngineIdentity answer{};
  answer.castType = 2;
  std::strcpy(answer.castId, "cast");
  std::strcpy(answer.connectId, "conn");
  std::strcpy(answer.engineAddress, "10.0.0.9");
  std::strcpy(answer.qztpVersion, "qztp/1.1");
  // One call stores the timing values and also adds an engine record from the answer, which is why
  // "cast" is found in slot 0 below without a separate add.
  ASSERT_EQ(cm_env_setConnectionInfo(&info, &answer), CM_RESULT_OK);
  CM_EnvConnectionInfo stored{};
  ASSERT_EQ(cm_env_getConnectionInfo(&stored), CM_RESULT_OK);
  EXPECT_EQ(stored.downSessionContinueTime, 60);
  EXPECT_EQ(stored.upRequestSpan, 65);
  uint16_t count = 0, span = 0;
  ASSERT_EQ(cm_env_getTimeSyncInfo(&count, &span), CM_RESULT_OK);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(span, 30);
  EXPECT_EQ(cm_env_findEngineInfo("cast"), 0);

  // With both slots taken the record is left out and the call still succeeds.
  ASSERT_EQ(addEngine("other"), CM_RESULT_OK);
  std::strcpy(answer.castId, "third");
  // Success covers the timing values only. A caller that needs the engine record has to look it
  // up, as the next line does.
  EXPECT_EQ(cm_env_setConnectionInfo(&info, &answer), CM_RESULT_OK);
  EXPECT_EQ(cm_env_findEngineInfo("third"), -1);
}

TEST_F(cm_envTest, RequestedCastIdIsACopyOrNothing) {
  char castId[CM_ENV_ID_SIZE] = {};
  EXPECT_EQ(cm_env_getRequestedCastId(castId), CM_RESULT_NOTHING);
  char requested[] = "wanted";
  ASSERT_EQ(cm_env_setRequestedCastId(requested), CM_RESULT_OK);
  // Changing the caller's array after the call must not show in the store, which proves that the
  // text was copied.
  requested[0] = 'X';
  ASSERT_EQ(cm_env_getRequestedCastId(castId), CM_RESULT_OK);
  EXPECT_STREQ(castId, "wanted");
  // Null clears the stored id, and a later read gives NOTHING as it did before the first set.
  ASSERT_EQ(cm_env_setRequestedCastId(nullptr), CM_RESULT_OK);
  EXPECT_EQ(cm_env_getRequestedCastId(castId), CM_RESULT_NOTHING);
}

TEST_F(cm_envTest, DecoderCapabilitiesAndTheirTexts) {
  CM_EnvVideoDecoderCapability video{1280, 720, 30, 8000000, 100};
  ASSERT_EQ(cm_env_setVideoDecoderCapability(&video), CM_RESULT_OK);
  const CM_EnvVideoDecoderCapability* stored = nullptr;
  // The getter fills in a pointer to a capability record, so the caller provides no storage of its
  // own.
  ASSERT_EQ(cm_env_getVideoDecoderCapability(&stored), CM_RESULT_OK);
  EXPECT_EQ(stored->maxHeight, 720);
  EXPECT_EQ(stored->decoderDelay, 100u);
  // Room for 4 digits, or 9 for the bit rate, plus the closing zero. The largest values that fit
  // are thus 9999 and 999999999, which is what 65535 and 4000000000 become below.
  char width[5], height[5], bitRate[10], frameRate[5];
  ASSERT_EQ(cm_env_getVideoDecoderCapabilityText(width, height, bitRate, frameRate), CM_RESULT_OK);
  EXPECT_STREQ(width, "1280");
  EXPECT_STREQ(height, "720");
  EXPECT_STREQ(bitRate, "8000000");
  EXPECT_STREQ(frameRate, "30");

  // Values wider than their texts are held at the largest that fits, never cut to other digits.
  CM_EnvVideoDecoderCapability wide{65535, 10000, 100000, 4000000000u, 0};
  ASSERT_EQ(cm_env_setVideoDecoderCapability(&wide), CM_RESULT_OK);
  ASSERT_EQ(cm_env_getVideoDecoderCapabilityText(width, height, bitRate, frameRate), CM_RESULT_OK);
  EXPECT_STREQ(width, "9999");
  EXPECT_STREQ(height, "9999");
  EXPECT_STREQ(bitRate, "999999999");
  EXPECT_STREQ(frameRate, "9999");

  CM_EnvAudioDecoderCapability audio{2, 44100, 96000, 16, 40};
  ASSERT_EQ(cm_env_setAudioDecoderCapability(&audio), CM_RESULT_OK);
  const CM_EnvAudioDecoderCapability* audioStored = nullptr;
  ASSERT_EQ(cm_env_getAudioDecoderCapability(&audioStored), CM_RESULT_OK);
  EXPECT_EQ(audioStored->decoderDelay, 40u);
}

// Holds only while nothing has set the key in this process; the tests that do set it are in a
// separate suite further down.
TEST_F(cm_envTest, ErrorJudgementTimeDefaultsToTenSeconds) { EXPECT_EQ(cm_env_getErrorJudgementTime(), 10000u); }

// Uses no fixture because the value must be in the configuration before cm_env_initialize reads
// it.
TEST(cm_envJudgementTimeTest, ConfiguredValueIsReadAtInitialisation) {
  qz_client::QZCCUClientConfig::getInstance()->setValue("QZ_NETWORK_ERR_JUDGEMENT_TIME", "5000");
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  EXPECT_EQ(cm_env_getErrorJudgementTime(), 5000u);
}

// An empty text is a failed number read, but it must lead to the default of 10000 and not to a
// judgement time of 0.
TEST(cm_envJudgementTimeTest, EmptyValueGivesTheDefault) {
  qz_client::QZCCUClientConfig::getInstance()->setValue("QZ_NETWORK_ERR_JUDGEMENT_TIME", "");
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  EXPECT_EQ(cm_env_getErrorJudgementTime(), 10000u);
}

TEST(cm_envConcurrencyTest, ConcurrentAddFindDeleteIsClean) {
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  constexpr int kRounds = 300;
  std::atomic<bool> stop{false};
  auto churn = [](const std::string& castId) {
    for (int i = 0; i < kRounds; ++i) {
      // Three names compete for two slots, so an add may find the store full; that round is then
      // skipped. After a successful add the record belongs to this thread, since no other one uses
      // its cast id.
      if (addEngine(castId) != CM_RESULT_OK) continue;
      cm_env_setActiveEngine(castId.c_str());
      cm_env_setPlayDelayTime(castId.c_str(), uint64_t(i));
      CM_EnvVideoEncodeProperty video{uint16_t(i), uint16_t(i), 30, 1};
      cm_env_setVideoEncodeProperty(castId.c_str(), &video);
      cm_env_deleteEngineInfo(castId.c_str());
    }
  };
  // The results are not checked, because a record may appear or vanish between two calls. The cast
  // id buffer may stay unwritten and is therefore not read.
  std::thread reader([&stop] {
    while (!stop) {
      char castId[CM_ENV_ID_SIZE];
      uint64_t delay = 0;
      cm_env_getActiveEngineInfo(nullptr, castId, nullptr);
      cm_env_getActivePlayDelayTime(&delay);
      cm_env_findEngineInfo("one");
      getActiveEngineVersion(nullptr, nullptr);
    }
  });
  std::thread one(churn, "one");
  std::thread two(churn, "two");
  std::thread three(churn, "three");
  one.join();
  two.join();
  three.join();
  // Set only after the three writers are done, so the reader overlaps their whole run. Joining it
  // before the final checks leaves this thread alone with the store.
  stop = true;
  reader.join();
  EXPECT_EQ(cm_env_findEngineInfo("one"), -1);
  EXPECT_EQ(cm_env_findEngineInfo("two"), -1);
  EXPECT_EQ(cm_env_findEngineInfo("three"), -1);
  // Each round that added a record also deleted it, and deleting the active record clears the
  // active id, so neither records nor an active engine may remain.
  EXPECT_EQ(cm_env_getActiveEngineInfo(nullptr, nullptr, nullptr), CM_RESULT_NOTHING);
}
