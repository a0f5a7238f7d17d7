// The board's file API, simulated: HTTP/1.1 on its own loopback port for the five steps of a
// file upload (capability, storage service, display request, PUT of the document, deletion of the
// service). Each step answers as configured (status, body, hang, close, trickle, held) and every
// request is recorded as received. start() and stop() on one controlling thread; the record from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/board-sim/FileApiConfig.h"
#include "tools/board-sim/RunControl.h"
#include "tools/board-sim/SimSocket.h"

namespace boardsim {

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
  // Lets the answers of steps configured as held go out (now and from now on).
  void releaseHeld();

 private:
  void acceptLoop();
  void serve(SimSocket client);
  bool readRequest(SimSocket& client, FileApiRequest& request);
  FileApiStep stepOf(const std::string& method, const std::string& target) const;
  std::string defaultBody(FileApiStep step) const;
  void record(const FileApiRequest& request);
  bool waitForRelease();
  void sendAnswer(SimSocket& client, const FileApiAnswer& scripted, const std::string& body);

  FileApiConfig config_;
  std::unique_ptr<RunControl> run_;
  SimSocket listener_;
  uint16_t port_ = 0;
  mutable std::mutex lock_;
  mutable std::condition_variable recorded_;
  std::vector<FileApiRequest> requests_;
  std::condition_variable releasedChanged_;
  bool released_ = false;
};

}  // namespace boardsim
