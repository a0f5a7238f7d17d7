/*
 * Runs one upload as a chain of HTTP requests in which each answer decides the next step. The
 * request methods build URL, headers and body on the worker, and sendRequest passes them to the
 * cocos thread. The answer arrives there, becomes a message carrying the uploader's id and goes to
 * the listener, which has to hand it to processResponseMsg on the worker. That method dispatches
 * on the state, so the state changes together with each new request. Once a service id has been
 * accepted, success and failure alike go through the delete request before the owner is asked to
 * destroy the uploader.
 */
#include "filecomm/FCUploader.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <memory>

#include "client/QZCCUClientConfig.h"
#include "client/QZJsonParse.h"
#include "client/QZLogger.h"
#include "client/QZSystemInfo.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCScheduler.h"

using cocos2d::network::HttpClient;
using cocos2d::network::HttpRequest;
using cocos2d::network::HttpResponse;

#define FC_LOG(level, ...) \
  QZLogger::getInstance()->logAt(level, (std::string("FCUploader::") + __func__).c_str(), __LINE__, __VA_ARGS__)

namespace {

const std::string kHttp = "http://";
const std::string kApi = "/api";
const std::string kCapability = "/capability";
const std::string kV1Storage = "/v1/storage";
const std::string kServices = "/services";
const std::string kSlash = "/";
const std::string kDisplay = "/display";
const std::string kContentTypeJson = "Content-Type: application/json;";
const std::string kContentTypePdf = "Content-Type: application/pdf";
const std::string kDisposition = "Content-Disposition: attachment; filename=\"KRT-Client\"";
const std::string kAuthorization = "Authorization: ";
const std::string kUserAgent = "User-Agent: KRTClient/";
const char kPaths[] = "paths";
const char kId[] = "id";
const char kUri[] = "uri";
const char kRemainingPages[] = "remaining_pages";
const char kSize[] = "size";

constexpr int kLastUploaderId = 0xFFFA;
int g_nextUploaderId = 0;
int g_requestTimeoutSeconds = 20;

// Ids run from 0 to 65530 and then start again at 0, so a number returns only after 65531
// uploaders. The counter is a plain int without a lock, so uploaders must not be constructed on
// two threads at once.
int takeUploaderId() {
  int id = g_nextUploaderId;
  g_nextUploaderId = id >= kLastUploaderId ? 0 : id + 1;
  return id;
}

// The board hands out the PUT's URI: only plain http with nothing that could split the request.
bool isAcceptableUploadUri(const std::string& uri) {
  if (uri.size() <= kHttp.size() || uri.compare(0, kHttp.size(), kHttp) != 0) return false;
  for (unsigned char c : uri) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

// The service id is a URL path segment of its own: not empty, unreserved characters only, and
// no dot segment.
bool isAcceptableServiceId(const std::string& id) {
  // Both dot names would pass the character test below, but a URL ending in "/services/../display"
  // can be resolved to "/display", which is a different resource.
  if (id.empty() || id == "." || id == "..") return false;
  for (unsigned char c : id) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (!unreserved) return false;
  }
  return true;
}

// Parses an answer body whose root must be an object; the board's text is bounded in depth.
bool parseObject(HttpResponse* response, rapidjson::Document& document) {
  const std::vector<char>& body = *response->getResponseData();
  return qz::parseJson(body.data(), body.size(), &document) && document.IsObject();
}

std::string compactJson(const rapidjson::Document& document) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  document.Accept(writer);
  // The writer escapes control characters, NUL among them, so the C string cannot end before the
  // JSON text does.
  return text.GetString();
}

std::vector<char> bytesOf(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }

}  // namespace

// Affects only requests handed over afterwards, since sendRequest copies the value each time. The
// int has no lock, so it should be set before uploads run.
void FCUploader::setRequestTimeout(int seconds) { g_requestTimeoutSeconds = seconds; }

