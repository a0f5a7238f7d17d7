/*
 * Takes the mean in one pass and the squared distances in a second: 2, 4, 6 give mean 4, squares
 * 8, and the root of 8 / 2 is 2.
 */
#include "client_common/cm_statistic.h"

#include <cmath>

double cm_statistic_getStandardDeviation(const int64_t* values, uint32_t count, double* mean) {
  if (!values || count < 2) return 0.0;
  int64_t sum = 0;
  for (uint32_t i = 0; i < count; ++i) sum += values[i];
  const double average = static_cast<double>(sum) / count;
  double squares = 0.0;
  for (uint32_t i = 0; i < count; ++i) {
    const double difference = static_cast<double>(values[i]) - average;
    squares += difference * difference;
  }
  if (mean) *mean = average;
  return std::sqrt(squares / (count - 1));
}
