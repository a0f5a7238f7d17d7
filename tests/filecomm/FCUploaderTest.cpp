/*
 * Drives the uploader through real HTTP exchanges with a simulated board on loopback and compares
 * its reported results and its requests with exact lists. The uploader pushes its messages to an
 * Owner; runUpload takes them out, hands each answer back through processResponseMsg and stops at
 * the deletion message, running Director frames in between. Tables of FailureCase go through
 * runFailureCases, where each row gets its own server, owner and uploader. They are declared in
 * that order so that the uploader is destroyed before the owner it points to. The HTTP client is
 * one per process, and runUpload destroys it when an upload ends.
 */
#include "filecomm/FCUploader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/QZSystemInfo.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/network/HttpTransfer.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/FileApiServer.h"

using boardsim::FileApiConfig;
using boardsim::FileApiRequest;
using boardsim::FileApiServer;
using boardsim::FileApiStep;

namespace {

const char kPasscode[] = "pass-1234";

// In the expected values below, `result` is 0 for a delivered PDF and 2 for a failed step,
// `responseType` tells which step decided it, and `httpCode` is 0 when that step got no HTTP
// status or was never requested.
struct Result {
  int result;
  int responseType;
  int httpCode;
  // EXPECT_EQ on two vectors of Result uses this operator element by element, so all three fields
  // must agree and a surplus result fails as well.
  bool operator==(const Result& other) const {
    return result == other.result && responseType == other.responseType && httpCode == other.httpCode;
  }
};

// Lets GoogleTest print the differing values as numbers. It is found by argument-dependent lookup,
// so it has to stay in the namespace of Result.
std::ostream& operator<<(std::ostream& out, const Result& result) {
  return out << "{" << result.result << ", " << result.responseType << ", " << result.httpCode << "}";
}

// Plays the file-sending node: queues the uploader's messages and records its results. The test
// thread runs the frames (main thread role) and hands the answers back (worker role).
class Owner : public FCHttpFileUploaderListener {
 public:
  // Takes ownership of the message, so it must have been created with new. The lock lets one
  // thread push while the test thread takes.
  void pushMsg(FCMsg* message) override {
    std::lock_guard<std::mutex> guard(lock);
    queue.emplace_back(message);
  }
  // Appends without the lock, unlike pushMsg, so it relies on being called on the thread that
  // later reads `results`.
  void notifyUploadResult(int result, int responseType, int httpCode) override {
    results.push_back({result, responseType, httpCode});
  }
  // Returns null when nothing is queued, which ends the inner loop of runUpload. The lock is
  // released on return, before the message is processed; held any longer, a push made during the
  // processing would deadlock on this non-recursive mutex.
  std::unique_ptr<FCMsg> take() {
    std::lock_guard<std::mutex> guard(lock);
    if (queue.empty()) return nullptr;
    std::unique_ptr<FCMsg> message = std::move(queue.front());
    queue.pop_front();
    return message;
  }

