// HttpClient: the process-wide HTTP client. Requests run one at a time, in sending order, on
// its own worker thread ("qz-http"); every request gets exactly one callback (answered,
// refused, timed out or cut off), run on the main thread through the scheduler's queue.
// Main thread only; reference counts of requests and responses change on the main thread only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/cocos/network/HttpRequest.h"
#include "platform/cocos/network/HttpResponse.h"
#include "platform/cocos/network/HttpTransfer.h"

namespace cocos2d {
namespace network {

class HttpClient {
 public:
  static HttpClient* getInstance();
  // Stops the worker: the exchange in hand is cut off, and it and every queued request are
  // still answered (as failed) on the main thread, with a null client.
  static void destroyInstance();

  // Keeps a reference on the request until its callback has run; the caller may release its own.
  // The time-outs in force now apply to it.
  void send(HttpRequest* request);

  // Seconds allowed to connect; a value of 0 or below restores the default (30).
  void setTimeoutForConnect(int seconds);
  int getTimeoutForConnect() const { return _timeoutForConnect; }
  // Seconds allowed without any byte moving once connected; 0 or below restores the default (60).
  void setTimeoutForRead(int seconds);
  int getTimeoutForRead() const { return _timeoutForRead; }
  // Seconds allowed for the whole answer once the request has gone out whole (at once for a
  // request without body), however slowly it keeps moving; 0 or below: no limit (the default).
  void setTimeoutForAnswer(int seconds);
  int getTimeoutForAnswer() const { return _timeoutForAnswer; }

 private:
  struct Job {
    HttpRequest* request;
    HttpTransferRequest transfer;
  };

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void startWorker();
  void workerMain();
  bool takeJob(Job& job);
  static void deliver(HttpRequest* request, const HttpTransferResult& result);

  int _timeoutForConnect;
  int _timeoutForRead;
  int _timeoutForAnswer = 0;
  std::mutex _lock;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  std::atomic<bool> _stopping{false};
  std::thread _worker;
};

}  // namespace network
}  // namespace cocos2d