// With deleteFileWhenDone the uploader takes over the PDF and removes it in its destructor,
// however the upload ended. The listener is a raw pointer used without a null check, so it must be
// valid and outlive the uploader.
FCUploader::FCUploader(FCHttpFileUploaderListener* listener, bool deleteFileWhenDone, const std::string& host,
                       const std::string& passcode, const std::string& pdfPath)
    : _listener(listener),
      _host(host),
      _pdfPath(pdfPath),
      _passcode(passcode),
      _uploaderId(takeUploaderId()),
      _userAgent(kUserAgent),
      _deleteFileWhenDone(deleteFileWhenDone),
      _link(std::make_shared<Link>()) {
  _link->uploader = this;
}

FCUploader::~FCUploader() {
  {
    // The request callback holds this lock for as long as its handler runs, so destruction waits
    // for a handler in progress and later callbacks find null. The mutex is not recursive:
    // destroying the uploader from inside a handler would lock it twice.
    std::lock_guard<std::mutex> guard(_link->lock);
    _link->uploader = nullptr;
  }
  if (!_deleteFileWhenDone || _pdfPath.empty()) return;
  if (std::remove(_pdfPath.c_str()) == 0) {
    FC_LOG(QZ_LOG_DEBUG, "[FC] Delete upload file:%s", _pdfPath.c_str());
  } else {
    FC_LOG(QZ_LOG_ERROR, "[FC] Delete upload file error:%s", _pdfPath.c_str());
  }
}

void FCUploader::setUpUserAgent() {
  std::string version;
  qz_client::QZCCUClientConfig::getInstance()->copyValue(QZ_CONFIG_KEY_APP_VERSION, &version);
  _userAgent = kUserAgent + version + " (" + "Windows" + " " + qz::QZSystemInfo::getOSVersion() + ")";
}

// An uploader sends once. A call in a state other than STATE_NEW is logged and changes nothing, so
// a running upload is not disturbed.
void FCUploader::send() {
  if (_state != STATE_NEW) {
    FC_LOG(QZ_LOG_ERROR, "[!] FCUploader::send state not happen:%d", _state);
    return;
  }
  _state = STATE_CAPABILITY;
  requestCapability();
}

// ---- requests (worker thread) ----

std::string FCUploader::servicesUrl() const { return kHttp + _host + kApi + _storagePath + kServices; }

void FCUploader::requestCapability() {
  std::string url = kHttp + _host + kApi + kCapability;
  FC_LOG(QZ_LOG_INFO, "[FC] GET Capability:%s", url.c_str());
  sendRequest(HttpRequest::Type::GET, url, {_userAgent}, {}, &FCUploader::receiveResponseGetCapability);
}

void FCUploader::requestServices() {
  std::string url = servicesUrl();
  FC_LOG(QZ_LOG_INFO, "[FC] POST Services:%s", url.c_str());
  sendRequest(HttpRequest::Type::POST, url, {_userAgent}, {}, &FCUploader::receiveResponsePostServices);
}

// Needs the service id and the file size, both settled in onServices. Id "7" and 2048 bytes post
// {"type":"pdf","size":2048} to the services URL followed by "/7/display". The passcode is sent as
// the whole Authorization value, without a scheme word.
void FCUploader::requestDisplay() {
  rapidjson::Document body(rapidjson::kObjectType);
  body.AddMember("type", "pdf", body.GetAllocator());
  body.AddMember(rapidjson::StringRef(kSize), static_cast<int64_t>(_fileSize), body.GetAllocator());
  std::string text = compactJson(body);
  FC_LOG(QZ_LOG_DEBUG, "[FC]FCUploader::send body:%s", text.c_str());
  std::string url = servicesUrl() + kSlash + _serviceId + kDisplay;
  FC_LOG(QZ_LOG_INFO, "[FC] POST Display:%s", url.c_str());
  sendRequest(HttpRequest::Type::POST, url, {kContentTypeJson, _userAgent, kAuthorization + _passcode}, bytesOf(text),
              &FCUploader::receiveResponsePostDisplay);
}

