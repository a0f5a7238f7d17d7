// Request 17 on the connect screen ends the program: the connect state ends the director, and
// the model still gets the request, which it refuses. (The director cannot run again, so this
// case has a program of its own.)
#include <gtest/gtest.h>

#include "Classes/Common/QZUIEnumeration.h"
#include "tests/Classes/Common/SceneControllerFixture.h"

namespace {

using QZUISceneControllerEndTest = qztest::SceneControllerFixture;

TEST_F(QZUISceneControllerEndTest, BackOnTheConnectScreenEndsTheDirectorAndTheModelRefusesIt) {
  start();
  log_.takeLines();
  EXPECT_FALSE(request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK));
  step(kFrame);
  EXPECT_TRUE(cocos2d::Director::getInstance()->isEnded());
  const std::string log = log_.takeLines();
  const size_t end = log.find("[QZUI] End Application");
  const size_t refused = log.find("[QZUI] type = 17");
  ASSERT_NE(end, std::string::npos) << log;
  ASSERT_NE(refused, std::string::npos) << log;
  EXPECT_LT(end, refused);  // the state first, then the model
}

}  // namespace
