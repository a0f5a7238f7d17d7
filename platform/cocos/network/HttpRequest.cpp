/*
 * Replaces the body with a copy of the bytes; a null buffer empties it.
 */
#include "platform/cocos/network/HttpRequest.h"

namespace cocos2d {
namespace network {

void HttpRequest::setRequestData(const char* buffer, size_t length) {
  if (buffer == nullptr) length = 0;
  _requestData.assign(buffer, buffer + length);
}

}  // namespace network
}  // namespace cocos2d