void FCUploader::requestPut() {
  std::vector<char> bytes;
  // The storage service already exists here, so an unreadable or changed file still has to go
  // through the delete request. Code 0 tells the owner that no HTTP answer was involved.
  if (!readFile(bytes)) return failWithService(FC_RESPONSE_PUT_URI, 0);
  FC_LOG(QZ_LOG_INFO, "[FC] PUT Uri:%s", _uploadUri.c_str());
  sendRequest(HttpRequest::Type::PUT, _uploadUri,
              {kContentTypePdf, kDisposition, _userAgent, kAuthorization + _passcode}, std::move(bytes),
              &FCUploader::receiveResponsePutUri);
}

// The service is named in the body, for example {"id":"7"}, and not in the URL as in the display
// request.
void FCUploader::requestDelete() {
  rapidjson::Document body(rapidjson::kObjectType);
  body.AddMember(rapidjson::StringRef(kId), rapidjson::Value(_serviceId.c_str(), body.GetAllocator()),
                 body.GetAllocator());
  std::string text = compactJson(body);
  FC_LOG(QZ_LOG_DEBUG, "[FC]FCUploader::send body:%s", text.c_str());
  std::string url = servicesUrl();
  FC_LOG(QZ_LOG_INFO, "[FC] DELETE Services:%s", url.c_str());
  sendRequest(HttpRequest::Type::DELETE, url, {kContentTypeJson, _userAgent}, bytesOf(text),
              &FCUploader::receiveResponseDeleteServices);
}

// The HTTP client and the reference counts of its requests belong to the main thread, so the
// request is made and sent there.
void FCUploader::sendRequest(HttpRequest::Type type, const std::string& url, std::vector<std::string> headers,
                             std::vector<char> body, Handler handler) {
  // The PDF can be 100 MiB, so it travels in a shared vector: copying the closure copies only a
  // pointer, and the closure, whose captures are const, can still move the bytes out.
  auto data = std::make_shared<std::vector<char>>(std::move(body));
  int timeout = g_requestTimeoutSeconds;
  cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(
      [link = _link, type, url, headers, data, handler, timeout] {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(type);
        request->setResponseCallback([link, handler](HttpClient* client, HttpResponse* response) {
          std::lock_guard<std::mutex> guard(link->lock);
          if (link->uploader != nullptr) (link->uploader->*handler)(client, response);
        });
        request->setHeaders(headers);
        // A request without a body, such as the capability GET, leaves the request data unset.
        if (!data->empty()) request->setRequestData(std::move(*data));
        HttpClient* client = HttpClient::getInstance();
        // The client is one shared instance, so the time-outs are set again before every send.
        client->setTimeoutForConnect(timeout);
        client->setTimeoutForRead(timeout);
        client->setTimeoutForAnswer(timeout);
        client->send(request);
        // Gives back the reference that came with new; cocos2d's send retains the request for its
        // own use.
        request->release();
      });
}

// When the file cannot be opened or measured, _fileSize keeps its earlier value, 0 at first, and
// the upload goes on. readFile then stops it, because the file is missing or holds more than 0
// bytes.
void FCUploader::measureFile() {
  FILE* file = std::fopen(_pdfPath.c_str(), "rb");
  if (file == nullptr) {
    FC_LOG(QZ_LOG_ERROR, "[!] FCUploader::receiveResponsePutUrl File Not Open");
    return;
  }
  if (fseeko(file, 0, SEEK_END) == 0) {
    off_t size = ftello(file);
    if (size >= 0) _fileSize = size;
    FC_LOG(QZ_LOG_INFO, "[FC] upload file size :%ld", static_cast<long>(_fileSize));
  }
  std::fclose(file);
}

