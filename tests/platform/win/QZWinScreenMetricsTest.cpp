/*
 * Checks that the design tables pick their minimum window height, 450 or 600, from the screen size
 * that an installed QZWinScreenMetrics reports.
 */
#include "platform/win/QZWinScreenMetrics.h"

#include <gtest/gtest.h>

#include "Classes/Common/QZUIDesignParam.h"
#include "FakeWindowQueries.h"

namespace {

// Each case runs in its own process: the design tables look at the screen once.
void expectLayoutFor(int width, int height, int minimumHeight) {
  qztest::FakeWindowQueries screen{width, height};
  qzwin::QZWinScreenMetrics metrics{&screen};
  // Has to be installed before the first getInstance, which reads the screen, and taken out at the
  // end because it points at a local object.
  qz_client_ui::QZUIScreenMetrics::setInstance(&metrics);
  qz_client_ui::QZUIDesignParam::getInstance();
  EXPECT_EQ(qz_client_ui::QZUI_MIN_WINDOW_WIDTH, 800);
  EXPECT_EQ(qz_client_ui::QZUI_MIN_WINDOW_HEIGHT, minimumHeight);
  qz_client_ui::QZUIScreenMetrics::setInstance(nullptr);
}

TEST(ScreenMetrics, A1920x1080ScreenGetsTheWideLayout) { expectLayoutFor(1920, 1080, 450); }
TEST(ScreenMetrics, A1500x1065ScreenGetsTheWideLayout) { expectLayoutFor(1500, 1065, 450); }
TEST(ScreenMetrics, A1600x1200ScreenKeepsTheNormalLayout) { expectLayoutFor(1600, 1200, 600); }

}  // namespace
