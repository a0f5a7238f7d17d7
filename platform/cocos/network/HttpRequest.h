// HttpRequest: one request for the HTTP client: method, URL, whole header lines, body and the
// callback that receives its response. The caller fills it and hands it to HttpClient::send.
// Main thread only (its reference count is the main thread's, see Ref).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cocos/CCRef.h"

namespace cocos2d {
namespace network {

class HttpClient;
class HttpResponse;

using ccHttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
 public:
  enum class Type { GET, POST, PUT, DELETE, UNKNOWN };

  HttpRequest() = default;

  void setRequestType(Type type) { _requestType = type; }
  Type getRequestType() const { return _requestType; }
  void setUrl(const std::string& url) { _url = url; }
  const char* getUrl() const { return _url.c_str(); }
  // The body, copied; sent as given with its length as Content-Length.
  void setRequestData(const char* buffer, size_t length);
  void setRequestData(std::vector<char> data) { _requestData = std::move(data); }
  const char* getRequestData() const { return _requestData.data(); }
  size_t getRequestDataSize() const { return _requestData.size(); }
  const std::vector<char>& getRequestBytes() const { return _requestData; }
  // Whole header lines ("Name: value"), sent in this order and unchanged.
  void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
  const std::vector<std::string>& getHeaders() const { return _headers; }
  void setTag(const std::string& tag) { _tag = tag; }
  const char* getTag() const { return _tag.c_str(); }
  void setUserData(void* userData) { _userData = userData; }
  void* getUserData() const { return _userData; }
  void setResponseCallback(const ccHttpRequestCallback& callback) { _callback = callback; }
  const ccHttpRequestCallback& getCallback() const { return _callback; }

 private:
  Type _requestType = Type::UNKNOWN;
  std::string _url;
  std::vector<char> _requestData;
  std::vector<std::string> _headers;
  std::string _tag;
  void* _userData = nullptr;
  ccHttpRequestCallback _callback;
};

}  // namespace network
}  // namespace cocos2d
