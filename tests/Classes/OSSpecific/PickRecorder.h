// Test helper: a result listener that records what the picker hands to the board screen,
// installed for the recorder's lifetime. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Classes/OSSpecific/QZUIFilePickerCommon.h"

namespace qztest {

struct DeliveredPick {
  bool image;  // false: a document
  int checkCode;
  std::vector<qz_client_ui::QZUIFilePickerFile> files;
};

class PickRecorder : public qz_client_ui::QZUIFilePickerCommonListener {
 public:
  PickRecorder() { qz_client_ui::QZUIFilePickerCommon::getInstance()->setResultListener(this); }
  ~PickRecorder() override { qz_client_ui::QZUIFilePickerCommon::getInstance()->setResultListener(nullptr); }

  void notifyImage(int checkCode, const std::vector<qz_client_ui::QZUIFilePickerFile>& files) override {
    delivered.push_back({true, checkCode, files});
  }
  void notifyDocument(int checkCode, const std::vector<qz_client_ui::QZUIFilePickerFile>& files) override {
    delivered.push_back({false, checkCode, files});
  }

  static std::vector<std::string> paths(const DeliveredPick& pick) {
    std::vector<std::string> result;
    for (const auto& file : pick.files) result.push_back(file.path);
    return result;
  }

  std::vector<DeliveredPick> delivered;
};

}  // namespace qztest