  std::mutex lock;
  std::deque<std::unique_ptr<FCMsg>> queue;
  std::vector<Result> results;
};

// Runs the uploader's steps until it asks for its deletion; `beforeAnswer` sees each answer first.
bool runUpload(FCUploader& uploader, Owner& owner, const std::function<void(FCMsgResponse&)>& beforeAnswer = nullptr) {
  // Starts the first step only; the later ones follow from the answers handed back in the loop
  // below.
  uploader.send();
  bool finished = false;
  bool done = qztest::waitUntil(
      [&] {
        cocos2d::Director::getInstance()->mainLoop(0.016f);
        while (std::unique_ptr<FCMsg> message = owner.take()) {
          if (message->kind == FC_MSG_DELETE_INSTANCE) {
            EXPECT_EQ(static_cast<FCMsgDeleteInstance&>(*message).uploaderId, uploader.getUploaderId());
            finished = true;
            // Goes on draining instead of returning, so an answer queued behind the deletion is
            // still processed and a second result would show up in `results`.
            continue;
          }
          // Whatever is not a deletion is taken to be an answer. A further message kind would need
          // its own branch before this cast.
          auto& answer = static_cast<FCMsgResponse&>(*message);
          EXPECT_EQ(answer.uploaderId, uploader.getUploaderId());
          // The hook runs before the uploader sees the answer, so a test can change the PDF at a
          // known point between two steps.
          if (beforeAnswer) beforeAnswer(answer);
          uploader.processResponseMsg(&answer);
        }
        return finished;
      },
      std::chrono::milliseconds(15000));
  // Done after success and after a time-out alike, while the caller's uploader and owner still
  // exist. The next upload then begins with a new client.
  cocos2d::network::HttpClient::destroyInstance();
  return done;
}

// Keeps the order of arrival, so a comparison with FailureCase::steps checks the sequence as well
// as the number of requests.
std::vector<FileApiStep> stepsOf(const std::vector<FileApiRequest>& requests) {
  std::vector<FileApiStep> steps;
  for (const FileApiRequest& request : requests) steps.push_back(request.step);
  return steps;
}

// The header lines the uploader chose: all but Host and Content-Length.
std::vector<std::string> ownHeaders(const FileApiRequest& request) {
  std::vector<std::string> lines;
  for (const std::string& line : request.headers) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test:
    // a line that has "Host:" further on is kept.
    if (line.rfind("Host:", 0) != 0 && line.rfind("Content-Length:", 0) != 0) lines.push_back(line);
  }
  return lines;
}

// One row of a table. `script` alters the default configuration before the server is started;
// `results` and `steps` are complete lists, so a second notification, a repeated request or a
// missing deletion fails the row.
struct FailureCase {
  const char* name;
  std::function<void(FileApiConfig&)> script;
  std::vector<Result> results;
  std::vector<FileApiStep> steps;
};

class FCUploaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::Director::getInstance();
    pdfPath = folder.file("upload.pdf");
    qztest::writeFile(pdfPath, pdf);
  }

  std::string hostOf(const FileApiServer& server) const { return "127.0.0.1:" + std::to_string(server.port()); }

  // N is deduced from the array, so a table can grow without a count to keep in step. A failed
  // ASSERT returns from this helper and skips the remaining rows, while a failed EXPECT goes on;
  // the trace adds the row's name to either message.
  template <size_t N>
  void runFailureCases(const FailureCase (&cases)[N]) {
    for (const FailureCase& item : cases) {
      SCOPED_TRACE(item.name);
      FileApiConfig config;
      item.script(config);
      FileApiServer server(config);
      std::string error;
      ASSERT_TRUE(server.start(error)) << error;
      Owner owner;
      // The false says that the PDF is not temporary, so the uploader's destructor leaves it in
      // place for the next row.
      FCUploader uploader(&owner, false, hostOf(server), kPasscode, pdfPath);
      ASSERT_TRUE(runUpload(uploader, owner));
      EXPECT_EQ(owner.results, item.results);
      EXPECT_EQ(stepsOf(server.requests()), item.steps);
    }
  }

  qztest::TempDir folder;
  std::string pdfPath;
  // The header takes 9 bytes and the filler 1234558, which gives exactly the 1234567 bytes that
  // the display request has to announce. Change both numbers together.
  std::string pdf = "%PDF-1.4\n" + std::string(1234567 - 9, 'x');
};

