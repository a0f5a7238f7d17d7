/*
 * Answers one HTTP request per connection: the accept loop gives each client a thread, which reads
 * the request, matches it to an upload step, records it and then answers as the configuration
 * scripts. Recorded requests and the release flag are shared under lock_, each with its own
 * condition variable for waiting threads. start has to run before requests can be served, since it
 * binds the port and creates the run that the loops check.
 */
#include "tools/board-sim/FileApiServer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <strings.h>

#include <cstdlib>

namespace boardsim {

namespace {

constexpr int kSliceMs = 100;
// Applies while the blank line that ends the head has not been found; the body has its own limit.
constexpr size_t kMaxHeadBytes = 16 * 1024;
constexpr size_t kMaxBodyBytes = 128 * 1024 * 1024;
constexpr int kRequestTimeMs = 30000;
const char kServicesPath[] = "/api/v1/storage/services";

// An empty head still gives one empty line, so the caller can take the first line without a check.
// "A\r\nB" gives "A" and "B"; after the last line start lies past the end and the loop stops.
std::vector<std::string> splitLines(const std::string& head) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= head.size()) {
    size_t end = head.find("\r\n", start);
    if (end == std::string::npos) end = head.size();
    lines.push_back(head.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The first matching header decides: none means 0, and a negative or missing number means -1,
// which readRequest rejects. A number too large for long becomes the largest long and fails the
// body limit there.
long contentLength(const std::vector<std::string>& headers) {
  for (const std::string& line : headers) {
    if (strncasecmp(line.c_str(), "Content-Length:", 15) != 0) continue;
    char* end = nullptr;
    long value = std::strtol(line.c_str() + 15, &end, 10);
    return end == line.c_str() + 15 || value < 0 ? -1 : value;
  }
  return 0;
}

std::string reasonOf(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

// The body comes last and unchanged, which sendAnswer relies on to find where the head ends.
std::string answerText(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

FileApiServer::FileApiServer(FileApiConfig config) : config_(std::move(config)) {}

FileApiServer::~FileApiServer() { stop(); }

bool FileApiServer::start(std::string& error) {
  if (!isLoopbackAddress(config_.address)) {
    error = "the file API listens only on 127.0.0.0/8";
    return false;
  }
  if (!listener_.listenOn(config_.address, config_.port, error)) return false;
  port_ = listener_.localPort();
  // The port and the run are set before the accept thread starts, because that thread checks run_
  // at once and the request threads build the upload URI from port_.
  run_ = std::make_unique<RunControl>(config_.runSeconds);
  run_->spawn("sim-fileapi", [this] { acceptLoop(); });
  return true;
}

void FileApiServer::stop() {
  // Null until start has bound the listener, so stopping a server that never started does nothing.
  if (run_) run_->stop();
}

std::string FileApiServer::uploadUri() const {
  if (!config_.uploadUri.empty()) return config_.uploadUri;
  // Uses the bound port, so with a configured port of 0 the result is usable only after start.
  return "http://" + config_.address + ":" + std::to_string(port_) + "/upload/" + config_.serviceId;
}

std::vector<FileApiRequest> FileApiServer::requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

bool FileApiServer::waitForRequests(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> guard(lock_);
  // Counts all requests since the start, not new ones: with 2 recorded, waiting for 3 ends at the
  // next one. False means the limit passed first.
  return recorded_.wait_for(guard, limit, [&] { return requests_.size() >= count; });
}

void FileApiServer::record(const FileApiRequest& request) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(request);
  }
  recorded_.notify_all();
}

void FileApiServer::releaseHeld() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Never reset, so held answers that come up later go out without waiting.
    released_ = true;
  }
  releasedChanged_.notify_all();
}

bool FileApiServer::waitForRelease() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!released_) {
    if (!run_->running()) return false;
    // Waits in slices because stopping the run does not signal this condition; the loop has to
    // look at the run itself.
    releasedChanged_.wait_for(guard, std::chrono::milliseconds(kSliceMs));
  }
  return true;
}

void FileApiServer::acceptLoop() {
  while (run_->running()) {
    std::string peer;
    SimSocket client = listener_.acceptClient(kSliceMs, peer);
    if (!client.valid()) continue;
    auto shared = std::make_shared<SimSocket>(std::move(client));
    run_->spawn("sim-fileapi-req", [this, shared] { serve(std::move(*shared)); });
  }
  listener_.close();
}

// Targets must match exactly, so a query string makes one unknown. PUT is accepted for any target,
// which lets a configured upload URI have any path.
FileApiStep FileApiServer::stepOf(const std::string& method, const std::string& target) const {
  const std::string services = kServicesPath;
  if (method == "GET" && target == "/api/capability") return FileApiStep::kCapability;
  if (method == "POST" && target == services) return FileApiStep::kServices;
  if (method == "POST" && target == services + "/" + config_.serviceId + "/display") return FileApiStep::kDisplay;
  if (method == "DELETE" && target == services) return FileApiStep::kDelete;
  if (method == "PUT") return FileApiStep::kPut;
  return FileApiStep::kUnknown;
}