// Reads the PDF once, at most one byte past the announced size: a file that changed since the
// display request fails the step rather than sending other bytes than announced.
bool FCUploader::readFile(std::vector<char>& bytes) {
  FILE* file = std::fopen(_pdfPath.c_str(), "rb");
  if (file == nullptr) {
    FC_LOG(QZ_LOG_ERROR, "[!] FCUploader::receiveResponsePutUrl File Not Open");
    return false;
  }
  // The spare byte reveals growth. With 1000 bytes announced the buffer holds 1001: a longer file
  // fills all 1001, a shorter one gives fewer than 1000, and both differ from the announced size.
  bytes.resize(static_cast<size_t>(_fileSize) + 1);
  size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (read != static_cast<size_t>(_fileSize)) {
    FC_LOG(QZ_LOG_ERROR, "[!] FCUploader::receiveResponsePutUrl File Size Changed:%ld", static_cast<long>(read));
    return false;
  }
  // Drops the spare byte, so the body is exactly as long as announced.
  bytes.resize(read);
  return true;
}

// ---- answers (main thread) ----

void FCUploader::answer(FCMsgResponse* message, HttpResponse* response, const char* logFormat) {
  // The format must take two ints in this order: the success flag, then the HTTP code.
  QZLogger::getInstance()->logAt(QZ_LOG_INFO, "FCUploader::answer", __LINE__, logFormat, response->isSucceed() ? 1 : 0,
                                 static_cast<int>(response->getResponseCode()));
  message->success = response->isSucceed();
  message->httpCode = static_cast<int>(response->getResponseCode());
  // The owner finds the uploader for a queued message by this id alone.
  message->uploaderId = _uploaderId;
}

// Each outcome queues exactly one message, because the worker moves on only when a message arrives
// and would otherwise wait for good. A bad body clears success but leaves httpCode at 200, so the
// owner may be told of a failure with code 200. Other codes skip the parsing and are judged on the
// worker. The message then belongs to the listener's queue.
void FCUploader::receiveResponseGetCapability(HttpClient*, HttpResponse* response) {
  auto* message = new FCMsgResponseGetCapability();
  message->responseType = FC_RESPONSE_GET_CAPABILITY;
  answer(message, response, "[FC] ResponseGetCapacity:%d code[%d]");
  rapidjson::Document document;
  if (message->success && message->httpCode == 200) {
    if (!parseObject(response, document)) {
      FC_LOG(QZ_LOG_ERROR, "[!] GetCapacity Parse Error");
      message->success = false;
    } else {
      auto member = document.FindMember(kPaths);
      bool valid = member != document.MemberEnd() && member->value.IsArray();
      if (valid) {
        // One element of another type spoils the whole list: ["/v1/storage", 3] is refused.
        // Checking everything first also matters because rapidjson's GetString may only be called
        // on a string.
        for (const rapidjson::Value& path : member->value.GetArray()) valid = valid && path.IsString();
      }
      if (!valid) {
        FC_LOG(QZ_LOG_ERROR, "[!] GetCapability has no paths");
        message->success = false;
      } else {
        for (const rapidjson::Value& path : member->value.GetArray()) {
          message->paths.emplace_back(path.GetString(), path.GetStringLength());
        }
      }
    }
  }
  _listener->pushMsg(message);
}

void FCUploader::receiveResponsePostServices(HttpClient*, HttpResponse* response) {
  auto* message = new FCMsgResponsePostServices();
  message->responseType = FC_RESPONSE_POST_SERVICES;
  answer(message, response, "[FC] ResponsePostServices:%d code[%d]");
  rapidjson::Document document;
  if (message->success && message->httpCode == 200) {
    if (!parseObject(response, document)) {
      FC_LOG(QZ_LOG_ERROR, "[!] PostServices Parse Error");
      message->success = false;
    } else {
      auto member = document.FindMember(kId);
      if (member == document.MemberEnd() || !member->value.IsString()) {
        FC_LOG(QZ_LOG_ERROR, "[!] PostServices has no id");
        message->success = false;
      } else {
        // Assigned with its length, so an id with a NUL inside keeps it and is refused by
        // isAcceptableServiceId, instead of passing as its shorter front part.
        message->id.assign(member->value.GetString(), member->value.GetStringLength());
      }
    }
  }
  _listener->pushMsg(message);
}

