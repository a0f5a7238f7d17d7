#include "client_common/cm_timesync.h"

#include <gtest/gtest.h>

#include "client_common/cm_env.h"
#include "client_common/cm_result.h"
#include "client_common/qzpi.h"

namespace {

constexpr char kCastId[] = "cast";

uint64_t clientNow() {
  uint64_t now = 0;
  qzpi_time(&now);
  return now;
}

TEST(cm_timesyncTest, WithoutAResultEngineTimeIsClientTime) {
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  EXPECT_EQ(cm_timesync_convertETimeToCTime(123456789), 123456789u);
  uint64_t before = clientNow();
  uint64_t engineNow = cm_timesync_getCurrentETime();
  EXPECT_GE(engineNow, before);
  EXPECT_LE(engineNow, clientNow());
}

TEST(cm_timesyncTest, ConversionUsesTheActiveEnginesTimeDifference) {
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  ASSERT_EQ(cm_env_addEngineInfo(1, kCastId, "c", "127.0.0.1", nullptr, nullptr), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setActiveEngine(kCastId), CM_RESULT_OK);
  struct Row {
    uint64_t reference;
    int64_t offset;
    double coefficient;
    uint64_t engineTime;
    uint64_t clientTime;
  } rows[] = {
      {1000, 500, 0.01, 2500, 1990},  // after the reference: the drift is taken off
      {1000, 500, 0.01, 1000, 505},   // before it: the drift is added
      {1000, 500, 0.0, 2500, 2000},   // no drift measured: the offset only
      {0, -300, 0.5, 2500, 2800},     // no reference time: the offset only
  };
  for (const Row& row : rows) {
    ASSERT_EQ(cm_env_setTimeDifference(kCastId, row.reference, row.offset, row.coefficient), CM_RESULT_OK);
    EXPECT_EQ(cm_timesync_convertETimeToCTime(row.engineTime), row.clientTime) << row.engineTime;
  }
  ASSERT_EQ(cm_env_setTimeDifference(kCastId, clientNow(), 5000, 0.0), CM_RESULT_OK);
  uint64_t engineNow = cm_timesync_getCurrentETime();
  EXPECT_GE(engineNow, clientNow() + 4000);
  EXPECT_LE(engineNow, clientNow() + 5000);
}

}  // namespace
