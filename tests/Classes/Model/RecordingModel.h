// Test helper: a session model face that records every view update and pen-state hand-over
// its sub-models send, with the parameters copied.
#pragma once

#include <vector>

#include "Classes/Common/QZUIModelIF.h"
#include "Classes/Common/QZUIQZControlParam.h"
#include "Classes/Common/QZUIViewParam.h"

namespace qztest {

// Stands in as the owner of the menu and frame models. The lists keep arrival order and grow until
// a test clears them.
class RecordingModel : public qz_client_ui::QZUIModelIF {
 public:
  bool updateView(int viewUpdateCode, qz_client_ui::QZUIViewParam* param) override {
    // Noted for every call, even when the parameter matches none of the kinds below, so this list
    // can be longer than the typed ones.
    viewCodes.push_back(viewUpdateCode);
    // The cast gives null for another kind, so a parameter lands only in the list of its class.
    // Copies stay readable after the sender's object is gone.
    if (auto* bottom = dynamic_cast<qz_client_ui::QZUIViewParamBottomMenu*>(param)) bottomMenus.push_back(*bottom);
    if (auto* top = dynamic_cast<qz_client_ui::QZUIViewParamTopMenu*>(param)) topMenus.push_back(*top);
    if (auto* mode = dynamic_cast<qz_client_ui::QZUIViewParamViewMode*>(param)) viewModes.push_back(mode->mode);
    return viewAnswer;
  }

  bool updateQZController(int type, qz_client_ui::QZUIQZControlParam* param) override {
    controllerTypes.push_back(type);
    if (auto* pen = dynamic_cast<qz_client_ui::QZUIQZControlParamBottomMenu*>(param)) penStates.push_back(*pen);
    // Fixed at false; viewAnswer governs updateView() alone.
    return false;
  }

  bool nothingReceived() const { return viewCodes.empty() && controllerTypes.empty(); }

  bool viewAnswer = true;
  std::vector<int> viewCodes;
  std::vector<qz_client_ui::QZUIViewParamBottomMenu> bottomMenus;
  std::vector<qz_client_ui::QZUIViewParamTopMenu> topMenus;
  std::vector<int> viewModes;
  std::vector<int> controllerTypes;
  std::vector<qz_client_ui::QZUIQZControlParamBottomMenu> penStates;
};

}  // namespace qztest
