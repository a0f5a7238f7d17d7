// The board's file API, simulated: HTTP/1.1 on its own loopback port for the five steps of a
// file upload (capability, storage service, display request, PUT of the document, deletion of the
// service). Each step answers as configured (status, body, hang, close) and every request is
// recorded as received. start() and stop() on one controlling thread; the record from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/board-sim/RunControl.h"
#include "tools/board-sim/SimSocket.h"

namespace boardsim {

enum class FileApiStep : int { kCapability = 0, kServices, kDisplay, kPut, kDelete, kUnknown };

struct FileApiAnswer {
  int status = 200;
  bool customBody = false;  // true: `body` instead of the step's default answer
  std::string body;
  bool hang = false;  // read the request and never answer (the connection stays open)
  bool closeWithoutAnswer = false;
};

struct FileApiConfig {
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

class FileApiServer {
 public:
  explicit FileApiServer(FileApiConfig config);
  ~FileApiServer();
  FileApiServer(const FileApiServer&) = delete;
  FileApiServer& operator=(const FileApiServer&) = delete;

  bool start(std::string& error);
  void stop();
  uint16_t port() const { return port_; }
  // The URI the display step hands out.
  std::string uploadUri() const;

  std::vector<FileApiRequest> requests() const;
  bool waitForRequests(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;

 private:
  void acceptLoop();
  void serve(SimSocket client);
  bool readRequest(SimSocket& client, FileApiRequest& request);
  FileApiStep stepOf(const std::string& method, const std::string& target) const;
  std::string defaultBody(FileApiStep step) const;
  void record(const FileApiRequest& request);

  FileApiConfig config_;
  std::unique_ptr<RunControl> run_;
  SimSocket listener_;
  uint16_t port_ = 0;
  mutable std::mutex lock_;
  mutable std::condition_variable recorded_;
  std::vector<FileApiRequest> requests_;
};

}  // namespace boardsim
