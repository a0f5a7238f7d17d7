/*
 * Answers the installed screen-size source, or a static one reporting 0 x 0 while none is
 * installed, so callers need no null check on the pointer.
 */
#include "Classes/Common/QZUIScreenMetrics.h"

namespace qz_client_ui {

namespace {

class UnknownScreen : public QZUIScreenMetrics {
 public:
  int getScreenWidth() override { return 0; }
  int getScreenHeight() override { return 0; }
};

QZUIScreenMetrics* installed = nullptr;

}  // namespace

QZUIScreenMetrics* QZUIScreenMetrics::getInstance() {
  static UnknownScreen unknownScreen;
  return installed ? installed : &unknownScreen;
}

void QZUIScreenMetrics::setInstance(QZUIScreenMetrics* metrics) { installed = metrics; }

}  // namespace qz_client_ui