TEST_F(FCUploaderTest, TheFiveStepsSendWhatTheBoardExpects) {
  FileApiServer server{FileApiConfig()};
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  Owner owner;
  FCUploader uploader(&owner, false, hostOf(server), kPasscode, pdfPath);
  uploader.setUpUserAgent();
  const std::string agent = std::string("User-Agent: KRTClient/1.3 (Windows ") + qz::QZSystemInfo::getOSVersion() + ")";
  EXPECT_EQ(uploader.getUserAgent(), agent);
  ASSERT_TRUE(runUpload(uploader, owner));

  // The single success result belongs to the PUT; the DELETE that follows it reports nothing of
  // its own.
  EXPECT_EQ(owner.results, (std::vector<Result>{{0, FC_RESPONSE_PUT_URI, 200}}));
  std::vector<FileApiRequest> requests = server.requests();
  // This has to be an ASSERT: the loop below runs over the requests and indexes `expected`, which
  // has five entries.
  ASSERT_EQ(requests.size(), 5u);
  const std::string authorization = std::string("Authorization: ") + kPasscode;
  struct Expected {
    const char* method;
    std::string target;
    std::vector<std::string> headers;
    std::string body;
  };
  // Header lines are compared as whole lists, so their order counts too. The passcode goes only
  // with the display and PUT requests, and the id svc-0001 from the services answer comes back in
  // the display path and in the deletion body.
  const Expected expected[] = {
      {"GET", "/api/capability", {agent}, ""},
      {"POST", "/api/v1/storage/services", {agent}, ""},
      {"POST",
       "/api/v1/storage/services/svc-0001/display",
       {"Content-Type: application/json;", agent, authorization},
       "{\"type\":\"pdf\",\"size\":1234567}"},
      {"PUT",
       "/upload/svc-0001",
       {"Content-Type: application/pdf", "Content-Disposition: attachment; filename=\"KRT-Client\"", agent,
        authorization},
       pdf},
      {"DELETE", "/api/v1/storage/services", {"Content-Type: application/json;", agent}, "{\"id\":\"svc-0001\"}"},
  };
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(expected[i].method + std::string(" ") + expected[i].target);
    EXPECT_EQ(requests[i].method, expected[i].method);
    EXPECT_EQ(requests[i].target, expected[i].target);
    EXPECT_EQ(ownHeaders(requests[i]), expected[i].headers);
    // Compared with == inside EXPECT_TRUE so that a mismatch prints the body's size and not more
    // than a megabyte of PDF.
    EXPECT_TRUE(requests[i].body == expected[i].body) << requests[i].body.size() << " bytes";
  }
  // The uploader is still alive here, so this covers the upload itself; what its destructor
  // removes is tested separately.
  EXPECT_TRUE(qztest::fileExists(pdfPath));
}

// Replaces only the body and leaves the status as configured, which is why rows built with it
// expect code 200 even though the step fails.
void answerWith(FileApiConfig& config, FileApiStep step, const std::string& body) {
  config.answer(step).customBody = true;
  config.answer(step).body = body;
}

