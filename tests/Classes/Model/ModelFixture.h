// Test helper: a session model over the real board-control API and control unit (the
// engine stand-in linked in), with a recording controller as its receiver, the log captured
// and the data folder private to the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Classes/Model/QZUIQuillmarkModel.h"
#include "client/QZCCUClientConfig.h"
#include "client/QZConfig.h"
#include "platform/cocos/CCDirector.h"
#include "tests/Classes/Model/RecordingController.h"
#include "tests/client/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace qztest {

class ModelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    config_ = qz_client::QZCCUClientConfig::getInstance();
    model_ = std::make_unique<qz_client_ui::QZUIQuillmarkModel>();
    qz_client_ui::QZUIQuillmarkModel::setReceiver(&controller_);
    model_->getUIFrameModel().init(model_.get());
  }

  void TearDown() override {
    model_.reset();
    qz_client_ui::QZUIQuillmarkModel::setReceiver(nullptr);
  }

  static void runFrame() { cocos2d::Director::getInstance()->mainLoop(0.016f); }

  // Runs frames until `condition` holds or the bound has passed.
  static bool runFramesUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    return waitUntil(
        [&] {
          runFrame();
          return condition();
        },
        limit);
  }

  static std::string iniText() { return readFile(qz::QZConfig::getFilePath()); }

  std::string configValue(int index) const { return config_->getValue(index); }

  LogCapture log_;
  qz_client::QZCCUClientConfig* config_ = nullptr;
  RecordingController controller_;
  std::unique_ptr<qz_client_ui::QZUIQuillmarkModel> model_;
};

}  // namespace qztest
