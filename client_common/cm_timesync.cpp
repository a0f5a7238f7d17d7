#include "client_common/cm_timesync.h"

#include "client_common/cm_env.h"
#include "client_common/cm_result.h"
#include "client_common/qzpi.h"

namespace {

struct TimeDifference {
  uint64_t referenceCTime = 0;
  int64_t offset = 0;
  double coefficient = 0.0;
};

TimeDifference activeTimeDifference() {
  TimeDifference difference;
  if (cm_env_getActiveTimeDifference(&difference.referenceCTime, &difference.offset, &difference.coefficient) !=
      CM_RESULT_OK) {
    return TimeDifference{};
  }
  return difference;
}

int64_t drift(uint64_t span, double coefficient) {
  return static_cast<int64_t>(static_cast<double>(span) * coefficient);
}

}  // namespace

uint64_t cm_timesync_getCurrentETime(void) {
  uint64_t now = 0;
  qzpi_time(&now);
  TimeDifference d = activeTimeDifference();
  return now + static_cast<uint64_t>(d.offset) + static_cast<uint64_t>(drift(now - d.referenceCTime, d.coefficient));
}

uint64_t cm_timesync_convertETimeToCTime(uint64_t engineTime) {
  TimeDifference d = activeTimeDifference();
  uint64_t x = engineTime - static_cast<uint64_t>(d.offset);
  if (d.referenceCTime == 0 || d.coefficient == 0.0) return x;
  if (x >= d.referenceCTime) return x - static_cast<uint64_t>(drift(x - d.referenceCTime, d.coefficient));
  return x + static_cast<uint64_t>(drift(d.referenceCTime - x, d.coefficient));
}
