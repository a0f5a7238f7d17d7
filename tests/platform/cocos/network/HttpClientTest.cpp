/*
 * Sends real HTTP requests to scripted servers on the loopback interface and checks both what the
 * server received and what the caller is told. sendRequest fills an Outcome from the response
 * callback, and awaitOneCallback runs Director frames until that callback has come, because it is
 * delivered on the main thread. The tests share one client through getInstance; time-outs are set
 * on it before sending, and each test destroys it so that the next starts with a new one.
 */
#include "platform/cocos/network/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cocos/CCDirector.h"
#include "tests/platform/cocos/network/LoopbackHttpServer.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TestSupport.h"

using namespace cocos2d;
using namespace cocos2d::network;
using qztest::HttpScript;
using qztest::LoopbackHttpServer;

namespace {

// Holds what the callback reported. The request's callback keeps a plain pointer to it, so an
// Outcome must live until the callback has run. The defaults look like a failure, so callbacks has
// to be checked to tell a failed exchange from one not yet answered.
struct Outcome {
  int callbacks = 0;
  bool succeed = false;
  long code = 0;
  std::string body;
  std::string header;
  std::string error;
  bool onMainThread = false;
};

// Set during static initialisation, on the thread that starts the program. The tests run their
// frames on that same thread, so a callback from a worker thread gives a different id.
const std::thread::id kMainThread = std::this_thread::get_id();

// Sends one request as the UI would: create, fill, send, release the caller's reference.
void sendRequest(HttpRequest::Type type, const std::string& url, const std::vector<std::string>& headers,
                 const std::string& body, Outcome* outcome) {
  auto* request = new HttpRequest();
  request->setRequestType(type);
  request->setUrl(url);
  request->setHeaders(headers);
  // An empty body sets no request data at all; a POST sent this way is still expected to carry a
  // Content-Length of 0.
  if (!body.empty()) request->setRequestData(body.data(), body.size());
  request->setResponseCallback([outcome](HttpClient*, HttpResponse* response) {
    ++outcome->callbacks;
    outcome->succeed = response->isSucceed();
    outcome->code = response->getResponseCode();
    // Copying by range keeps zero bytes, where reading the data as a C string would stop at the
    // first one.
    outcome->body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
    outcome->header.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
    outcome->error = response->getErrorBuffer();
    outcome->onMainThread = std::this_thread::get_id() == kMainThread;
  });
  HttpClient::getInstance()->send(request);
  // The callback comes in a later frame, so the client needs its own reference to the request from
  // send onwards.
  request->release();
}

// Runs frames until `condition` holds or `limit` passes.
bool runFramesUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  return qztest::waitUntil(
      [&] {
        // A frame runs before the condition is tested, since the callbacks that change an Outcome
        // are delivered in frames.
        Director::getInstance()->mainLoop(0.016f);
        return condition();
      },
      limit);
}

// Waits for the first callback, then runs frames a little longer so that a second would show.
void awaitOneCallback(Outcome& outcome, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  // On a time-out, ASSERT leaves just this helper and the calling test goes on with the default
  // Outcome.
  ASSERT_TRUE(runFramesUntil([&] { return outcome.callbacks > 0; }, limit));
  // The condition stays false, so this uses up the whole 200 ms and its result is of no interest.
  runFramesUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(outcome.callbacks, 1);
  EXPECT_TRUE(outcome.onMainThread);
}

// Cuts each line at its first colon. A line without a colon is kept whole, because substr takes
// npos as "to the end".
std::vector<std::string> headerNames(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) names.push_back(line.substr(0, line.find(':')));
  return names;
}

// One request and the header names it should add. GET adds none, while the other methods add
// Content-Length even with an empty body.
struct MethodCase {
  HttpRequest::Type type;
  const char* method;
  std::string body;
  std::vector<std::string> extraNames;  // beyond Host and the caller's own lines
};

