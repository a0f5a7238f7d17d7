/*
 * Ties a response to the request it answers by holding one reference from construction to
 * destruction, null allowed.
 */
#include "platform/cocos/network/HttpResponse.h"

#include "platform/cocos/network/HttpRequest.h"

namespace cocos2d {
namespace network {

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
  if (_request != nullptr) _request->retain();
}

HttpResponse::~HttpResponse() {
  if (_request != nullptr) _request->release();
}

}  // namespace network
}  // namespace cocos2d
