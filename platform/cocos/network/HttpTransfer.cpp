/*
 * Runs one blocking libcurl exchange and turns its outcome into a result with status, header, body
 * and error text. The method and transport options are set on a fresh handle, then curl calls back
 * on the same thread to deliver header and body bytes, fetch upload bytes and report progress. The
 * callbacks share one Exchange on the stack of perform, which holds the request, the result, the
 * counters and the flags that say why a callback stopped the transfer. After curl returns, those
 * flags are read to choose the error text.
 */
#include "platform/cocos/network/HttpTransfer.h"

#include <curl/curl.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace cocos2d {
namespace network {

namespace {

using Clock = std::chrono::steady_clock;

// A fixed send buffer keeps the bytes counted as sent close to what the peer has taken, so the
// inactivity limit sees a slow reader that still reads as moving.
constexpr int kSendBufferBytes = 64 * 1024;

// State shared by the callbacks of one transfer. The pointers are borrowed, so what they point to
// has to outlive curl_easy_perform. Of the flags, overflow, stalled and late each record a reason
// for aborting, while answering marks that answerStart holds a real time.
struct Exchange {
  const HttpTransferRequest* request = nullptr;
  const std::atomic<bool>* cancelled = nullptr;
  CURL* curl = nullptr;
  HttpTransferResult* result = nullptr;
  size_t uploadOffset = 0;
  bool overflow = false;
  bool stalled = false;
  bool late = false;
  bool answering = false;
  Clock::time_point answerStart;
  curl_off_t headerBytes = 0;
  // Starts at -1 so that the first comparison sees a change even when no byte has moved yet.
  curl_off_t lastMoved = -1;
  Clock::time_point lastActivity = Clock::now();
};

size_t appendCapped(std::vector<char>& target, const char* data, size_t length, Exchange& exchange) {
  // A chunk is taken whole or not at all, and reaching the limit exactly is allowed. With
  // 4,194,000 bytes held and the limit at 4,194,304, a chunk of 304 fits and one of 305 does not.
  // Returning 0 for a non-empty chunk makes curl abort with a write error.
  if (target.size() + length > HttpTransfer::kMaxResponseBytes) {
    exchange.overflow = true;
    return 0;
  }
  target.insert(target.end(), data, data + length);
  return length;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  return appendCapped(exchange.result->body, data, size * count, exchange);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  // Header bytes are counted here so that onProgress sees an arriving header block as movement.
  exchange.headerBytes += static_cast<curl_off_t>(size * count);
  return appendCapped(exchange.result->header, data, size * count, exchange);
}

// Hands curl the next piece of a PUT body and moves the offset on. A body of 100,000 bytes read
// through a 65,536-byte buffer goes out as 65,536, then 34,464, then 0, which tells curl that the
// upload has ended.
size_t onUpload(char* buffer, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::vector<char>& body = *exchange.request->body;
  size_t length = std::min(size * count, body.size() - exchange.uploadOffset);
  std::memcpy(buffer, body.data() + exchange.uploadOffset, length);
  exchange.uploadOffset += length;
  return length;
}

// The read time-out is an inactivity limit: it runs from the connection or the last byte that
// moved, so a slow transfer that keeps moving is never cut off.
// The answer time-out, by contrast, bounds the answer as a whole: it runs from the moment the
// request has gone out whole, so a peer that trickles its answer cannot hold the exchange open.
bool answerTooLate(Exchange& exchange, Clock::time_point now, curl_off_t connectTime, curl_off_t sent) {
  // A limit of 0 or less switches this check off. The clock starts at the first progress call that
  // finds the connection made and the body sent, and is not restarted. With a limit of 10 seconds
  // and a start at second 3, the first call at or after second 13 ends the exchange.
  const int limit = exchange.request->answerTimeoutSeconds;
  if (limit <= 0 || connectTime == 0 || sent < static_cast<curl_off_t>(exchange.request->body->size())) return false;
  if (!exchange.answering) {
    exchange.answering = true;
    exchange.answerStart = now;
  }
  exchange.late = now - exchange.answerStart >= std::chrono::seconds(limit);
  return exchange.late;
}

// Called by curl during the transfer, also while nothing moves; a non-zero return aborts it.
// Cancellation is tested first, then the answer limit, then inactivity. The limits are noticed
// only when curl calls, so an exchange can run slightly past them.
int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto& exchange = *static_cast<Exchange*>(user);
  if (exchange.cancelled->load()) return 1;
  Clock::time_point now = Clock::now();
  curl_off_t connectTime = 0;
  curl_easy_getinfo(exchange.curl, CURLINFO_CONNECT_TIME_T, &connectTime);
  if (answerTooLate(exchange, now, connectTime, sent)) return 1;
  curl_off_t moved = received + sent + exchange.headerBytes;
  // Until the connection is made the inactivity clock is pushed forward on each call, which leaves
  // that phase to curl's own connect time-out.
  if (connectTime == 0 || moved != exchange.lastMoved) {
    exchange.lastMoved = moved;
    exchange.lastActivity = now;
    return 0;
  }
  if (now - exchange.lastActivity >= std::chrono::seconds(exchange.request->readTimeoutSeconds)) {
    exchange.stalled = true;
    return 1;
  }
  return 0;
}

int onSocket(void*, curl_socket_t socket, curlsocktype purpose) {
  // Runs before the socket connects. The result of setsockopt is ignored: on failure the transfer
  // goes on with the system's buffer size.
  if (purpose == CURLSOCKTYPE_IPCXN)
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
  return CURL_SOCKOPT_OK;
}

bool hasHeader(const std::vector<std::string>& headers, const char* name) {
  size_t length = std::strlen(name);
  return std::any_of(headers.begin(), headers.end(), [&](const std::string& line) {
    // The length test comes first so that line[length] exists. The separator test keeps "Accept"
    // from matching "Accept-Language: en". A name followed by ';' counts too, since that is curl's
    // form for a header with an empty value.
    return line.size() > length && strncasecmp(line.c_str(), name, length) == 0 &&
           (line[length] == ':' || line[length] == ';');
  });
}

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistFree>;

// The caller's lines as given; curl's own Expect, Accept and form Content-Type are switched off.
HeaderList buildHeaders(const std::vector<std::string>& headers) {
  curl_slist* list = nullptr;
  for (const std::string& line : headers) list = curl_slist_append(list, line.c_str());
  for (const char* name : {"Expect", "Accept", "Content-Type"}) {
    // A name with a colon and no value tells curl to leave out its own header. Lines the caller
    // supplied are not overridden. The temporary string is fine because curl_slist_append copies
    // it.
    if (!hasHeader(headers, name)) list = curl_slist_append(list, (std::string(name) + ":").c_str());
  }
  return HeaderList(list);
}

// Chooses verb and body source; false means the type has no HTTP method and nothing may be sent.
// Curl does not copy POSTFIELDS, so the body has to stay unchanged until the transfer ends.
bool setMethod(CURL* curl, const HttpTransferRequest& request, Exchange& exchange) {
  const curl_off_t length = static_cast<curl_off_t>(request.body->size());
  static const char kNoBody[] = "";
  // An empty vector may give a null data pointer, and null POSTFIELDS would make curl ask a read
  // callback for the body.
  const char* data = request.body->empty() ? kNoBody : request.body->data();
  switch (request.type) {
    case HttpRequest::Type::GET:
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      return true;
    case HttpRequest::Type::POST:
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, length);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data);
      return true;
    case HttpRequest::Type::PUT:
      curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, length);
      curl_easy_setopt(curl, CURLOPT_READFUNCTION, onUpload);
      curl_easy_setopt(curl, CURLOPT_READDATA, &exchange);
      return true;
    case HttpRequest::Type::DELETE:
      // A DELETE with a body is set up as a POST so that curl sends the bytes; the custom request
      // below then replaces only the verb.
      if (!request.body->empty()) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, length);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data);
      }
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
      return true;
    case HttpRequest::Type::UNKNOWN:
      break;
  }
  return false;
}

