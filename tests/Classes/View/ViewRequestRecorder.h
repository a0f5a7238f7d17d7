// Test helper: the controller's face towards the views, recording every request and query a
// screen sends it, with the setting parameters copied, and answering them as the test says.
#pragma once

#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIViewQuillmarkControlIF.h"

namespace qztest {

class ViewRequestRecorder : public qz_client_ui::QZUIViewQuillmarkControlIF {
 public:
  bool notifyUpdateEvent(int requestCode, qz_client_ui::QZUIControlParam* param) override {
    requests.push_back(requestCode);
    withParameter.push_back(param != nullptr);
    if (auto* setting = dynamic_cast<qz_client_ui::QZUIControlParamSetting*>(param)) settings.push_back(*setting);
    return answer;
  }
  bool notifyGetEvent(int queryCode, qz_client_ui::QZUIControlParam*) override {
    queries.push_back(queryCode);
    return answer;
  }

  bool answer = true;
  std::vector<int> requests;
  // Whether each request came with a parameter.
  std::vector<bool> withParameter;
  std::vector<qz_client_ui::QZUIControlParamSetting> settings;
  std::vector<int> queries;
};

}  // namespace qztest
