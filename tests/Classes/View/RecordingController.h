// Test helper: the controller as a screen sees it, recording every request (with the address or
// passcode it carries) and query, answering the queries from its fields and refusing the request
// codes it is told to. Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIViewQuillmarkControlIF.h"

namespace qztest {

class RecordingController : public qz_client_ui::QZUIViewQuillmarkControlIF {
 public:
  struct Request {
    int code;
    // The address of request 8, the passcode of request 9.
    std::string text;
  };

  bool notifyUpdateEvent(int requestCode, qz_client_ui::QZUIControlParam* param) override {
    Request request{requestCode, ""};
    if (auto* address = dynamic_cast<qz_client_ui::QZUIControlParamIPAddress*>(param)) request.text = address->ip;
    if (auto* passcode = dynamic_cast<qz_client_ui::QZUIControlParamPasscode*>(param)) {
      request.text = passcode->passcode;
    }
    requests.push_back(request);
    return refused.count(requestCode) == 0;
  }

  bool notifyGetEvent(int queryCode, qz_client_ui::QZUIControlParam* param) override {
    queries.push_back(queryCode);
    if (auto* address = dynamic_cast<qz_client_ui::QZUIControlParamIPAddress*>(param)) address->ip = storedAddress;
    if (auto* login = dynamic_cast<qz_client_ui::QZUIControlParamLoginState*>(param)) {
      login->networkConnected = online;
      login->availableDiskSpace = freeDiskSpace;
    }
    return true;
  }

  std::vector<int> requestCodes() const {
    std::vector<int> codes;
    for (const Request& request : requests) codes.push_back(request.code);
    return codes;
  }

  std::vector<Request> requests;
  std::vector<int> queries;
  std::set<int> refused;
  std::string storedAddress;
  bool online = true;
  // MiB.
  float freeDiskSpace = 100.0f;
};

}  // namespace qztest
