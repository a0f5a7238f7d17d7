/*
 * Runs a scripted HTTP server on a thread of its own. The constructor binds the listening socket
 * and learns its port before the thread starts, so url() works as soon as construction returns.
 * The thread takes a connection, reads the head and then the body by its Content-Length, stores
 * the request, and answers, closes or hangs as script_ says. Test code and the thread share
 * requests_ under lock_, and stopping_ and connections_ as atomics. The waiting loops check
 * stopping_, which lets the destructor join the thread.
 */
#include "tests/platform/cocos/network/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace qztest {

namespace {

// Length of one wait slice, and so roughly how late a waiting loop notices stopping_.
constexpr int kPollMs = 20;
// Applies to each wait for data, not to a whole request: the count starts again after every
// successful recv.
constexpr int kIdleLimitMs = 10000;

// Expects the head without its closing blank line, so the last line has no line end and runs to
// the end of the text. For "A\r\nB" it yields "A", then "B", and start lands past the end.
std::vector<std::string> splitHead(const std::string& head) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < head.size()) {
    size_t end = head.find("\r\n", start);
    if (end == std::string::npos) end = head.size();
    lines.push_back(head.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The first match wins, in any letter case; 15 is the length of the name with its colon, and
// strtoul skips the blanks after it. Without the header the body counts as empty.
size_t contentLength(const std::vector<std::string>& headerLines) {
  for (const std::string& line : headerLines) {
    if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0) return std::strtoul(line.c_str() + 15, nullptr, 10);
  }
  return 0;
}

bool sendText(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the client into an error return; SIGPIPE would end the whole test process.
    ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(HttpScript script, int receiveBufferBytes) : script_(std::move(script)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set on the listener before listen, because accepted sockets inherit the size from it.
  if (receiveBufferBytes > 0)
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in address is still 0, so the system picks a free one and getsockname reads it back.
  // On failure no thread starts and port_ stays 0.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "cannot listen on 127.0.0.1";
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The order matters: the flag ends the thread's loops, join waits for it, and only then is the
  // listener closed, as the thread polls it until the end.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RecordedHttpRequest> LoopbackHttpServer::requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

// False means either time ran out or the server is stopping. True can also mean a hang-up or an
// error, which the following recv then reports.
bool LoopbackHttpServer::waitReadable(int fd, int timeoutMs) const {
  for (int waited = 0; waited < timeoutMs && !stopping_; waited += kPollMs) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, kPollMs) > 0) return true;
  }
  return false;
}

void LoopbackHttpServer::holdUntilStopped() const {
  while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
}

void LoopbackHttpServer::serve() {
  while (!stopping_) {
    if (!waitReadable(listener_, kPollMs)) continue;
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    serveConnection(fd);
    ::close(fd);
  }
}

// One recv can reach past the blank line, so the surplus goes to rest as the start of the body:
// "POST / HTTP/1.1\r\n\r\nab" gives rest "ab".
bool LoopbackHttpServer::readHead(int fd, std::string& head, std::string& rest) {
  std::string received;
  char buffer[4096];
  while (received.find("\r\n\r\n") == std::string::npos) {
    if (!waitReadable(fd, kIdleLimitMs)) return false;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    received.append(buffer, static_cast<size_t>(n));
  }
  size_t end = received.find("\r\n\r\n");
  head = received.substr(0, end);
  rest = received.substr(end + 4);
  return true;
}

// body may already hold bytes that came with the head, and length counts those too. With length
// 10, 4 bytes present and chunks of 4, it asks for at most 4, then for what is left.
bool LoopbackHttpServer::readBody(int fd, size_t length, std::string& body) {
  std::vector<char> buffer(script_.bodyChunkBytes > 0 ? script_.bodyChunkBytes : 65536);
  while (body.size() < length) {
    if (!waitReadable(fd, kIdleLimitMs)) return false;
    size_t wanted = std::min(buffer.size(), length - body.size());
    ssize_t n = ::recv(fd, buffer.data(), wanted, 0);
    if (n <= 0) return false;
    body.append(buffer.data(), static_cast<size_t>(n));
    if (script_.bodyChunkPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script_.bodyChunkPauseMs));
  }
  return true;
}

void LoopbackHttpServer::serveConnection(int fd) {
  RecordedHttpRequest request;
  std::string head;
  if (!readHead(fd, head, request.body)) return;
  std::vector<std::string> lines = splitHead(head);
  request.requestLine = lines.empty() ? "" : lines.front();
  request.headerLines.assign(lines.begin() + (lines.empty() ? 0 : 1), lines.end());
  // Returns before the request is stored, so requests() does not show it, while connections()
  // does.
  if (script_.reply == HttpScript::Reply::kHangBeforeBody) return holdUntilStopped();
  size_t length = contentLength(request.headerLines);
  // A body cut short is stored as far as it came, but gets no answer.
  bool whole = request.body.size() >= length || readBody(fd, length, request.body);
  {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(request);
  }
  if (!whole || script_.reply == HttpScript::Reply::kCloseWithoutAnswer) return;
  if (script_.reply == HttpScript::Reply::kHangAfterRequest) return holdUntilStopped();
  std::ostringstream answer;
  answer << "HTTP/1.1 " << script_.status << " Status\r\n";
  for (const std::string& line : script_.answerHeaders) answer << line << "\r\n";
  answer << "Content-Length: " << script_.answerBody.size() << "\r\nConnection: close\r\n\r\n" << script_.answerBody;
  if (script_.answerBytePauseMs > 0) return trickle(fd, answer.str());
  sendText(fd, answer.str());
}

// Ends when the client gives up (the send fails) or the server stops.
void LoopbackHttpServer::trickle(int fd, const std::string& text) const {
  for (char byte : text) {
    if (stopping_ || ::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(script_.answerBytePauseMs));
  }
}

}  // namespace qztest
