// Test helper: a screen of a chosen size for the design tables, which look at it once, when
// they are first built: install it before the first design lookup of the process.
#pragma once

#include "Classes/Common/QZUIScreenMetrics.h"

namespace qztest {

class FakeScreenMetrics : public qz_client_ui::QZUIScreenMetrics {
 public:
  FakeScreenMetrics(int width, int height) : width_(width), height_(height) {}
  int getScreenWidth() override { return width_; }
  int getScreenHeight() override { return height_; }

 private:
  int width_;
  int height_;
};

}  // namespace qztest