void FCUploader::receiveResponsePostDisplay(HttpClient*, HttpResponse* response) {
  auto* message = new FCMsgResponsePostDisplay();
  message->responseType = FC_RESPONSE_POST_DISPLAY;
  answer(message, response, "[FC] ResponsePostDisplay:%d code[%d]");
  rapidjson::Document document;
  if (message->success && message->httpCode == 200) {
    if (!parseObject(response, document)) {
      FC_LOG(QZ_LOG_ERROR, "[!] PostDisplay Parse Error");
      message->success = false;
    } else {
      auto uri = document.FindMember(kUri);
      // The count has to fit an int: 3.0 and 2147483648 both fail IsInt and are treated like a
      // missing value.
      auto pages = document.FindMember(kRemainingPages);
      if (uri == document.MemberEnd() || !uri->value.IsString()) {
        FC_LOG(QZ_LOG_ERROR, "[!] PostDisplay has no uri");
        message->success = false;
      } else if (pages == document.MemberEnd() || !pages->value.IsInt()) {
        FC_LOG(QZ_LOG_ERROR, "[!] PostDisplay has no remaining page");
        message->success = false;
      } else {
        message->uri.assign(uri->value.GetString(), uri->value.GetStringLength());
        message->remainingPages = pages->value.GetInt();
      }
    }
  }
  _listener->pushMsg(message);
}

// The answer's body is not looked at; the transport result and the HTTP code alone decide this
// step.
void FCUploader::receiveResponsePutUri(HttpClient*, HttpResponse* response) {
  auto* message = new FCMsgResponse();
  message->responseType = FC_RESPONSE_PUT_URI;
  answer(message, response, "[FC] ResponsePutUri:%d code[%d]");
  _listener->pushMsg(message);
}

void FCUploader::receiveResponseDeleteServices(HttpClient*, HttpResponse* response) {
  auto* message = new FCMsgResponse();
  message->responseType = FC_RESPONSE_DELETE_SERVICES;
  answer(message, response, "[FC] ResponseDeleteServices:%d code[%d]");
  _listener->pushMsg(message);
}

// ---- steps (worker thread) ----

bool FCUploader::checkCapabilityResponse(FCMsgResponse* message) {
  // The cast gives null for an answer that belongs to another step, so a stray message fails the
  // step instead of being read as the wrong type.
  auto* capability = dynamic_cast<FCMsgResponseGetCapability*>(message);
  if (capability == nullptr || !message->success || message->httpCode != 200) return false;
  _paths = capability->paths;
  // Only an exact match counts; "/v1/storage/" or "/v2/storage" would not be taken. The stored
  // path becomes part of each later services URL.
  for (const std::string& path : _paths) {
    if (path == kV1Storage) {
      _storagePath = path;
      return true;
    }
  }
  FC_LOG(QZ_LOG_ERROR, "[!] cannot find V1 path");
  return false;
}

bool FCUploader::checkServicesResponse(FCMsgResponse* message) {
  auto* services = dynamic_cast<FCMsgResponsePostServices*>(message);
  if (services == nullptr || !message->success || message->httpCode != 200) return false;
  if (!isAcceptableServiceId(services->id)) {
    FC_LOG(QZ_LOG_ERROR, "[!] PostServices id refused");
    return false;
  }
  _serviceId = services->id;
  return true;
}