void setTransport(CURL* curl, const HttpTransferRequest& request, Exchange& exchange, char* errorBuffer) {
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
  // Keeps curl from using signals for time-outs, which do not suit a worker thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // The empty string also makes curl ignore proxy settings from the environment.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.connectTimeoutSeconds));
  // Refuses an answer whose announced length is too large before its body is read; appendCapped
  // catches those that announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(HttpTransfer::kMaxResponseBytes));
  curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, onSocket);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
  // Progress calls are off by default, and without them neither cancellation nor the read and
  // answer limits would work.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
}

std::string failureText(CURLcode code, const Exchange& exchange, const char* errorBuffer) {
  // An abort from a callback reaches curl as a general error code, so the recorded reasons are
  // looked at before curl's own text. Cancellation comes after them: a transfer that had already
  // stalled is reported as stalled even if it is cancelled meanwhile.
  if (exchange.stalled) return "no data moved within the read time-out";
  if (exchange.late) return "the answer took longer than its time-out";
  if (exchange.overflow) return "answer larger than the limit";
  if (exchange.cancelled->load()) return "cancelled";
  return errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
}

}  // namespace

HttpTransferResult HttpTransfer::perform(const HttpTransferRequest& request, const std::atomic<bool>& cancelled) {
  HttpTransferResult result;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  // A request without a body is sent with an empty one, so every step below may read it.
  static const std::vector<char> kNoBytes;
  HttpTransferRequest sent = request;
  if (sent.body == nullptr) sent.body = &kNoBytes;
  if (!curl) {
    result.error = "cannot create a transfer";
    return result;
  }
  Exchange exchange;
  exchange.request = &sent;
  exchange.cancelled = &cancelled;
  exchange.curl = curl.get();
  exchange.result = &result;
  char errorBuffer[CURL_ERROR_SIZE] = "";
  if (!setMethod(curl.get(), sent, exchange)) {
    result.error = "unknown request type";
    return result;
  }
  setTransport(curl.get(), sent, exchange, errorBuffer);
  // Curl keeps only the pointer to this list, so it has to live until the transfer is over.
  HeaderList headers = buildHeaders(sent.headers);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());

  CURLcode code = curl_easy_perform(curl.get());
  // Read on failure too: an answer cut off midway can carry status 200 with completed false. An
  // error status such as 404 still counts as completed, because curl is not told to fail on it.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.responseCode);
  result.completed = code == CURLE_OK;
  if (!result.completed) result.error = failureText(code, exchange, errorBuffer);
  return result;
}

}  // namespace network
}  // namespace cocos2d