// The requests made show how far the uploader got. A refused capability answer ends the upload
// after one request, and a services answer without a usable id after two, since there is no
// service to delete. From the display step on a service exists, so each failure there still ends
// with the DELETE. The final rows show that 201 on the PUT counts as a failure and that a failed
// deletion does not change the success already reported.
TEST_F(FCUploaderTest, EachFailedStepGivesOneResultAndDeletesOnlyAnExistingService) {
  using S = FileApiStep;
  const std::vector<S> untilCapability = {S::kCapability};
  const std::vector<S> untilServices = {S::kCapability, S::kServices};
  const std::vector<S> withDelete = {S::kCapability, S::kServices, S::kDisplay, S::kDelete};
  const std::vector<S> all = {S::kCapability, S::kServices, S::kDisplay, S::kPut, S::kDelete};
  // Result 2 with code 200 means that the board answered normally but the uploader refused what
  // the answer contained.
  const Result capability{2, FC_RESPONSE_GET_CAPABILITY, 200};
  const Result services{2, FC_RESPONSE_POST_SERVICES, 200};
  const Result display{2, FC_RESPONSE_POST_DISPLAY, 200};
  const FailureCase cases[] = {
      {"storage path with a trailing slash",
       [](FileApiConfig& c) { answerWith(c, S::kCapability, "{\"paths\":[\"/v1/storage/\"]}"); },
       {capability},
       untilCapability},
      {"storage path in other case",
       [](FileApiConfig& c) { answerWith(c, S::kCapability, "{\"paths\":[\"/V1/storage\"]}"); },
       {capability},
       untilCapability},
      {"capability not JSON",
       [](FileApiConfig& c) { answerWith(c, S::kCapability, "paths=/v1/storage"); },
       {capability},
       untilCapability},
      {"capability with an array root",
       [](FileApiConfig& c) { answerWith(c, S::kCapability, "[\"/v1/storage\"]"); },
       {capability},
       untilCapability},
      {"paths not an array",
       [](FileApiConfig& c) { answerWith(c, S::kCapability, "{\"paths\":\"/v1/storage\"}"); },
       {capability},
       untilCapability},
      {"a path that is not text",
       [](FileApiConfig& c) { answerWith(c, S::kCapability, "{\"paths\":[1,\"/v1/storage\"]}"); },
       {capability},
       untilCapability},
      {"capability answered 404",
       [](FileApiConfig& c) { c.answer(S::kCapability).status = 404; },
       {{2, FC_RESPONSE_GET_CAPABILITY, 404}},
       untilCapability},
      {"service without id",
       [](FileApiConfig& c) { answerWith(c, S::kServices, "{\"name\":\"svc\"}"); },
       {services},
       untilServices},
      {"service id a number",
       [](FileApiConfig& c) { answerWith(c, S::kServices, "{\"id\":7}"); },
       {services},
       untilServices},
      {"service id climbing out",
       [](FileApiConfig& c) { answerWith(c, S::kServices, "{\"id\":\"../../x\"}"); },
       {services},
       untilServices},
      {"service id empty",
       [](FileApiConfig& c) { answerWith(c, S::kServices, "{\"id\":\"\"}"); },
       {services},
       untilServices},
      {"service id a dot segment",
       [](FileApiConfig& c) { answerWith(c, S::kServices, "{\"id\":\"..\"}"); },
       {services},
       untilServices},
      {"service id with CRLF",
       [](FileApiConfig& c) { answerWith(c, S::kServices, "{\"id\":\"a\\r\\nX-Evil: 1\"}"); },
       {services},
       untilServices},
      {"no remaining pages", [](FileApiConfig& c) { c.remainingPages = 0; }, {display}, withDelete},
      {"display without uri",
       [](FileApiConfig& c) { answerWith(c, S::kDisplay, "{\"remaining_pages\":3}"); },
       {display},
       withDelete},
      {"remaining pages as text",
       [](FileApiConfig& c) {
         // The uri is well formed, so the page count given as text is the only thing left to
         // refuse in this answer.
         answerWith(c, S::kDisplay, "{\"uri\":\"http://127.0.0.1:1/u\",\"remaining_pages\":\"3\"}");
       },
       {display},
       withDelete},
      {"a file uri", [](FileApiConfig& c) { c.uploadUri = "file:///tmp/stolen.pdf"; }, {display}, withDelete},
      {"a uri with CRLF",
       [](FileApiConfig& c) { c.uploadUri = "http://127.0.0.1:1/u\r\nX-Evil: 1"; },
       {display},
       withDelete},
      {"a uri with a space", [](FileApiConfig& c) { c.uploadUri = "http://127.0.0.1:1/u v"; }, {display}, withDelete},
      {"PUT answered 201",
       [](FileApiConfig& c) { c.answer(S::kPut).status = 201; },
       {{2, FC_RESPONSE_PUT_URI, 201}},
       all},
      {"deletion answered 500",
       [](FileApiConfig& c) { c.answer(S::kDelete).status = 500; },
       {{0, FC_RESPONSE_PUT_URI, 200}},
       all},
      {"capability closed without answer",
       [](FileApiConfig& c) { c.answer(S::kCapability).closeWithoutAnswer = true; },
       {{2, FC_RESPONSE_GET_CAPABILITY, 0}},
       untilCapability},
  };
  runFailureCases(cases);
}

