// Checks a client's session request (request line, headers in order, the JSON body's members in
// order, every value a string, compact text) and builds the session server's answer. Pure
// functions, any thread. Problems are described without the passcode.
#pragma once

#include <string>
#include <vector>

#include "tools/board-sim/BoardSimConfig.h"

namespace boardsim {

struct SessionRequestCheck {
  std::vector<std::string> problems;  // empty: the request is as the client must send it
  bool passcodeMatches = false;
  bool hasRequestedCastId = false;
  std::string requestedCastId;
};

// `head` is everything before the blank line (request line and headers, CR LF separated).
SessionRequestCheck checkSessionRequest(const std::string& head, const std::string& body, const std::string& passcode);

// The default answer body: compact JSON, every value a quoted string, in the order the client
// searches it ("qztp" first, so that no other key precedes its first occurrence).
std::string sessionAnswerBody(const BoardSimConfig& config);

// Status line, headers and body of an answer.
std::string httpAnswer(int status, const std::string& body);

}  // namespace boardsim
