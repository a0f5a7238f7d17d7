/*
 * Tests both halves of the session exchange: the check of the client's request and the answer sent
 * back. Request tests start from the golden head and body, change one thing and look for a
 * matching entry in the list of problems. Answer tests build the body from a BoardSimConfig and
 * read it by plain text search, as the client does, so key order and spacing matter as well as the
 * values.
 */
#include "tools/board-sim/SessionRequest.h"

#include <gtest/gtest.h>

#include "tests/tools/board-sim/SessionFixtures.h"

namespace boardsim {
namespace {

// Replaces the first match only. A text that is not found fails the test, so a case whose pattern
// no longer fits the fixture cannot pass unnoticed with an unchanged request.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

bool mentions(const std::vector<std::string>& problems, const std::string& part) {
  for (const auto& problem : problems)
    if (problem.find(part) != std::string::npos) return true;
  return false;
}

TEST(SessionRequestTest, GoldenRequestHasNoProblems) {
  const std::string body = simtest::goldenSessionBody();
  const SessionRequestCheck check = checkSessionRequest(simtest::sessionHead(body.size()), body, "1234");
  // The message after << is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  EXPECT_TRUE(check.passcodeMatches);
  EXPECT_FALSE(check.hasRequestedCastId);
}

TEST(SessionRequestTest, RequestedCastIdIsAcceptedInItsPlace) {
  const std::string body =
      replaced(simtest::goldenSessionBody(), "\"qzDeviceId\"", "\"qzCastId\":\"abc\",\"qzDeviceId\"");
  const SessionRequestCheck check = checkSessionRequest(simtest::sessionHead(body.size()), body, "1234");
  EXPECT_TRUE(check.problems.empty());
  EXPECT_TRUE(check.hasRequestedCastId);
  EXPECT_EQ(check.requestedCastId, "abc");
}

// The order cases keep all the content and only swap neighbours, which shows that position is
// checked. In the array case the opening bracket goes but the closing one stays, so the text is no
// longer valid JSON.
TEST(SessionRequestTest, DeviationsAreReported) {
  struct Case {
    const char* name;
    bool inHead;
    std::string from;
    std::string to;
    std::string problem;
  } cases[] = {
      {"request line", true, "POST /qz", "POST /qzs/qz", "head line 1"},
      {"header order", true, "Cache-Control: no-cache\r\nHost: 127.0.0.1", "Host: 127.0.0.1\r\nCache-Control: no-cache",
       "head line 3"},
      {"user agent", true, "QueloZanth/1.0(", "Other/1.0(", "head line 5"},
      {"member order", false, "\"language\":\"ja\",\"locale\":\"ja_JP\"", "\"locale\":\"ja_JP\",\"language\":\"ja\"",
       "\"language\" missing or out of order"},
      {"missing group cast", false, "\"groupCastId\":\"\",", "", "\"groupCastId\" missing"},
      {"number value", false, "\"width\":\"1280\"", "\"width\":1280", "width is not a string"},
      {"not compact", false, "\"data\":{", "\"data\": {", "not compact"},
      {"not an array", false, "[{\"qztp\"", "{\"qztp\"", "not JSON"},
      {"capability order", false, "\"capability\":{\"outVideo\"", "\"capability\":{\"inOperate\":{},\"outVideo\"",
       "capability"},
  };
  for (const Case& c : cases) {
    std::string body = simtest::goldenSessionBody();
    std::string head = simtest::sessionHead(body.size());
    if (c.inHead)
      head = replaced(head, c.from, c.to);
    else
      body = replaced(body, c.from, c.to);
    // A changed body usually has a new size, so the head is built again to match. Otherwise a
    // Content-Length problem would be added to the one under test.
    if (!c.inHead) head = simtest::sessionHead(body.size());
    const SessionRequestCheck check = checkSessionRequest(head, body, "1234");
    EXPECT_TRUE(mentions(check.problems, c.problem)) << c.name;
  }
}

TEST(SessionRequestTest, ContentLengthMustMatchTheBody) {
  const std::string body = simtest::goldenSessionBody();
  const SessionRequestCheck check = checkSessionRequest(simtest::sessionHead(body.size() + 1), body, "1234");
  EXPECT_TRUE(mentions(check.problems, "Content-Length"));
}

TEST(SessionRequestTest, EscapedPasscodeIsComparedUnescaped) {
  // The literal stands for the four characters a\"b, which is the JSON spelling of the
  // three-character passcode a"b. The comparison must use the unescaped form.
  const std::string body = simtest::goldenSessionBody("a\\\"b");
  const SessionRequestCheck check = checkSessionRequest(simtest::sessionHead(body.size()), body, "a\"b");
  EXPECT_TRUE(check.problems.empty());
  EXPECT_TRUE(check.passcodeMatches);
  EXPECT_FALSE(checkSessionRequest(simtest::sessionHead(body.size()), body, "ab").passcodeMatches);
}

// The value after a key as the client reads it: the quoted text right after "key":".
std::string clientValue(const std::string& body, const std::string& key) {
  const size_t at = body.find("\"" + key + "\":\"");
  if (at == std::string::npos) return "<missing>";
  // The 4 covers the quote before the key and the three characters ":" after it. For castType,
  // with 8 letters, the value starts 12 characters after the match.
  const size_t from = at + key.size() + 4;
  return body.substr(from, body.find('"', from) - from);
}

TEST(SessionRequestTest, DefaultAnswerIsWhatTheClientReads) {
  BoardSimConfig config;
  const std::string body = sessionAnswerBody(config);
  EXPECT_EQ(body.find("qztp"), 2u) << "no key may contain \"qztp\" before the qztp member";
  // clientValue expects the value's quote directly after the colon, so a space there would make
  // the key look missing.
  EXPECT_EQ(body.find(' '), std::string::npos);
  struct Case {
    const char* key;
    std::string value;
  } cases[] = {
      {"qzSessionId", config.sessionId},
      {"qzCastId", config.castId},
      {"qztp", "qztp/1.1"},
      {"qzAppServerExtCmdVer", "1.2"},
      {"castType", "1"},
      {"qzEngineServerIp", "127.0.0.2"},
      {"networkQualityRepostSpanSec", "30"},
      {"requestSpan", "20"},
      {"sessionContinueTime", "30"},
      {"timeSyncCount", "3"},
      {"timeSyncSpanSec", "30"},
  };
  for (const Case& c : cases) EXPECT_EQ(clientValue(body, c.key), c.value) << c.key;
  EXPECT_EQ(config.sessionId.size(), 32u);
  EXPECT_EQ(config.castId.size(), 32u);
  // The lookups above ignore nesting, so this also pins the object that holds the two values, and
  // their order.
  EXPECT_NE(body.find("\"qztpUpParams\":{\"requestSpan\":\"20\",\"sessionContinueTime\":\"30\"}"), std::string::npos);
}

TEST(SessionRequestTest, MissingKeyFaultLeavesOutThatKeyOnly) {
  for (const char* key : {"qzEngineServerIp", "qzSessionId", "qztpDownParams"}) {
    BoardSimConfig config;
    config.sessionFaults.missingKey = key;
    const std::string body = sessionAnswerBody(config);
    // The search includes both quotes, so a longer key that merely begins with the same letters
    // does not count as a match.
    EXPECT_EQ(body.find(std::string("\"") + key + "\""), std::string::npos) << key;
    EXPECT_NE(body.find("\"qzCastId\""), std::string::npos) << key;
  }
}

TEST(SessionRequestTest, AnswerCarriesContentLengthEarly) {
  const std::string answer = httpAnswer(202, "{\"a\":\"b\"}");
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(answer.rfind("HTTP/1.1 202 ", 0), 0u);
  const size_t at = answer.find("Content-Length: 9\r\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(at, 1024u);
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "{\"a\":\"b\"}");
}

}  // namespace
}  // namespace boardsim