// A hanging step yields code 0, since no status line ever arrives. In the last row the PUT has
// already given its result when the deletion hangs; runUpload still needs the deletion message, so
// that request has to time out too.
TEST_F(FCUploaderTest, ATimeOutAtEachStepGivesOneResult) {
  using S = FileApiStep;
  // The limit is set on the class and not on one uploader, so it covers each uploader that the
  // rows create.
  FCUploader::setRequestTimeout(1);
  const FailureCase cases[] = {
      {"capability",
       [](FileApiConfig& c) { c.answer(S::kCapability).hang = true; },
       {{2, FC_RESPONSE_GET_CAPABILITY, 0}},
       {S::kCapability}},
      {"services",
       [](FileApiConfig& c) { c.answer(S::kServices).hang = true; },
       {{2, FC_RESPONSE_POST_SERVICES, 0}},
       {S::kCapability, S::kServices}},
      {"display",
       [](FileApiConfig& c) { c.answer(S::kDisplay).hang = true; },
       {{2, FC_RESPONSE_POST_DISPLAY, 0}},
       {S::kCapability, S::kServices, S::kDisplay, S::kDelete}},
      {"PUT",
       [](FileApiConfig& c) { c.answer(S::kPut).hang = true; },
       {{2, FC_RESPONSE_PUT_URI, 0}},
       {S::kCapability, S::kServices, S::kDisplay, S::kPut, S::kDelete}},
      {"deletion",
       [](FileApiConfig& c) { c.answer(S::kDelete).hang = true; },
       {{0, FC_RESPONSE_PUT_URI, 200}},
       {S::kCapability, S::kServices, S::kDisplay, S::kPut, S::kDelete}},
  };
  runFailureCases(cases);
}

// Every answer byte arrives well within the inactivity limit, yet no step may stay open for ever.
TEST_F(FCUploaderTest, AnAnswerTrickledAtEachStepGivesOneResult) {
  using S = FileApiStep;
  FCUploader::setRequestTimeout(1);
  // Builds the script for one step. The inner lambda must copy `step`, because the parameter is
  // gone once the outer call returns.
  auto trickled = [](S step) {
    return [step](FileApiConfig& c) {
      // The body is nothing but spaces, so no part of it is a JSON value that a step could accept.
      answerWith(c, step, std::string(100000, ' '));
      c.answer(step).trickleMs = 500;
    };
  };
  const std::vector<S> all = {S::kCapability, S::kServices, S::kDisplay, S::kPut, S::kDelete};
  // Compared with the time-out table the code is 200 and not 0, because the status arrives before
  // the slow body. The PUT row shows that a status of 200 alone does not make a success: the
  // answer must also come to its end.
  const FailureCase cases[] = {
      {"capability", trickled(S::kCapability), {{2, FC_RESPONSE_GET_CAPABILITY, 200}}, {S::kCapability}},
      {"services", trickled(S::kServices), {{2, FC_RESPONSE_POST_SERVICES, 200}}, {S::kCapability, S::kServices}},
      {"display",
       trickled(S::kDisplay),
       {{2, FC_RESPONSE_POST_DISPLAY, 200}},
       {S::kCapability, S::kServices, S::kDisplay, S::kDelete}},
      {"PUT", trickled(S::kPut), {{2, FC_RESPONSE_PUT_URI, 200}}, all},
      {"deletion", trickled(S::kDelete), {{0, FC_RESPONSE_PUT_URI, 200}}, all},
  };
  runFailureCases(cases);
}

// The HTTP client runs one exchange at a time: a trickling board must not starve another upload.
TEST_F(FCUploaderTest, AnUploadToAHealthyBoardEndsWhileAnotherBoardTrickles) {
  FCUploader::setRequestTimeout(1);
  FileApiConfig trickling;
  answerWith(trickling, FileApiStep::kCapability, std::string(100000, ' '));
  trickling.answer(FileApiStep::kCapability).trickleMs = 500;
  FileApiServer slow(trickling);
  FileApiServer healthy{FileApiConfig()};
  std::string error;
  ASSERT_TRUE(slow.start(error)) << error;
  ASSERT_TRUE(healthy.start(error)) << error;
  Owner slowOwner;
  Owner healthyOwner;
  FCUploader first(&slowOwner, false, hostOf(slow), kPasscode, pdfPath);
  FCUploader second(&healthyOwner, false, hostOf(healthy), kPasscode, pdfPath);
  first.send();
  // Waits until the slow board has received its request, so that its exchange already occupies the
  // shared client when the second upload starts. Without this the second could run first and the
  // test would show nothing.
  ASSERT_TRUE(qztest::waitUntil([&] {
    cocos2d::Director::getInstance()->mainLoop(0.016f);
    return !slow.requests().empty();
  }));
  // Only the second uploader's answers are processed here. Messages for the first stay in
  // slowOwner's queue, so its outcome plays no part.
  EXPECT_TRUE(runUpload(second, healthyOwner));
  EXPECT_EQ(healthyOwner.results, (std::vector<Result>{{0, FC_RESPONSE_PUT_URI, 200}}));
  EXPECT_EQ(healthy.requests().size(), 5u);
}

