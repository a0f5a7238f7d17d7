#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

const std::string kProgram = std::string(QZ_BINARY_DIR) + "/tools/board-sim/board-sim";

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome run(const std::string& arguments) {
  Outcome outcome;
  FILE* pipe = popen((kProgram + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return outcome;
  char chunk[512];
  while (size_t got = fread(chunk, 1, sizeof chunk, pipe)) outcome.output.append(chunk, got);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(BoardSimProgramTest, StopsByItselfAfterItsRunTime) {
  const auto before = std::chrono::steady_clock::now();
  const Outcome outcome = run("--server 127.0.0.1:0 --engine 127.0.0.2:0 --passcode 1234 --run-seconds 1");
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_NE(outcome.output.find(" started server 127.0.0.1:"), std::string::npos) << outcome.output;
  EXPECT_NE(outcome.output.find(" stopped"), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.output.find("1234"), std::string::npos) << "the passcode is never printed";
}

TEST(BoardSimProgramTest, RefusesAddressesOutsideLoopbackAndBadOptions) {
  const Outcome outside = run("--server 192.168.1.1:0 --run-seconds 1");
  EXPECT_EQ(outside.status, 1);
  EXPECT_NE(outside.output.find("127.0.0.0/8"), std::string::npos) << outside.output;
  const Outcome unknown = run("--no-such-option");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("unknown option"), std::string::npos) << unknown.output;
}

}  // namespace