std::string FileApiServer::defaultBody(FileApiStep step) const {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> json(text);
  json.StartObject();
  switch (step) {
    case FileApiStep::kCapability:
      json.Key("paths");
      json.StartArray();
      json.String("/v1/storage");
      json.EndArray();
      break;
    case FileApiStep::kServices:
      json.Key("id");
      json.String(config_.serviceId.c_str());
      break;
    case FileApiStep::kDisplay:
      json.Key("uri");
      json.String(uploadUri().c_str());
      json.Key("remaining_pages");
      json.Int(config_.remainingPages);
      break;
    // The put and delete steps have no fields, so their default body is an empty object.
    default:
      break;
  }
  json.EndObject();
  return text.GetString();
}

// Collects bytes until the head is complete, parses it once, then waits for the announced body. A
// closed socket, an oversized or broken head, the deadline or the end of the run returns false,
// and the connection ends without an answer or a record.
bool FileApiServer::readRequest(SimSocket& client, FileApiRequest& request) {
  std::string text;
  uint8_t chunk[64 * 1024];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeMs);
  size_t headEnd = std::string::npos;
  long length = -1;
  while (run_->running() && std::chrono::steady_clock::now() < deadline) {
    const long got = client.receiveSome(chunk, sizeof chunk, kSliceMs);
    if (got < 0) return false;
    text.append(reinterpret_cast<char*>(chunk), static_cast<size_t>(got));
    if (headEnd == std::string::npos) {
      headEnd = text.find("\r\n\r\n");
      if (headEnd == std::string::npos) {
        if (text.size() > kMaxHeadBytes) return false;
        continue;
      }
      std::vector<std::string> lines = splitLines(text.substr(0, headEnd));
      const std::string& requestLine = lines.front();
      size_t space = requestLine.find(' ');
      size_t second = requestLine.find(' ', space + 1);
      if (space == std::string::npos || second == std::string::npos) return false;
      request.method = requestLine.substr(0, space);
      request.target = requestLine.substr(space + 1, second - space - 1);
      request.headers.assign(lines.begin() + 1, lines.end());
      length = contentLength(request.headers);
      if (length < 0 || static_cast<size_t>(length) > kMaxBodyBytes) return false;
    }
    // The 4 is the blank line's "\r\n\r\n": with the head ending at 100 and a length of 20, the
    // body starts at 104 and 124 bytes are needed. Bytes beyond that are ignored.
    if (text.size() >= headEnd + 4 + static_cast<size_t>(length)) {
      request.body = text.substr(headEnd + 4, static_cast<size_t>(length));
      return true;
    }
  }
  return false;
}

void FileApiServer::serve(SimSocket client) {
  FileApiRequest request;
  if (!readRequest(client, request)) return;
  request.step = stepOf(request.method, request.target);
  // Recorded before any scripted behaviour, so waitForRequests also sees requests whose answer is
  // held, hung or never sent.
  record(request);
  // Has to return before the lookup below: kUnknown is 5, one past the last of the five scripted
  // answers.
  if (request.step == FileApiStep::kUnknown) {
    const std::string answer = answerText(404, "{}");
    client.sendAll(reinterpret_cast<const uint8_t*>(answer.data()), answer.size(), kRequestTimeMs);
    return;
  }
  const FileApiAnswer& scripted = config_.answers[static_cast<int>(request.step)];
  if (scripted.closeWithoutAnswer) return;
  if (scripted.hang) {
    uint8_t sink[256];
    // Reads without waiting, only to notice that the client has closed; the pause sets the pace
    // and ends the loop with the run.
    while (run_->pause(kSliceMs) && client.receiveSome(sink, sizeof sink, 0) >= 0) {
    }
    return;
  }
  if (scripted.held && !waitForRelease()) return;
  const std::string body = scripted.customBody ? scripted.body : defaultBody(request.step);
  sendAnswer(client, scripted, body);
}

// A trickled body ends when the client gives up (the send fails) or the run ends.
void FileApiServer::sendAnswer(SimSocket& client, const FileApiAnswer& scripted, const std::string& body) {
  const std::string answer = answerText(scripted.status, body);
  const auto* bytes = reinterpret_cast<const uint8_t*>(answer.data());
  if (scripted.trickleMs <= 0) {
    client.sendAll(bytes, answer.size(), kRequestTimeMs);
    return;
  }
  // An answer of 120 bytes with a body of 20 has a head of 100, and the loop then sends bytes 100
  // to 119.
  const size_t head = answer.size() - body.size();
  if (!client.sendAll(bytes, head, kRequestTimeMs)) return;
  for (size_t i = head; i < answer.size(); ++i) {
    // Pauses before each byte, the first included, so 20 bytes at 50 ms take at least about a
    // second.
    if (!run_->pause(scripted.trickleMs) || !client.sendAll(bytes + i, 1, kRequestTimeMs)) return;
  }
}

}  // namespace boardsim