TEST(HttpClientTest, EachMethodSendsExactlyTheCallersHeadersAndBody) {
  const std::vector<std::string> headers = {"Content-Type: application/json;",
                                            "User-Agent: KRTClient/1.3 (Windows 6.1)", "Authorization: secret"};
  const MethodCase cases[] = {
      {HttpRequest::Type::GET, "GET", "", {}},
      {HttpRequest::Type::POST, "POST", "", {"Content-Length"}},
      {HttpRequest::Type::POST, "POST", "{\"type\":\"pdf\",\"size\":12}", {"Content-Length"}},
      {HttpRequest::Type::PUT, "PUT", std::string(3 * 1024 * 1024, 'p'), {"Content-Length"}},
      {HttpRequest::Type::DELETE, "DELETE", "{\"id\":\"svc-1\"}", {"Content-Length"}},
  };
  for (const MethodCase& item : cases) {
    SCOPED_TRACE(item.method + std::string(" with ") + std::to_string(item.body.size()) + " bytes");
    HttpScript script;
    script.answerHeaders = {"X-Board: answer"};
    // The explicit length keeps the zero byte inside the text: 25 characters, the zero, "tail" and
    // the literal's closing zero make 31. A client that treats the answer as a C string would
    // return 25.
    script.answerBody = std::string("{\"paths\":[\"/v1/storage\"]}\0tail", 31);
    LoopbackHttpServer server(script);
    Outcome outcome;
    sendRequest(item.type, server.url("/api/capability"), headers, item.body, &outcome);
    awaitOneCallback(outcome);

    EXPECT_TRUE(outcome.succeed);
    EXPECT_EQ(outcome.code, 200);
    EXPECT_EQ(outcome.body, script.answerBody);
    EXPECT_NE(outcome.header.find("X-Board: answer\r\n"), std::string::npos);
    ASSERT_EQ(server.requests().size(), 1u);
    const qztest::RecordedHttpRequest recorded = server.requests().front();
    EXPECT_EQ(recorded.requestLine, std::string(item.method) + " /api/capability HTTP/1.1");
    EXPECT_EQ(recorded.body, item.body);
    std::vector<std::string> expectedNames = {"Host"};
    for (const std::string& name : headerNames(headers)) expectedNames.push_back(name);
    for (const std::string& name : item.extraNames) expectedNames.push_back(name);
    std::vector<std::string> names = headerNames(recorded.headerLines);
    // Both lists are sorted because the place of Host and Content-Length among the lines is not
    // part of the check. A header added by the client itself, such as Accept or Expect, would make
    // the lists differ.
    std::sort(names.begin(), names.end());
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames);
    std::vector<std::string> callerLines;
    for (const std::string& line : recorded.headerLines) {
      if (std::find(headers.begin(), headers.end(), line) != headers.end()) callerLines.push_back(line);
    }
    // The caller's lines must arrive unchanged, including the semicolon after application/json,
    // and in the order given.
    EXPECT_EQ(callerLines, headers);
    // For a GET no line matches and nothing is checked here; the comparison of names has already
    // ruled out a Content-Length.
    for (const std::string& line : recorded.headerLines) {
      if (line.rfind("Content-Length:", 0) == 0) {
        EXPECT_EQ(line, "Content-Length: " + std::to_string(item.body.size()));
      }
    }
  }
  HttpClient::destroyInstance();
}

struct FailureCase {
  const char* name;
  HttpScript::Reply reply;
};

// A server that closes, one that stays silent and a port where nobody listens must each end in one
// callback with succeed false. The read time-out of one second keeps the silent case well within
// the ten-second wait.
TEST(HttpClientTest, EveryFailedExchangeGivesOneUnsuccessfulCallback) {
  HttpClient::getInstance()->setTimeoutForRead(1);
  const FailureCase cases[] = {
      {"closed without answer", HttpScript::Reply::kCloseWithoutAnswer},
      {"no answer within the read time-out", HttpScript::Reply::kHangAfterRequest},
  };
  for (const FailureCase& item : cases) {
    SCOPED_TRACE(item.name);
    HttpScript script;
    script.reply = item.reply;
    LoopbackHttpServer server(script);
    Outcome outcome;
    sendRequest(HttpRequest::Type::POST, server.url("/api/v1/storage/services"), {}, "", &outcome);
    awaitOneCallback(outcome);
    EXPECT_FALSE(outcome.succeed);
    EXPECT_FALSE(outcome.error.empty());
  }

  SCOPED_TRACE("connection refused");
  Outcome refused;
  sendRequest(HttpRequest::Type::GET, "http://127.0.0.1:" + std::to_string(qztest::closedLoopbackPort()) + "/api", {},
              "", &refused);
  awaitOneCallback(refused);
  EXPECT_FALSE(refused.succeed);
  // No status line was received, so the code stays 0.
  EXPECT_EQ(refused.code, 0);
  HttpClient::destroyInstance();
}