// Answers no client could take whole, or whose members are not what the step reads.
TEST_F(FCUploaderTest, HostileAnswerBodiesFailTheirStepOnce) {
  using S = FileApiStep;
  // The padding alone is kMaxResponseBytes long, so the JSON around it takes the body over the
  // limit. The valid paths member comes first, which leaves the size as the reason for refusal.
  const std::string tooLarge = "{\"paths\":[\"/v1/storage\"],\"pad\":\"" +
                               std::string(cocos2d::network::HttpTransfer::kMaxResponseBytes, 'p') + "\"}";
  // The brackets are never closed. A parser that recursed once for each of them would be 200,000
  // calls deep before it could notice.
  const std::string deep(200000, '[');
  const std::string deepObject = "{\"id\":" + deep + "}";
  const Result capability{2, FC_RESPONSE_GET_CAPABILITY, 200};
  const Result services{2, FC_RESPONSE_POST_SERVICES, 200};
  const Result display{2, FC_RESPONSE_POST_DISPLAY, 200};
  const std::vector<S> untilServices = {S::kCapability, S::kServices};
  const std::vector<S> withDelete = {S::kCapability, S::kServices, S::kDisplay, S::kDelete};
  const FailureCase cases[] = {
      {"capability nested 200,000 deep",
       [&](FileApiConfig& c) { answerWith(c, S::kCapability, deep); },
       {capability},
       {S::kCapability}},
      {"services nested 200,000 deep inside the object",
       [&](FileApiConfig& c) { answerWith(c, S::kServices, deepObject); },
       {services},
       untilServices},
      {"display nested 200,000 deep",
       [&](FileApiConfig& c) { answerWith(c, S::kDisplay, deep); },
       {display},
       withDelete},
      {"capability of 4 MiB and a byte",
       [&](FileApiConfig& c) { answerWith(c, S::kCapability, tooLarge); },
       {capability},
       {S::kCapability}},
      {"paths an object",
       [](FileApiConfig& c) { answerWith(c, S::kCapability, "{\"paths\":{\"a\":\"/v1/storage\"}}"); },
       {capability},
       {S::kCapability}},
      {"service id null",
       [](FileApiConfig& c) { answerWith(c, S::kServices, "{\"id\":null}"); },
       {services},
       untilServices},
      {"remaining pages a fraction",
       [](FileApiConfig& c) {
         // Cut down to an integer, 2.5 would be 2 and pass as a page count; the expected failure
         // shows that a fraction is not rounded.
         answerWith(c, S::kDisplay, "{\"uri\":\"http://127.0.0.1:1/u\",\"remaining_pages\":2.5}");
       },
       {display},
       withDelete},
      {"remaining pages past the integer range",
       [](FileApiConfig& c) {
         // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit integer can hold.
         answerWith(c, S::kDisplay, "{\"uri\":\"http://127.0.0.1:1/u\",\"remaining_pages\":4294967296}");
       },
       {display},
       withDelete},
      {"uri an array",
       [](FileApiConfig& c) {
         answerWith(c, S::kDisplay, "{\"uri\":[\"http://127.0.0.1:1/u\"],\"remaining_pages\":3}");
       },
       {display},
       withDelete},
  };
  runFailureCases(cases);
}

