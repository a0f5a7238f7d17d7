// FCUploader: delivers one PDF to the board's file API in five steps (capability, storage
// service, display request, PUT of the PDF, deletion of the service) and reports the one result
// to its owner. Requests are handed to the main thread, where the HTTP client runs them; the
// answer handlers run there and only queue a message; everything else runs on the owner's worker.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "filecomm/FCHttpFileUploaderListener.h"
#include "filecomm/FCMsg.h"
#include "platform/cocos/network/HttpClient.h"

class FCUploader {
 public:
  // The steps the uploader waits for (the numbers appear in its log lines).
  enum State {
    STATE_NEW = 0,
    STATE_CAPABILITY = 1,
    STATE_DISPLAY = 2,
    STATE_SERVICES = 3,
    STATE_DELETE = 4,
    STATE_PUT = 5
  };

  // The largest PDF sent (100 MiB).
  static constexpr int64_t kMaxFileSize = 104857600;

  FCUploader(FCHttpFileUploaderListener* listener, bool deleteFileWhenDone, const std::string& host,
             const std::string& passcode, const std::string& pdfPath);
  ~FCUploader();
  FCUploader(const FCUploader&) = delete;
  FCUploader& operator=(const FCUploader&) = delete;

  void setUpUserAgent();
  void send();
  void processResponseMsg(FCMsgResponse* message);
  int getUploaderId() const { return _uploaderId; }
  int getState() const { return _state; }
  const std::string& getUserAgent() const { return _userAgent; }

  // Connect and inactivity time-out of every request, in seconds (20 unless changed).
  static void setRequestTimeout(int seconds);

  // Answer handlers, main thread.
  void receiveResponseGetCapability(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);
  void receiveResponsePostServices(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);
  void receiveResponsePostDisplay(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);
  void receiveResponsePutUri(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);
  void receiveResponseDeleteServices(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);

 private:
  using Handler = void (FCUploader::*)(cocos2d::network::HttpClient*, cocos2d::network::HttpResponse*);

  // What an outstanding request's callback reaches the uploader through: the destructor cuts
  // it, so an answer that arrives after the uploader is gone is dropped.
  struct Link {
    std::mutex lock;
    FCUploader* uploader;
  };

  void requestCapability();
  void requestServices();
  void requestDisplay();
  void requestPut();
  void requestDelete();
  void sendRequest(cocos2d::network::HttpRequest::Type type, const std::string& url, std::vector<std::string> headers,
                   std::vector<char> body, Handler handler);

  bool checkCapabilityResponse(FCMsgResponse* message);
  bool checkServicesResponse(FCMsgResponse* message);
  bool checkDisplayResponse(FCMsgResponse* message);
  bool checkPutResponse(FCMsgResponse* message);
  void onCapability(FCMsgResponse* message);
  void onServices(FCMsgResponse* message);
  void onDisplay(FCMsgResponse* message);
  void onPut(FCMsgResponse* message);
  void failStep(FCMsgResponse* message);
  // Reports the failure once a storage service exists, then deletes the service.
  void failWithService(int responseType, int httpCode);
  void finish();

  std::string servicesUrl() const;
  void measureFile();
  bool readFile(std::vector<char>& bytes);
  void answer(FCMsgResponse* message, cocos2d::network::HttpResponse* response, const char* logFormat);

  FCHttpFileUploaderListener* const _listener;
  const std::string _host;
  std::vector<std::string> _paths;
  std::string _storagePath;
  std::string _uploadUri;
  std::string _serviceId;
  const std::string _pdfPath;
  int64_t _fileSize = 0;
  const std::string _passcode;
  const int _uploaderId;
  int _state = STATE_NEW;
  std::string _userAgent;
  const bool _deleteFileWhenDone;
  std::shared_ptr<Link> _link;
};
