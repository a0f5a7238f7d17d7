// HttpTransfer: one HTTP exchange over libcurl, performed synchronously on the calling thread
// (the HTTP client's worker). It works on plain copies taken when the request was sent and
// touches no engine object. Plain http only, no redirects, no proxy, never verbose.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/cocos/network/HttpRequest.h"

namespace cocos2d {
namespace network {

struct HttpTransferRequest {
  HttpRequest::Type type = HttpRequest::Type::UNKNOWN;
  std::string url;
  std::vector<std::string> headers;
  const std::vector<char>* body = nullptr;  // the request's own bytes, unchanged while sent
  int connectTimeoutSeconds = 0;
  // Longest time without a byte moving in either direction once connected.
  int readTimeoutSeconds = 0;
  // Longest time for the whole answer once the request has gone out whole; 0: no limit.
  int answerTimeoutSeconds = 0;
};

struct HttpTransferResult {
  bool completed = false;
  long responseCode = 0;
  std::vector<char> header;
  std::vector<char> body;
  std::string error;
};

class HttpTransfer {
 public:
  // Answers whose header block or body grows past this are cut off and fail.
  static constexpr size_t kMaxResponseBytes = 4 * 1024 * 1024;

  // `cancelled` is polled during the exchange; once set, the exchange ends as failed.
  static HttpTransferResult perform(const HttpTransferRequest& request, const std::atomic<bool>& cancelled);
};

}  // namespace network
}  // namespace cocos2d