// Success means that the exchange was completed, whatever the status. Callers have to look at the
// code to tell a 404 from a 200.
TEST(HttpClientTest, AnAnswerOtherThan200IsDeliveredWithItsCode) {
  HttpScript script;
  script.status = 404;
  script.answerBody = "missing";
  LoopbackHttpServer server(script);
  Outcome outcome;
  sendRequest(HttpRequest::Type::GET, server.url("/api/capability"), {}, "", &outcome);
  awaitOneCallback(outcome);
  EXPECT_TRUE(outcome.succeed);
  EXPECT_EQ(outcome.code, 404);
  EXPECT_EQ(outcome.body, "missing");
  HttpClient::destroyInstance();
}

// With a file address, a PUT could create a local file and a GET could return one, so both are
// tried and must fail without touching or revealing the file. A redirect is handed to the caller
// as a plain 302 answer.
TEST(HttpClientTest, OtherSchemesAreRefusedAndRedirectsAreNotFollowed) {
  qztest::TempDir folder;
  qztest::writeFile(folder.file("secret.txt"), "local file");
  Outcome file;
  sendRequest(HttpRequest::Type::PUT, "file://" + folder.file("written.txt"), {}, "body", &file);
  awaitOneCallback(file);
  EXPECT_FALSE(file.succeed);
  EXPECT_FALSE(qztest::fileExists(folder.file("written.txt")));
  Outcome read;
  sendRequest(HttpRequest::Type::GET, "file://" + folder.file("secret.txt"), {}, "", &read);
  awaitOneCallback(read);
  EXPECT_FALSE(read.succeed);
  EXPECT_EQ(read.body, "");

  HttpScript target;
  LoopbackHttpServer elsewhere(target);
  HttpScript redirect;
  redirect.status = 302;
  redirect.answerHeaders = {"Location: " + elsewhere.url("/stolen")};
  LoopbackHttpServer server(redirect);
  Outcome moved;
  sendRequest(HttpRequest::Type::PUT, server.url("/upload"), {"Authorization: secret"}, "pdf", &moved);
  awaitOneCallback(moved);
  EXPECT_TRUE(moved.succeed);
  EXPECT_EQ(moved.code, 302);
  EXPECT_EQ(server.requests().size(), 1u);
  // Counting connections and not just requests shows that the second server was not even
  // contacted, so neither the Authorization line nor the body went there.
  EXPECT_EQ(elsewhere.connections(), 0);
  HttpClient::destroyInstance();
}

// Both servers use the same script, so the answer does not tell which one gave it; the request and
// connection counts do. The variables are set before the request is sent.
TEST(HttpClientTest, AProxyFromTheEnvironmentIsIgnored) {
  HttpScript script;
  LoopbackHttpServer proxy(script);
  LoopbackHttpServer board(script);
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
    setenv(name, ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
  }
  Outcome outcome;
  sendRequest(HttpRequest::Type::GET, board.url("/api/capability"), {}, "", &outcome);
  awaitOneCallback(outcome);
  EXPECT_TRUE(outcome.succeed);
  EXPECT_EQ(board.requests().size(), 1u);
  EXPECT_EQ(proxy.connections(), 0);
  HttpClient::destroyInstance();
}

// The answer time-out runs only once the body has gone, so it does not cut a slow upload either.
TEST(HttpClientTest, ASlowUploadThatKeepsMovingOutlastsTheReadAndAnswerTimeOuts) {
  // Both limits are far shorter than the upload. The read time-out must therefore measure a lack
  // of progress and not the total time.
  HttpClient::getInstance()->setTimeoutForRead(1);
  HttpClient::getInstance()->setTimeoutForAnswer(1);
  HttpScript script;
  script.bodyChunkBytes = 32 * 1024;
  script.bodyChunkPauseMs = 40;
  LoopbackHttpServer server(script, 8 * 1024);
  const std::string body(1024 * 1024, 'd');
  Outcome outcome;
  auto started = std::chrono::steady_clock::now();
  sendRequest(HttpRequest::Type::PUT, server.url("/upload"), {}, body, &outcome);
  awaitOneCallback(outcome, std::chrono::milliseconds(30000));
  // The time includes the 200 ms that awaitOneCallback adds, so more than 1500 ms means that the
  // exchange itself took about 1300 ms or more, longer than either time-out.
  EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
  EXPECT_TRUE(outcome.succeed) << outcome.error;
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests().front().body, body);
  HttpClient::destroyInstance();
}