// The owner checked the size; a file that grows past the limit before the display request is
// neither announced nor read.
TEST_F(FCUploaderTest, APdfGrownPastTheLimitBeforeTheDisplayStepIsRefused) {
  using S = FileApiStep;
  FileApiServer server{FileApiConfig()};
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  Owner owner;
  FCUploader uploader(&owner, false, hostOf(server), kPasscode, pdfPath);
  ASSERT_TRUE(runUpload(uploader, owner, [&](FCMsgResponse& answer) {
    if (answer.responseType == FC_RESPONSE_POST_SERVICES) {
      // truncate lengthens the file with zero bytes up to one past the limit, without writing that
      // much data. The answer being held back here is the one that leads to the display step.
      ASSERT_EQ(truncate(pdfPath.c_str(), FCUploader::kMaxFileSize + 1), 0);
    }
  }));
  // Code 0 and the missing kDisplay below belong together: the step failed before its request was
  // sent. The service already existed, so it is still deleted.
  EXPECT_EQ(owner.results, (std::vector<Result>{{2, FC_RESPONSE_POST_DISPLAY, 0}}));
  EXPECT_EQ(stepsOf(server.requests()), (std::vector<S>{S::kCapability, S::kServices, S::kDelete}));
}

TEST_F(FCUploaderTest, APdfThatCannotBeReadAtThePutFailsAndDeletesTheService) {
  using S = FileApiStep;
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> beforePut;
  };
  // The display request announced 1234567 bytes. "grown" leaves 4 more than that and "shrunk" only
  // 4 in all, so both no longer match the announced size.
  const Case cases[] = {
      {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
      {"grown", [](const std::string& path) { qztest::writeFile(path, qztest::readFile(path) + "more"); }},
      {"shrunk", [](const std::string& path) { qztest::writeFile(path, "%PDF"); }},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    // The previous case removed or rewrote the PDF, so each one starts by restoring it.
    qztest::writeFile(pdfPath, pdf);
    FileApiServer server{FileApiConfig()};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    Owner owner;
    FCUploader uploader(&owner, false, hostOf(server), kPasscode, pdfPath);
    ASSERT_TRUE(runUpload(uploader, owner, [&](FCMsgResponse& answer) {
      // Changes the file after its size was announced but before the uploader handles the display
      // answer and turns to the PUT.
      if (answer.responseType == FC_RESPONSE_POST_DISPLAY) item.beforePut(pdfPath);
    }));
    // No PUT reaches the board, hence code 0, and the step list goes from kDisplay straight to
    // kDelete.
    EXPECT_EQ(owner.results, (std::vector<Result>{{2, FC_RESPONSE_PUT_URI, 0}}));
    EXPECT_EQ(stepsOf(server.requests()), (std::vector<S>{S::kCapability, S::kServices, S::kDisplay, S::kDelete}));
  }
}

TEST_F(FCUploaderTest, TheUploaderRemovesOnlyATemporaryPdf) {
  // Neither uploader sends anything. The braces around each one end its life before the check that
  // follows, so the destructor alone decides whether the file is still there.
  Owner owner;
  { FCUploader picked(&owner, false, "127.0.0.1", kPasscode, pdfPath); }
  EXPECT_TRUE(qztest::fileExists(pdfPath));
  { FCUploader assembled(&owner, true, "127.0.0.1", kPasscode, pdfPath); }
  EXPECT_FALSE(qztest::fileExists(pdfPath));
}

TEST_F(FCUploaderTest, SendingTwiceIsRefused) {
  Owner owner;
  FCUploader uploader(&owner, false, "127.0.0.1:1", kPasscode, pdfPath);
  uploader.send();
  uploader.send();
  // No answer is handed back between the calls and this check, so the state is the one that send()
  // itself left.
  EXPECT_EQ(uploader.getState(), FCUploader::STATE_CAPABILITY);
}

TEST(FCUploaderIdTest, IdsRunFrom0To65530AndStartAgain) {
  Owner owner;
  // That makes 65531 ids, after which 0 comes again. Each uploader is destroyed before the next is
  // made, so an id is not reused just because its holder is gone. The first expected 0 holds only
  // if no uploader was made earlier in the process.
  for (int expected = 0; expected <= 65530; ++expected) {
    FCUploader uploader(&owner, false, "127.0.0.1", kPasscode, "");
    ASSERT_EQ(uploader.getUploaderId(), expected);
  }
  FCUploader again(&owner, false, "127.0.0.1", kPasscode, "");
  EXPECT_EQ(again.getUploaderId(), 0);
}

}  // namespace
