// HttpResponse: the outcome of one HttpRequest, handed to the request's callback: whether the
// exchange completed, the status code, the header lines and body bytes as received, and an
// error text. It keeps its request alive. Main thread only (created there by the client).
#pragma once

#include <string>
#include <vector>

#include "platform/cocos/CCRef.h"

namespace cocos2d {
namespace network {

class HttpRequest;

class HttpResponse : public Ref {
 public:
  explicit HttpResponse(HttpRequest* request);
  ~HttpResponse() override;

  HttpRequest* getHttpRequest() const { return _request; }
  // True when an HTTP answer was received whole, whatever its status code.
  bool isSucceed() const { return _succeed; }
  long getResponseCode() const { return _responseCode; }
  std::vector<char>* getResponseData() { return &_responseData; }
  // The received header block: status line and header lines, each with its CRLF.
  std::vector<char>* getResponseHeader() { return &_responseHeader; }
  const char* getErrorBuffer() const { return _errorBuffer.c_str(); }

  void setSucceed(bool succeed) { _succeed = succeed; }
  void setResponseCode(long code) { _responseCode = code; }
  void setResponseData(std::vector<char> data) { _responseData = std::move(data); }
  void setResponseHeader(std::vector<char> header) { _responseHeader = std::move(header); }
  void setErrorBuffer(const std::string& text) { _errorBuffer = text; }

 private:
  HttpRequest* const _request;
  bool _succeed = false;
  long _responseCode = 0;
  std::vector<char> _responseData;
  std::vector<char> _responseHeader;
  std::string _errorBuffer;
};

}  // namespace network
}  // namespace cocos2d
