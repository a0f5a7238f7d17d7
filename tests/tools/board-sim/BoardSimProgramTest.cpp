/*
 * Runs the built board-sim program as a separate process and judges it by its exit code, output
 * and sockets. Runs that end by themselves go through run(), which blocks until the program is
 * done and returns all it printed. RunningProgram instead leaves the child alive, so a test can
 * read the start line, connect to the port named there and then signal the child. Ports that are
 * really opened are given as 0, which lets the system pick a free one.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

const std::string kProgram = std::string(QZ_BINARY_DIR) + "/tools/board-sim/board-sim";

// status stays -1 when the command could not be started, and is also -1 when a signal ended it.
struct Outcome {
  int status = -1;
  std::string output;
};

// The arguments are pasted unquoted into a shell command, so they must be plain words. stderr is
// joined to stdout, so error messages can be searched in the same string.
Outcome run(const std::string& arguments) {
  Outcome outcome;
  FILE* pipe = popen((kProgram + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return outcome;
  char chunk[512];
  while (size_t got = fread(chunk, 1, sizeof chunk, pipe)) outcome.output.append(chunk, got);
  // pclose closes the read end before it waits, so calling it before the end of output could cut
  // the program off with SIGPIPE.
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

// A refused address ends in exit code 1, an unknown option in 2. In the file API case the server
// and engine addresses are both loopback, so the refusal must come from the third one.
TEST(BoardSimProgramTest, RefusesAddressesOutsideLoopbackAndBadOptions) {
  const Outcome outside = run("--server 192.168.1.1:0 --run-seconds 1");
  EXPECT_EQ(outside.status, 1);
  EXPECT_NE(outside.output.find("127.0.0.0/8"), std::string::npos) << outside.output;
  const Outcome fileApiOutside = run("--server 127.0.0.1:0 --engine 127.0.0.2:0 --file-api 10.0.0.1:80");
  EXPECT_EQ(fileApiOutside.status, 1);
  EXPECT_NE(fileApiOutside.output.find("127.0.0.0/8"), std::string::npos) << fileApiOutside.output;
  const Outcome unknown = run("--no-such-option");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("unknown option"), std::string::npos) << unknown.output;
}

// The program started as this process's child, its output read line by line; killed at the end.
class RunningProgram {
 public:
  explicit RunningProgram(const std::vector<std::string>& arguments) {
    int ends[2];
    if (pipe(ends) != 0) return;
    // argv borrows the characters of kProgram and arguments, which both outlive the spawn call;
    // the list has to end in a null pointer.
    std::vector<char*> argv = {const_cast<char*>(kProgram.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    // posix_spawn returns its error instead of setting errno. After a failure the stored pid is
    // unspecified, so it is put back to -1, which the destructor ignores.
    if (posix_spawn(&pid_, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // If the parent kept its write end open, reading would never see the end of output after the
    // child exits.
    close(ends[1]);
    output_ = fdopen(ends[0], "r");
  }
  ~RunningProgram() {
    // The guard keeps -1 away from kill, where it would mean every process this user may signal.
    // Waiting after SIGKILL reaps the child, so no zombie is left.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ != nullptr) fclose(output_);
  }
  pid_t pid() const { return pid_; }
  // The next line of output; empty once the output has ended.
  std::string nextLine() {
    // A line longer than 511 characters comes back in pieces over several calls.
    char line[512];
    return output_ != nullptr && fgets(line, sizeof line, output_) != nullptr ? std::string(line) : std::string();
  }
  // Waits (bounded) for the program to end: its exit code, -1 when it did not end.
  int waitForExit() {
    int status = 0;
    if (!qztest::waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
    // The child has been reaped and its number may be reused, so the destructor must not signal it
    // any more.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

bool answersHttp(const std::string& address, int port) {
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &peer.sin_addr);
  std::string answer;
  if (connect(socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) {
    // "Connection: close" asks the server to hang up after the answer, which is what ends the
    // receive loop below.
    const std::string request = "GET /api/capability HTTP/1.1\r\nHost: " + address + "\r\nConnection: close\r\n\r\n";
    send(socket, request.data(), request.size(), MSG_NOSIGNAL);
    char chunk[256];
    for (ssize_t got; (got = recv(socket, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<size_t>(got));
  }
  close(socket);
  return answer.rfind("HTTP/1.1 200", 0) == 0;
}

}  // namespace

TEST(BoardSimProgramTest, WithRunTimeZeroRunsUntilInterruptedAndServesTheFileApi) {
  RunningProgram program(
      {"--server", "127.0.0.1:0", "--engine", "127.0.0.2:0", "--file-api", "127.0.0.1:0", "--run-seconds", "0"});
  ASSERT_GT(program.pid(), 0);
  // match keeps iterators into this string, so it has to stay alive for as long as match is used.
  const std::string started = program.nextLine();
  std::smatch match;
  ASSERT_TRUE(
      std::regex_search(started, match, std::regex(R"( started .* file api 127\.0\.0\.1:(\d+) run until stopped)")))
      << started;
  EXPECT_TRUE(answersHttp("127.0.0.1", std::stoi(match[1])));
  ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
  // A child killed by the signal itself would give -1, so 0 shows that the program caught SIGTERM
  // and left in its normal way.
  EXPECT_EQ(program.waitForExit(), 0);
}