bool FCUploader::checkDisplayResponse(FCMsgResponse* message) {
  auto* display = dynamic_cast<FCMsgResponsePostDisplay*>(message);
  if (display == nullptr || !message->success || message->httpCode != 200) return false;
  // Zero remaining pages fails the step even though the HTTP code was 200, and the URI is then not
  // stored.
  if (display->remainingPages == 0) {
    FC_LOG(QZ_LOG_WARN, "No remainig pages on KRT");
    return false;
  }
  if (!isAcceptableUploadUri(display->uri)) {
    FC_LOG(QZ_LOG_ERROR, "[!] PostDisplay uri refused");
    return false;
  }
  _uploadUri = display->uri;
  return true;
}

bool FCUploader::checkPutResponse(FCMsgResponse* message) { return message->success && message->httpCode == 200; }

// Dispatches on the uploader's state, not on the message's responseType. The message is only
// borrowed: the caller deletes it afterwards, so nothing may keep the pointer.
void FCUploader::processResponseMsg(FCMsgResponse* message) {
  if (message == nullptr) return;
  switch (_state) {
    case STATE_CAPABILITY:
      return onCapability(message);
    case STATE_SERVICES:
      return onServices(message);
    case STATE_DISPLAY:
      return onDisplay(message);
    case STATE_PUT:
      return onPut(message);
    case STATE_DELETE:
      // Whatever the answer to the delete request says, the upload is over: its result was
      // reported earlier and only the uploader's own removal is left.
      return finish();
    default:
      FC_LOG(QZ_LOG_ERROR, "[!] FCUploader::send state not happen:%d", _state);
      return;
  }
}

void FCUploader::onCapability(FCMsgResponse* message) {
  // No service exists yet, so the failure path without a delete request is the right one.
  if (!checkCapabilityResponse(message)) return failStep(message);
  _state = STATE_SERVICES;
  requestServices();
}

// The file is measured again for the display request: one that grew past the limit since the
// owner's check is refused here, before its size is announced or its bytes read.
void FCUploader::onServices(FCMsgResponse* message) {
  if (!checkServicesResponse(message)) return failStep(message);
  measureFile();
  // Exactly 104857600 bytes still pass. The failure is reported under the display step with code
  // 0, since that request was not sent.
  if (_fileSize > kMaxFileSize) {
    FC_LOG(QZ_LOG_ERROR, "[FC] upload file too large:%lld", static_cast<long long>(_fileSize));
    return failWithService(FC_RESPONSE_POST_DISPLAY, 0);
  }
  _state = STATE_DISPLAY;
  requestDisplay();
}

void FCUploader::onDisplay(FCMsgResponse* message) {
  // From here on the board holds a service for this upload, so a failure has to delete it as well.
  if (!checkDisplayResponse(message)) return failWithService(message->responseType, message->httpCode);
  _state = STATE_PUT;
  requestPut();
}

void FCUploader::onPut(FCMsgResponse* message) {
  // Reported before the service is deleted, so the owner need not wait for the cleanup and its
  // outcome cannot change the result. Only code 200 counts as success: a PUT answered with 201 is
  // reported as 2.
  _listener->notifyUploadResult(checkPutResponse(message) ? 0 : 2, message->responseType, message->httpCode);
  _state = STATE_DELETE;
  requestDelete();
}

// Callers return straight after this call, so the owner hears of the failure once and the next
// expected answer is the one to the delete request.
void FCUploader::failWithService(int responseType, int httpCode) {
  _listener->notifyUploadResult(2, responseType, httpCode);
  _state = STATE_DELETE;
  requestDelete();
}

void FCUploader::failStep(FCMsgResponse* message) {
  _listener->notifyUploadResult(2, message->responseType, message->httpCode);
  // Removal is requested through the queue because the owner is still inside a call on this
  // object; deleting it directly would pull it away under that call.
  _listener->pushMsg(new FCMsgDeleteInstance(_uploaderId));
}

void FCUploader::finish() { _listener->pushMsg(new FCMsgDeleteInstance(_uploaderId)); }
