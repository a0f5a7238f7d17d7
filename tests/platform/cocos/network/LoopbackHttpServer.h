// A small HTTP/1.1 server on 127.0.0.1 for the HTTP client's tests: it takes one connection at a
// time, records each request as received and answers as its script says (an answer, a close
// without answer, a hang, or a slow read of the body). It runs its own thread; every wait is
// bounded, and it stops on destruction.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qztest {

struct RecordedHttpRequest {
  std::string requestLine;
  std::vector<std::string> headerLines;
  std::string body;
};

struct HttpScript {
  enum class Reply { kAnswer, kCloseWithoutAnswer, kHangBeforeBody, kHangAfterRequest };
  Reply reply = Reply::kAnswer;
  int status = 200;
  std::vector<std::string> answerHeaders;  // extra header lines of the answer
  std::string answerBody;
  size_t bodyChunkBytes = 0;  // above 0: the body is read this many bytes at a time ...
  int bodyChunkPauseMs = 0;   // ... with this pause after each chunk
  int answerBytePauseMs = 0;  // above 0: the answer goes out a byte at a time, this far apart
};

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(HttpScript script, int receiveBufferBytes = 0);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const { return port_; }
  std::string url(const std::string& path) const;
  std::vector<RecordedHttpRequest> requests() const;
  // Connections accepted so far, also those that never sent a whole request.
  int connections() const { return connections_.load(); }

 private:
  void serve();
  void serveConnection(int fd);
  bool readHead(int fd, std::string& head, std::string& rest);
  bool readBody(int fd, size_t length, std::string& body);
  bool waitReadable(int fd, int timeoutMs) const;
  void holdUntilStopped() const;
  void trickle(int fd, const std::string& text) const;

  HttpScript script_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex lock_;
  std::vector<RecordedHttpRequest> requests_;
  std::thread thread_;
};

}  // namespace qztest
