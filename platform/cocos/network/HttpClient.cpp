/*
 * Carries requests from the main thread to one worker and the answers back. send queues a Job
 * under _lock and starts the thread if needed; workerMain performs jobs in turn, and deliver posts
 * each result to the scheduler, which runs the callback. On shutdown the worker drains the queue
 * with failed results before it is joined.
 */
#include "platform/cocos/network/HttpClient.h"

#include <curl/curl.h>
#include <pthread.h>

#include <memory>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCScheduler.h"

namespace cocos2d {
namespace network {

namespace {

constexpr int kDefaultConnectTimeout = 30;
constexpr int kDefaultReadTimeout = 60;

HttpClient* s_instance = nullptr;

// curl's global set-up is not thread-safe on every libcurl: it runs once, during static
// initialisation (before any thread of the program starts), or at the first client at the latest.
bool initializeCurlOnce() {
  static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialized) log("HttpClient: libcurl initialisation failed");
  return initialized;
}

[[maybe_unused]] const bool s_curlReady = initializeCurlOnce();

}  // namespace

HttpClient* HttpClient::getInstance() {
  if (s_instance == nullptr) {
    initializeCurlOnce();
    // The director exists before the worker first posts to the main thread.
    Director::getInstance();
    s_instance = new HttpClient();
  }
  return s_instance;
}

void HttpClient::destroyInstance() {
  HttpClient* client = s_instance;
  s_instance = nullptr;
  // Blocks the calling thread until the worker has dealt with every queued job.
  delete client;
}

HttpClient::HttpClient() : _timeoutForConnect(kDefaultConnectTimeout), _timeoutForRead(kDefaultReadTimeout) {}

HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> guard(_lock);
    // Set under the lock although it is atomic: otherwise the worker could test its wait
    // condition, miss the notification and sleep for good, hanging the join.
    _stopping = true;
  }
  _wake.notify_all();
  // Not joinable when nothing was ever sent.
  if (_worker.joinable()) _worker.join();
}

void HttpClient::setTimeoutForConnect(int seconds) {
  _timeoutForConnect = seconds > 0 ? seconds : kDefaultConnectTimeout;
}

void HttpClient::setTimeoutForRead(int seconds) { _timeoutForRead = seconds > 0 ? seconds : kDefaultReadTimeout; }

void HttpClient::setTimeoutForAnswer(int seconds) { _timeoutForAnswer = seconds > 0 ? seconds : 0; }

void HttpClient::send(HttpRequest* request) {
  if (request == nullptr) return;
  // Matched by the release in deliver's posted function.
  request->retain();
  Job job{request, HttpTransferRequest()};
  job.transfer.type = request->getRequestType();
  job.transfer.url = request->getUrl();
  job.transfer.headers = request->getHeaders();
  // A pointer, not a copy: the request's body must not change until its callback has run.
  job.transfer.body = &request->getRequestBytes();
  job.transfer.connectTimeoutSeconds = _timeoutForConnect;
  job.transfer.readTimeoutSeconds = _timeoutForRead;
  job.transfer.answerTimeoutSeconds = _timeoutForAnswer;
  {
    std::lock_guard<std::mutex> guard(_lock);
    _jobs.push_back(std::move(job));
  }
  _wake.notify_one();
  // The thread may start after the notification; takeJob checks the queue before sleeping, so the
  // job is still found.
  startWorker();
}

void HttpClient::startWorker() {
  if (_worker.joinable()) return;
  _worker = std::thread([this] { workerMain(); });
}

bool HttpClient::takeJob(Job& job) {
  std::unique_lock<std::mutex> guard(_lock);
  _wake.wait(guard, [this] { return _stopping || !_jobs.empty(); });
  // Waking with an empty queue means stopping. While jobs remain they are handed out even then, so
  // that each gets its answer.
  if (_jobs.empty()) return false;
  job = std::move(_jobs.front());
  _jobs.pop_front();
  return true;
}

void HttpClient::workerMain() {
  pthread_setname_np(pthread_self(), "qz-http");
  Job job;
  while (takeJob(job)) {
    HttpTransferResult result;
    // Jobs still waiting at shutdown are answered without touching the network; one already under
    // way was given the flag through perform.
    if (_stopping) {
      result.error = "cancelled";
    } else {
      result = HttpTransfer::perform(job.transfer, _stopping);
    }
    deliver(job.request, result);
  }
}

void HttpClient::deliver(HttpRequest* request, const HttpTransferResult& result) {
  // Shared so that the posted function can be copied and still move the header and body out of the
  // one result.
  auto answer = std::make_shared<HttpTransferResult>(result);
  Director::getInstance()->getScheduler()->performFunctionInCocosThread([request, answer] {
    auto* response = new HttpResponse(request);
    response->setSucceed(answer->completed);
    response->setResponseCode(answer->responseCode);
    response->setResponseHeader(std::move(answer->header));
    response->setResponseData(std::move(answer->body));
    response->setErrorBuffer(answer->error);
    request->release();
    const ccHttpRequestCallback& callback = request->getCallback();
    if (callback) callback(s_instance, response);
    // Drops the creating reference; a callback that wants to keep the response must retain it.
    response->release();
  });
}

}  // namespace network
}  // namespace cocos2d
