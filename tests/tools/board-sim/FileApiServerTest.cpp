/*
 * Drives the simulator's file API over real loopback connections, one request per connection.
 * FileApiServer is started from a FileApiConfig, answers each known step with a default or
 * scripted reply and keeps a record of the requests. The tests compare the bytes that come back
 * through exchange() and then read that record. One test reaches the same server through BoardSim,
 * which runs it on a port of its own.
 */
#include "tools/board-sim/FileApiServer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/board-sim/TestPeer.h"
#include "tools/board-sim/BoardSim.h"

using namespace boardsim;

namespace {

// Returns all that arrives until the server closes the connection or the time is up. An empty
// string therefore means that no answer was sent.
std::string exchange(uint16_t port, const std::string& request, int timeoutMs = 3000) {
  simtest::TestPeer peer;
  EXPECT_TRUE(peer.connectTo("127.0.0.1", port));
  EXPECT_TRUE(peer.sendText(request));
  simtest::Bytes answer = peer.readUntilClosed(timeoutMs);
  return std::string(answer.begin(), answer.end());
}

// The order of the three headers matters: the test of the recorded requests compares them as an
// ordered list.
std::string requestText(const std::string& method, const std::string& target, const std::string& body = "") {
  return method + " " + target +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: KRTClient/1.3\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

struct StepCase {
  const char* method;
  const char* target;
  FileApiStep step;
  std::string expectedBody;
};

TEST(FileApiServerTest, EachStepGivesItsDefaultAnswerAndIsRecorded) {
  FileApiConfig config;
  config.serviceId = "svc-7";
  config.remainingPages = 4;
  FileApiServer server(config);
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  // Built after start(), so uploadUri() is asked of a running server. The service id and the page
  // count in the expected bodies come from the config above.
  const StepCase cases[] = {
      {"GET", "/api/capability", FileApiStep::kCapability, "{\"paths\":[\"/v1/storage\"]}"},
      {"POST", "/api/v1/storage/services", FileApiStep::kServices, "{\"id\":\"svc-7\"}"},
      {"POST", "/api/v1/storage/services/svc-7/display", FileApiStep::kDisplay,
       "{\"uri\":\"" + server.uploadUri() + "\",\"remaining_pages\":4}"},
      {"PUT", "/upload/svc-7", FileApiStep::kPut, "{}"},
      {"DELETE", "/api/v1/storage/services", FileApiStep::kDelete, "{}"},
  };
  for (const StepCase& item : cases) {
    SCOPED_TRACE(item.target);
    std::string answer = exchange(server.port(), requestText(item.method, item.target, "body"));
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), item.expectedBody);
  }
  std::vector<FileApiRequest> requests = server.requests();
  // Stops the test on a wrong count, because the loop below indexes both lists with the same i.
  // That works since each exchange ends before the next begins, which keeps the record in table
  // order.
  ASSERT_EQ(requests.size(), 5u);
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].step, cases[i].step);
    EXPECT_EQ(requests[i].method, cases[i].method);
    EXPECT_EQ(requests[i].target, cases[i].target);
    EXPECT_EQ(requests[i].headers,
              (std::vector<std::string>{"Host: 127.0.0.1", "User-Agent: KRTClient/1.3", "Content-Length: 4"}));
    EXPECT_EQ(requests[i].body, "body");
  }
}

TEST(FileApiServerTest, ScriptedAnswersReplaceTheDefaults) {
  FileApiConfig config;
  config.answer(FileApiStep::kCapability).status = 404;
  // customBody has to be set along with body. The value here is an array, unlike the object sent
  // by default.
  config.answer(FileApiStep::kServices).customBody = true;
  config.answer(FileApiStep::kServices).body = "[\"svc\"]";
  config.answer(FileApiStep::kDisplay).closeWithoutAnswer = true;
  config.answer(FileApiStep::kDelete).hang = true;
  FileApiServer server(config);
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;

  EXPECT_EQ(exchange(server.port(), requestText("GET", "/api/capability")).rfind("HTTP/1.1 404", 0), 0u);
  std::string services = exchange(server.port(), requestText("POST", "/api/v1/storage/services"));
  EXPECT_EQ(services.substr(services.find("\r\n\r\n") + 4), "[\"svc\"]");
  EXPECT_EQ(exchange(server.port(), requestText("POST", "/api/v1/storage/services/svc-0001/display")), "");
  // A path that belongs to no step gets 404 without any script, and it still counts as a recorded
  // request.
  EXPECT_EQ(exchange(server.port(), requestText("GET", "/elsewhere")).rfind("HTTP/1.1 404", 0), 0u);

  // exchange() would wait for a close, so the hanging step uses a peer directly and checks that
  // nothing arrives.
  simtest::TestPeer hanging;
  ASSERT_TRUE(hanging.connectTo("127.0.0.1", server.port()));
  ASSERT_TRUE(hanging.sendText(requestText("DELETE", "/api/v1/storage/services")));
  EXPECT_TRUE(hanging.quietFor(500));
  // The four exchanges above and this one make five. A request is recorded even if it is never
  // answered.
  EXPECT_TRUE(server.waitForRequests(5));
  EXPECT_EQ(server.requests().back().step, FileApiStep::kDelete);
}

TEST(FileApiServerTest, TheBoardSimulatorRunsItOnItsOwnPort) {
  BoardSimConfig config;
  config.fileApi.enabled = true;
  BoardSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  ASSERT_NE(sim.fileApi(), nullptr);
  EXPECT_NE(sim.fileApi()->port(), sim.serverPort());
  EXPECT_EQ(exchange(sim.fileApi()->port(), requestText("GET", "/api/capability")).rfind("HTTP/1.1 200", 0), 0u);
  sim.stop();
  // stop() takes the server away, so a pointer obtained from fileApi() must not be used after it.
  EXPECT_EQ(sim.fileApi(), nullptr);
}

TEST(FileApiServerTest, OnlyLoopbackAddressesAreServed) {
  FileApiConfig config;
  config.address = "10.0.0.1";
  FileApiServer server(config);
  std::string error;
  EXPECT_FALSE(server.start(error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
