// What the simulated board file API answers for each of the five upload steps, and the record of
// one request as received. Plain data, filled before FileApiServer::start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boardsim {

enum class FileApiStep : int { kCapability = 0, kServices, kDisplay, kPut, kDelete, kUnknown };

struct FileApiAnswer {
  int status = 200;
  bool customBody = false;  // true: `body` instead of the step's default answer
  std::string body;
  bool hang = false;  // read the request and never answer (the connection stays open)
  bool closeWithoutAnswer = false;
  int trickleMs = 0;  // above 0: the head goes at once, then the body a byte at a time, this far apart
  bool held = false;  // the answer waits until FileApiServer::releaseHeld
};

struct FileApiConfig {
  bool enabled = false;               // BoardSim: started with the run, which sets its run time
  std::string address = "127.0.0.1";  // only 127.0.0.0/8
  uint16_t port = 0;                  // 0: a free port, reported by FileApiServer::port
  int runSeconds = 120;               // the server stops by itself after this long
  std::string serviceId = "svc-0001";
  int remainingPages = 10;
  std::string uploadUri;  // empty: "http://<address>:<port>/upload/<service id>"
  FileApiAnswer answers[5];

  FileApiAnswer& answer(FileApiStep step) { return answers[static_cast<int>(step)]; }
};

struct FileApiRequest {
  FileApiStep step = FileApiStep::kUnknown;
  std::string method;
  std::string target;
  std::vector<std::string> headers;  // whole header lines in the order received
  std::string body;
};

}  // namespace boardsim
