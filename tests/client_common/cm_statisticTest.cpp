#include "client_common/cm_statistic.h"

#include <gtest/gtest.h>

#include <vector>

TEST(cm_statisticTest, SampleStandardDeviationAndMean) {
  struct Case {
    std::vector<int64_t> values;
    double deviation;
    double mean;
  };
  const Case cases[] = {
      {{100, 101, 99, 100, 500}, 178.8868, 180.0},
      {{7, 7, 7}, 0.0, 7.0},
      {{-5, 5}, 7.0711, 0.0},
      {{1000000, 1000002}, 1.4142, 1000001.0},
  };
  for (const Case& c : cases) {
    double mean = -1.0;
    EXPECT_NEAR(cm_statistic_getStandardDeviation(c.values.data(), static_cast<uint32_t>(c.values.size()), &mean),
                c.deviation, 1e-4);
    EXPECT_DOUBLE_EQ(mean, c.mean);
  }
}

TEST(cm_statisticTest, FewerThanTwoValuesGiveZeroAndNoMean) {
  const int64_t one = 42;
  double mean = -1.0;
  EXPECT_EQ(cm_statistic_getStandardDeviation(&one, 1, &mean), 0.0);
  EXPECT_EQ(cm_statistic_getStandardDeviation(nullptr, 5, &mean), 0.0);
  EXPECT_EQ(mean, -1.0);
}
