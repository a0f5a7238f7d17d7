/*
 * Checks that one shared recogniser passes each gesture event to its registered listeners in the
 * order they were added. Two named listeners write to a common call list, which shows the order
 * between them as well as what each received. Removing one must leave the other connected.
 */
#include "Classes/OSSpecific/QZUIGestureRecognizerCommon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Classes/OSSpecific/Win/GestureEventRecord.h"

using namespace qz_client_ui;

namespace {

// Shared by both listeners, since separate lists could not show who was called first.
std::vector<std::string> g_calls;

class NamedListener : public QZUIGestureRecognizerCommonListener {
 public:
  explicit NamedListener(std::string name) : name(std::move(name)) {}
  void notifyGesture(int type, QZUIGestureEventParam* param) override {
    qztest::GestureEventRecord seen = qztest::recordOf(type, param);
    // Name, type and phase in one string: a pinch that has just begun gives "first 2/0". A
    // parameter that does not fit its type would show as -1/-1.
    g_calls.push_back(name + " " + std::to_string(seen.type) + "/" + std::to_string(seen.phase));
  }
  std::string name;
};

TEST(QZUIGestureRecognizerCommonTest, ListenersReceiveEachEventInRegistrationOrder) {
  QZUIGestureRecognizerCommon* common = QZUIGestureRecognizerCommon::getInstance();
  EXPECT_EQ(QZUIGestureRecognizerCommon::getInstance(), common);
  NamedListener first("first");
  NamedListener second("second");
  common->addListener(&first);
  common->addListener(&second);
  QZUIGestureEventParamPinch pinch;
  pinch.phase = QZUI_GESTURE_PHASE_BEGAN;
  common->notifyGesture(QZUI_GESTURE_TYPE_PINCH, &pinch);
  QZUIGestureEventParamPan pan;
  common->notifyGesture(QZUI_GESTURE_TYPE_PAN, &pan);
  common->removeListener(&first);
  common->notifyGesture(QZUI_GESTURE_TYPE_PAN, &pan);
  // A parameter no phase was set on carries phase 3.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first 2/0", "second 2/0", "first 3/3", "second 3/3", "second 3/3"}));
  // The recogniser outlives this test, so no pointer to a local listener may stay registered.
  common->removeListener(&second);
}

}  // namespace
