// Small statistics over signed 64-bit samples. Pure functions; any thread.
#pragma once

#include <cstdint>

// The sample standard deviation of `count` values (divided by count - 1) with their mean in
// `*mean`; 0 (and no mean) when count is below 2 or the values are missing.
double cm_statistic_getStandardDeviation(const int64_t* values, uint32_t count, double* mean);