// The server does not read the body. A small body could fit into the sockets' buffers and count as
// sent, so 4 MiB are used to leave the upload stuck part-way.
TEST(HttpClientTest, AStalledUploadFailsAfterTheReadTimeOut) {
  HttpClient::getInstance()->setTimeoutForRead(1);
  HttpScript script;
  script.reply = HttpScript::Reply::kHangBeforeBody;
  LoopbackHttpServer server(script, 8 * 1024);
  Outcome outcome;
  auto started = std::chrono::steady_clock::now();
  sendRequest(HttpRequest::Type::PUT, server.url("/upload"), {}, std::string(4 * 1024 * 1024, 's'), &outcome);
  awaitOneCallback(outcome);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_FALSE(outcome.succeed);
  HttpClient::destroyInstance();
}

// The pauses of 200 ms are shorter than the read time-out, so that limit does not end the
// exchange. The full answer of 100000 bytes would take hours, which leaves the answer time-out to
// stop it, and the exact error text confirms that it did.
TEST(HttpClientTest, AnAnswerTrickledPastTheAnswerTimeOutFails) {
  HttpClient::getInstance()->setTimeoutForRead(1);
  HttpClient::getInstance()->setTimeoutForAnswer(1);
  HttpScript script;
  script.answerBody = std::string(100000, 't');
  script.answerBytePauseMs = 200;
  LoopbackHttpServer server(script);
  Outcome outcome;
  auto started = std::chrono::steady_clock::now();
  sendRequest(HttpRequest::Type::POST, server.url("/slow"), {}, "{}", &outcome);
  awaitOneCallback(outcome, std::chrono::milliseconds(10000));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_FALSE(outcome.succeed);
  EXPECT_EQ(outcome.error, "the answer took longer than its time-out");
  HttpClient::destroyInstance();
}

// The request must keep the one-second limit it was sent with. If the later 300 seconds applied to
// it, no callback would come within the eight seconds allowed and awaitOneCallback would fail.
TEST(HttpClientTest, TheTimeOutsInForceAtSendingApply) {
  HttpScript script;
  script.reply = HttpScript::Reply::kHangAfterRequest;
  LoopbackHttpServer server(script);
  HttpClient::getInstance()->setTimeoutForRead(1);
  Outcome outcome;
  sendRequest(HttpRequest::Type::GET, server.url("/slow"), {}, "", &outcome);
  HttpClient::getInstance()->setTimeoutForRead(300);
  awaitOneCallback(outcome, std::chrono::milliseconds(8000));
  EXPECT_FALSE(outcome.succeed);
  HttpClient::destroyInstance();
}

TEST(HttpClientTest, AnOversizedAnswerIsCutOff) {
  HttpScript script;
  // One byte over the limit is enough to fail. The caller then gets an empty body and not the part
  // received so far.
  script.answerBody = std::string(HttpTransfer::kMaxResponseBytes + 1, 'x');
  LoopbackHttpServer server(script);
  Outcome outcome;
  sendRequest(HttpRequest::Type::GET, server.url("/big"), {}, "", &outcome);
  awaitOneCallback(outcome);
  EXPECT_FALSE(outcome.succeed);
  EXPECT_EQ(outcome.body.size(), 0u);
  HttpClient::destroyInstance();
}

// Destroying the client must end the request under way and those still waiting, with one failed
// callback for each. The callbacks arrive in frames run after the client has been destroyed.
TEST(HttpClientTest, StoppingTheClientStillAnswersEveryRequestOnce) {
  HttpScript script;
  script.reply = HttpScript::Reply::kHangAfterRequest;
  LoopbackHttpServer server(script);
  Outcome outcomes[3];
  for (Outcome& outcome : outcomes) sendRequest(HttpRequest::Type::GET, server.url("/hang"), {}, "", &outcome);
  // This waits without running frames, so no callback can be delivered before the client is
  // destroyed. The server has then recorded one request, and it does not answer it.
  ASSERT_TRUE(qztest::waitUntil([&] { return server.requests().size() == 1; }));
  HttpClient::destroyInstance();
  for (Outcome& outcome : outcomes) {
    awaitOneCallback(outcome);
    EXPECT_FALSE(outcome.succeed);
  }
}

}  // namespace
