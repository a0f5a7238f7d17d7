// Test helper: the parent view of the widgets under test (a screen's face): records every
// request that reaches it, with the value a text event or a history choice carries, and
// answers true. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUIViewCommon.h"

namespace qztest {

class RecordingParentView : public qz_client_ui::QZUIViewCommon {
 public:
  struct Request {
    int code;
    // The text event, or -1.
    int textEvent;
    // The history choice's address.
    std::string address;
  };

  RecordingParentView() : QZUIViewCommon(nullptr) {}

  bool notifyQZUI(int requestCode, qz_client_ui::QZUIControlParam* param) override {
    Request request{requestCode, -1, ""};
    if (auto* text = dynamic_cast<qz_client_ui::QZUIControlParamTextEvent*>(param)) request.textEvent = text->event;
    if (auto* history = dynamic_cast<qz_client_ui::QZUIControlParamHistory*>(param)) request.address = history->ip;
    requests.push_back(request);
    return true;
  }

  // The text events received, in order.
  std::vector<int> textEvents() const {
    std::vector<int> events;
    for (const Request& request : requests) {
      if (request.code == qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT)
        events.push_back(request.textEvent);
    }
    return events;
  }

  std::vector<Request> requests;
};

}  // namespace qztest
