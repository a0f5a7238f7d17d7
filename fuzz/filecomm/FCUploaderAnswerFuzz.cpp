// Feeds arbitrary answer bodies of the board's file API to the uploader's five answer handlers
// (parse and type checks): whatever the body, each answer becomes exactly one message of its
// step, successful only for a whole answer, and a member is taken only from a body that passed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "filecomm/FCUploader.h"
#include "platform/cocos/network/HttpRequest.h"
#include "platform/cocos/network/HttpResponse.h"

namespace {

using cocos2d::network::HttpRequest;
using cocos2d::network::HttpResponse;

class Owner : public FCHttpFileUploaderListener {
 public:
  void pushMsg(FCMsg* message) override { messages.emplace_back(message); }
  void notifyUploadResult(int, int, int) override {}
  std::vector<std::unique_ptr<FCMsg>> messages;
};

using Handler = void (FCUploader::*)(cocos2d::network::HttpClient*, HttpResponse*);

const Handler kHandlers[] = {&FCUploader::receiveResponseGetCapability, &FCUploader::receiveResponsePostServices,
                             &FCUploader::receiveResponsePostDisplay, &FCUploader::receiveResponsePutUri,
                             &FCUploader::receiveResponseDeleteServices};

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int step = data[0] % 5;
  const bool succeeded = (data[0] & 0x08) == 0;
  const long code = (data[0] & 0x10) == 0 ? 200 : 404;
  Owner owner;
  FCUploader uploader(&owner, false, "127.0.0.1", "pass", "");
  auto* request = new HttpRequest();
  auto* response = new HttpResponse(request);
  response->setSucceed(succeeded);
  response->setResponseCode(code);
  response->setResponseData(std::vector<char>(data + 1, data + size));
  (uploader.*kHandlers[step])(nullptr, response);
  response->release();
  request->release();

  check(owner.messages.size() == 1);
  auto* answer = dynamic_cast<FCMsgResponse*>(owner.messages.front().get());
  check(answer != nullptr && answer->kind == FC_MSG_RESPONSE && answer->responseType == step);
  check(answer->uploaderId == uploader.getUploaderId());
  check(answer->httpCode == code && (!answer->success || succeeded));
  if (auto* capability = dynamic_cast<FCMsgResponseGetCapability*>(answer))
    check(answer->success || capability->paths.empty());
  if (auto* services = dynamic_cast<FCMsgResponsePostServices*>(answer)) check(answer->success || services->id.empty());
  if (auto* display = dynamic_cast<FCMsgResponsePostDisplay*>(answer)) check(answer->success || display->uri.empty());
  return 0;
}
