// Test helper: the controller's face towards the session model, recording every view update
// (with the parameters of the kinds the model sends copied) and every board event. Main
// thread only, as the model calls it.
#pragma once

#include <vector>

#include "Classes/Common/QZUIModelQuillmarkControlIF.h"
#include "Classes/Common/QZUIViewParam.h"

namespace qztest {

class RecordingController : public qz_client_ui::QZUIModelQuillmarkControlIF {
 public:
  void notifyViewEvent(int viewUpdateCode, qz_client_ui::QZUIViewParam* param) override {
    viewCodes.push_back(viewUpdateCode);
    params.push_back(param);
    if (auto* bottom = dynamic_cast<qz_client_ui::QZUIViewParamBottomMenu*>(param)) bottomMenus.push_back(*bottom);
    if (auto* top = dynamic_cast<qz_client_ui::QZUIViewParamTopMenu*>(param)) topMenus.push_back(*top);
    if (auto* mode = dynamic_cast<qz_client_ui::QZUIViewParamViewMode*>(param)) viewModes.push_back(mode->mode);
    if (auto* file = dynamic_cast<qz_client_ui::QZUIViewParamFileCommunicationResult*>(param)) {
      fileResults.push_back(file->result);
    }
  }

  void notifyKrtEvent(int event) override { krtEvents.push_back(event); }

  void clear() { *this = RecordingController(); }

  std::vector<int> viewCodes;
  std::vector<qz_client_ui::QZUIViewParam*> params;  // as passed; valid only during the call
  std::vector<qz_client_ui::QZUIViewParamBottomMenu> bottomMenus;
  std::vector<qz_client_ui::QZUIViewParamTopMenu> topMenus;
  std::vector<int> viewModes;
  std::vector<int> fileResults;
  std::vector<int> krtEvents;
};

}  // namespace qztest
