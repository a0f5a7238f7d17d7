/*
 * Checks the three steps that turn received bytes into a session result, without any network.
 * checkProgress decides whether the bytes so far form a whole answer, parseBody extracts the
 * values from the JSON, and handle runs a finished answer or a local failure through to one
 * callback. The tests start from one well-formed body and change a single detail at a time, so a
 * refusal can be traced to that detail. Accepted answers go into cm_env, so tests that reach it
 * initialize it first.
 */
#include "client_common/cm_sessionans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client_common/cm_result.h"

namespace {

const char kSessionId[] = "5e55104d0000000000000000c0ffee01";
const char kCastId[] = "ca57000000000000000000000000c001";

// The down and up params differ (20 and 30 against 21 and 31), so values read from the wrong group
// show up. extra goes in before the closing brace and must bring its own comma.
std::string sessionBody(const std::string& castId = kCastId, const std::string& extra = "") {
  return "{\"qztp\":\"qztp/1.1\",\"qzSessionId\":\"" + std::string(kSessionId) + "\",\"qzCastId\":\"" + castId +
         "\",\"qzAppServerExtCmdVer\":\"1.2\",\"castType\":\"1\",\"qzEngineServerIp\":\"127.0.0.2\","
         "\"networkQualityRepostSpanSec\":\"30\",\"qztpDownParams\":{\"requestSpan\":\"20\",\"sessionContinueTime\":"
         "\"30\"},\"qztpUpParams\":{\"requestSpan\":\"21\",\"sessionContinueTime\":\"31\"},\"timeSyncCount\":\"3\","
         "\"timeSyncSpanSec\":\"15\"" +
         extra + "}";
}

// The length header is computed from the body, so the answer stays consistent whatever body a test
// passes.
std::string answerText(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

CM_AnswerProgress progress(const std::string& text, size_t capacity = CM_SESSIONANS_BUFFER_SIZE) {
  return cm_sessionans_checkProgress(text.data(), text.size(), capacity);
}

TEST(cm_sessionansTest, ProgressOfReceivedBytes) {
  const std::string whole = answerText(200, "{\"a\":\"b\"}");
  // The header name is matched in any case and without a space after the colon, but not as the
  // tail of X-Content-Length. An answer with no usable length is refused at once, whereas
  // unfinished headers just mean that more bytes are needed.
  const struct {
    std::string text;
    CM_AnswerProgress expected;
  } cases[] = {
      {whole, CM_ANSWER_COMPLETE},
      {whole.substr(0, whole.size() - 1), CM_ANSWER_INCOMPLETE},
      {whole.substr(0, whole.find("\r\n\r\n") + 2), CM_ANSWER_INCOMPLETE},
      {"HTTP/1.1 200 OK\r\ncontent-LENGTH:2\r\n\r\n{}", CM_ANSWER_COMPLETE},
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", CM_ANSWER_COMPLETE},
      {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n{", CM_ANSWER_REFUSED},
      {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n{}", CM_ANSWER_REFUSED},
      {"HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\n{}", CM_ANSWER_REFUSED},
      {"HTTP/1.1 200 OK\r\nX-Content-Length: 2\r\n\r\n{}", CM_ANSWER_REFUSED},
      {"HTTP/1.1 200 OK\r\nContent-Length: 8200\r\n\r\n{", CM_ANSWER_REFUSED},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", CM_ANSWER_INCOMPLETE},
  };
  for (const auto& c : cases) EXPECT_EQ(progress(c.text), c.expected) << c.text;
  // With capacity 101, 100 bytes without a header end already count as too many, while 99 may
  // still grow. The limit is thus reached one byte before the capacity.
  EXPECT_EQ(progress(std::string(100, 'x'), 101), CM_ANSWER_REFUSED);
  EXPECT_EQ(progress(std::string(99, 'x'), 101), CM_ANSWER_INCOMPLETE);
}

TEST(cm_sessionansTest, WellFormedBodyGivesEveryValue) {
  const std::string body = sessionBody();
  CM_SessionAnswer answer{};
  ASSERT_EQ(cm_sessionans_parseBody(body.data(), body.size(), false, &answer), CM_RESULT_OK);
  EXPECT_STREQ(answer.engine.connectId, kSessionId);
  EXPECT_STREQ(answer.engine.castId, kCastId);
  EXPECT_STREQ(answer.engine.qztpVersion, "qztp/1.1");
  EXPECT_STREQ(answer.engine.extCmdVersion, "1.2");
  EXPECT_STREQ(answer.engine.engineAddress, "127.0.0.2");
  EXPECT_EQ(answer.engine.castType, 1);
  const CM_EnvConnectionInfo& c = answer.connection;
  EXPECT_EQ(c.networkQualityReportSpanSec, 30);
  EXPECT_EQ(c.downRequestSpan, 20);
  EXPECT_EQ(c.downSessionContinueTime, 30);
  EXPECT_EQ(c.upRequestSpan, 21);
  EXPECT_EQ(c.upSessionContinueTime, 31);
  EXPECT_EQ(c.timeSyncCount, 3);
  EXPECT_EQ(c.timeSyncSpanSec, 15);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  // If the text to replace were missing, the caller would go on to test an unchanged body; this
  // makes that visible. Only the first occurrence is replaced.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(cm_sessionansTest, MissingOrMalformedRequiredValuesAreRefused) {
  const std::string body = sessionBody();
  // Each entry spoils one thing. A required value is refused when it is absent, empty, too long
  // (33 characters for an ID, 257 for the address) or a number instead of a string. In the last
  // entry the required values all come before the deep nesting, so the parser may not stop
  // checking once it has them.
  const std::vector<std::string> refused = {
      replaced(body, "\"qzSessionId\"", "\"sessionId\""),
      replaced(body, "\"qzCastId\"", "\"castId\""),
      replaced(body, "\"qztp\":\"qztp/1.1\"", "\"qztp\":\"qztp/1\""),
      replaced(body, "\"qzEngineServerIp\"", "\"engineIp\""),
      replaced(body, "\"qztpDownParams\"", "\"downParams\""),
      replaced(body, "\"qztpUpParams\"", "\"upParams\""),
      sessionBody(std::string(kCastId) + "9"),
      sessionBody(""),
      replaced(body, "\"qzSessionId\":\"" + std::string(kSessionId) + "\"", "\"qzSessionId\":12"),
      replaced(body, "\"127.0.0.2\"", "\"" + std::string(257, 'a') + "\""),
      replaced(body, "\"127.0.0.2\"", "\"\""),
      body.substr(0, body.size() - 1),
      "[]",
      "not json",
      // Nesting far deeper than a stack could recurse, before and after the values.
      std::string(200000, '[') + std::string(200000, ']'),
      sessionBody(kCastId, ",\"x\":" + std::string(200000, '[') + std::string(200000, ']')),
  };
  for (const std::string& text : refused) {
    CM_SessionAnswer answer{};
    EXPECT_EQ(cm_sessionans_parseBody(text.data(), text.size(), false, &answer), CM_RESULT_BAD_ANSWER)
        << text.substr(0, 200);
  }
}

// A bad optional value does not fail the answer: parsing succeeds and that one field stays 0 or
// empty. In the last row the down span stays 0 although the up params hold a "requestSpan" further
// on, so the search does not go past a first match of the wrong type.
TEST(cm_sessionansTest, OptionalValuesOutsideTheirDigitsStayEmpty) {
  const struct {
    std::string from;
    std::string to;
  } cases[] = {
      {"\"castType\":\"1\"", "\"castType\":\"123\""},
      {"\"castType\":\"1\"", "\"castType\":1"},
      {"\"networkQualityRepostSpanSec\":\"30\"", "\"networkQualityRepostSpanSec\":\"12345\""},
      {"\"timeSyncCount\":\"3\"", "\"timeSyncCount\":\"\""},
      {"\"timeSyncSpanSec\":\"15\"", "\"timeSyncSpanSec\":\"1a\""},
      {"\"qzAppServerExtCmdVer\":\"1.2\"", "\"qzAppServerExtCmdVer\":\"12\""},
      {"\"requestSpan\":\"20\"", "\"requestSpan\":20"},
  };
  for (const auto& c : cases) {
    const std::string body = replaced(sessionBody(), c.from, c.to);
    CM_SessionAnswer answer{};
    ASSERT_EQ(cm_sessionans_parseBody(body.data(), body.size(), false, &answer), CM_RESULT_OK) << body;
    const CM_EnvConnectionInfo& info = answer.connection;
    // All six values are nonzero for the unchanged body, the version through its first character.
    // Exactly one zero therefore means that the changed value was dropped and the others survived.
    const int values[] = {answer.engine.castType, info.networkQualityReportSpanSec, info.timeSyncCount,
                          info.timeSyncSpanSec,   answer.engine.extCmdVersion[0],   info.downRequestSpan};
    int zeros = 0;
    for (int value : values) zeros += value == 0;
    EXPECT_EQ(zeros, 1) << c.to;
  }
}

TEST(cm_sessionansTest, FirstMemberInDocumentOrderAndParamsFromTheirOwnKeyOn) {
  // Puts a second cast ID, nested in another object, and a stray "requestSpan" ahead of the real
  // members, and wraps it all in an array. substr(1) drops the body's own opening brace, because
  // the new object has already opened one.
  std::string body = "[{\"qztpInfo\":{\"qzCastId\":\"" + std::string(32, 'f') + "\"},\"requestSpan\":\"99\"," +
                     sessionBody().substr(1) + "]";
  body = replaced(body, "\"qztpUpParams\":{\"requestSpan\":\"21\",", "\"qztpUpParams\":{");
  CM_SessionAnswer answer{};
  ASSERT_EQ(cm_sessionans_parseBody(body.data(), body.size(), false, &answer), CM_RESULT_OK) << body;
  // The nested ID wins because it comes first in the document, whatever its depth. The stray "99"
  // loses because the search for the down span begins at "qztpDownParams".
  EXPECT_EQ(std::string(answer.engine.castId), std::string(32, 'f'));
  EXPECT_EQ(answer.connection.downRequestSpan, 20);
  // Searched from the key on: the next "requestSpan" in the document is the up params' own, gone here.
  EXPECT_EQ(answer.connection.upRequestSpan, 0);
  EXPECT_EQ(answer.connection.upSessionContinueTime, 31);
}

TEST(cm_sessionansTest, VersionsAreCutAndReverseProxyAddressesEndBeforeTheirPath) {
  // Overlong versions are shortened instead of refused: "qztp/1.1234567890" keeps 11 characters
  // and "10.2345" keeps 6.
  std::string body = replaced(sessionBody(), "\"qztp/1.1\"", "\"qztp/1.1234567890\"");
  body = replaced(body, "\"1.2\"", "\"10.2345\"");
  body = replaced(body, "\"127.0.0.2\"", "\"board.example/engine/1\"");
  CM_SessionAnswer answer{};
  // The true argument selects the reverse proxy treatment, where the address ends before its first
  // slash. The other tests pass false.
  ASSERT_EQ(cm_sessionans_parseBody(body.data(), body.size(), true, &answer), CM_RESULT_OK);
  EXPECT_STREQ(answer.engine.qztpVersion, "qztp/1.1234");
  EXPECT_STREQ(answer.engine.extCmdVersion, "10.234");
  EXPECT_STREQ(answer.engine.engineAddress, "board.example");
}

// Needs no mutex, unlike a result list filled from a network thread: the tests read it right after
// cm_sessionans_handle returns, so the callback must have run by then.
std::vector<CM_ServerResult> g_results;

void record(const CM_ServerResult* result) { g_results.push_back(*result); }

CM_ServerResult handle(int result, const std::string& text) {
  g_results.clear();
  // Points into text without copying it; text belongs to the caller and lives until handle
  // returns.
  QZ_JSONData answer{1, text.c_str(), text.size()};
  cm_sessionans_handle(result, &answer, false, record);
  // Checked on every call, so each test that goes through this helper also proves that the
  // callback ran exactly once.
  EXPECT_EQ(g_results.size(), 1u) << text;
  return g_results.empty() ? CM_ServerResult{} : g_results[0];
}

TEST(cm_sessionansTest, StatusTable) {
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  const struct {
    int status;
    int result;
  } cases[] = {{200, 0},     {209, 0},     {210, 0},     {202, -1012}, {401, -1012}, {406, -1012},
               {500, -1012}, {501, -1012}, {503, -1012}, {404, -1012}, {199, -1012}, {300, -1012}};
  for (const auto& c : cases) {
    cm_env_deleteEngineInfo(kCastId);
    CM_ServerResult result = handle(0, answerText(c.status, sessionBody()));
    EXPECT_EQ(result.result, c.result) << c.status;
    EXPECT_EQ(result.httpStatus, c.status);
    // The body is valid for every status, so an empty cast ID shows that a refused answer passes
    // nothing on from its body.
    EXPECT_STREQ(result.castId, c.result == 0 ? kCastId : "") << c.status;
  }
}

TEST(cm_sessionansTest, AcceptedAnswerIsStoredAndItsEngineMadeActive) {
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  // Removes the entry an earlier test may have stored under the same ID, so what is read back
  // comes from this answer.
  cm_env_deleteEngineInfo(kCastId);
  ASSERT_EQ(handle(0, answerText(200, sessionBody())).result, CM_RESULT_OK);
  char castId[CM_ENV_ID_SIZE] = {}, connectId[CM_ENV_ID_SIZE] = {};
  uint8_t castType = 0;
  ASSERT_EQ(cm_env_getActiveEngineInfo(&castType, castId, connectId), CM_RESULT_OK);
  EXPECT_STREQ(castId, kCastId);
  EXPECT_STREQ(connectId, kSessionId);
  CM_EnvConnectionInfo info{};
  ASSERT_EQ(cm_env_getConnectionInfo(&info), CM_RESULT_OK);
  // 31 occurs only in the up params, so it also shows that the connection values were stored along
  // with the engine.
  EXPECT_EQ(info.upSessionContinueTime, 31);
}

TEST(cm_sessionansTest, FailuresAreHandedOnOnce) {
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  // A nonzero result comes from the connection itself and is passed on unchanged, with no text to
  // parse. With 0 the text is examined, and each defect below ends as CM_RESULT_BAD_ANSWER: no
  // status, a status that is not a number, unfinished headers, and a 200 whose body lacks the
  // session values.
  EXPECT_EQ(handle(CM_RESULT_NO_ANSWER, "").result, CM_RESULT_NO_ANSWER);
  EXPECT_EQ(handle(CM_RESULT_CONNECT_ERROR, "").result, CM_RESULT_CONNECT_ERROR);
  EXPECT_EQ(handle(0, "HTTP/1.1").result, CM_RESULT_BAD_ANSWER);
  EXPECT_EQ(handle(0, "HTTP/1.1 OK\r\n\r\n").result, CM_RESULT_BAD_ANSWER);
  EXPECT_EQ(handle(0, "HTTP/1.1 200 OK\r\nContent-Length: 0").result, CM_RESULT_BAD_ANSWER);
  EXPECT_EQ(handle(0, answerText(200, "{\"error\":\"00500\"}")).result, CM_RESULT_BAD_ANSWER);
  g_results.clear();
  // Called directly because the helper cannot pass a null answer. Even then the callback must run
  // once, or the caller would wait for a result that does not come.
  cm_sessionans_handle(0, nullptr, false, record);
  ASSERT_EQ(g_results.size(), 1u);
  EXPECT_EQ(g_results[0].result, CM_RESULT_BAD_ANSWER);
}

}  // namespace
