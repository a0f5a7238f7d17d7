// Feeds arbitrary bytes from the QZ server to the session answer: assembled in pieces as the
// server HTTP thread receives them, handled when whole, and its body parsed on its own. The
// first byte chooses the piece size and the reverse-proxy switch; the rest is the answer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "client_common/cm_env.h"
#include "client_common/cm_sessionans.h"

namespace {

// An accepted answer stores its engine: removed again, so every input starts from an empty store.
void forgetEngine(const CM_ServerResult* result) {
  if (result != nullptr && result->castId[0] != '\0') cm_env_deleteEngineInfo(result->castId);
}

void assembleAndHandle(const uint8_t* bytes, size_t size, size_t piece, bool reverseProxy) {
  std::vector<char> buffer(CM_SESSIONANS_BUFFER_SIZE, '\0');
  size_t received = 0;
  CM_AnswerProgress progress = CM_ANSWER_INCOMPLETE;
  while (progress == CM_ANSWER_INCOMPLETE && received < size && received + 1 < buffer.size()) {
    const size_t take = std::min({piece, size - received, buffer.size() - 1 - received});
    std::memcpy(buffer.data() + received, bytes + received, take);
    received += take;
    buffer[received] = '\0';
    progress = cm_sessionans_checkProgress(buffer.data(), received, buffer.size());
  }
  if (progress != CM_ANSWER_COMPLETE) return;
  const QZ_JSONData answer{1, buffer.data(), received};
  cm_sessionans_handle(0, &answer, reverseProxy, forgetEngine);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return cm_env_initialize(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool reverseProxy = (data[0] & 1) != 0;
  const size_t piece = 1 + (data[0] >> 1);
  assembleAndHandle(data + 1, size - 1, piece, reverseProxy);
  // An exact-size copy: reading one byte past the body is a fault AddressSanitizer reports.
  const std::vector<char> body(data + 1, data + size);
  CM_SessionAnswer parsed;
  cm_sessionans_parseBody(body.data(), body.size(), reverseProxy, &parsed);
  return 0;
}
