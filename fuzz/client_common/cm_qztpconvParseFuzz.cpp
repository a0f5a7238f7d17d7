// Feeds arbitrary received bytes to the QZTP payload parser; every length inside is hostile.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "client_common/cm_qztpconv.h"

namespace {

// Touches every byte a parsed record points at, so an out-of-bounds pointer is caught.
unsigned touch(const uint8_t* bytes, uint32_t size) {
  unsigned sum = 0;
  for (uint32_t i = 0; i < size; ++i) sum += bytes[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy: reading one byte past the payload is a fault AddressSanitizer reports.
  std::vector<uint8_t> payload(data, data + size);
  CM_QZTPParsedPayload parsed;
  std::memset(&parsed, 0, sizeof(parsed));
  if (cm_qztpconv_parse(payload.data(), uint32_t(payload.size()), &parsed) != 0) return 0;
  volatile unsigned sink = 0;
  switch (parsed.dataType) {
    case CM_QZTP_VIDEO_FRAME:
      sink = touch(parsed.videoFrame.frame, parsed.videoFrame.frameSize);
      break;
    case CM_QZTP_AUDIO_FRAME:
      sink = touch(parsed.audioFrame.frame, parsed.audioFrame.frameSize);
      break;
    case CM_QZTP_EXT_CMD_RECEIVED:
      sink = touch(parsed.extCmd.text, parsed.extCmd.size);
      break;
    case CM_QZTP_CAST_SWITCH:
      sink = unsigned(std::strlen(parsed.castSwitch.engineAddress) + std::strlen(parsed.castSwitch.castId));
      break;
    case CM_QZTP_CAST_END:
      sink = unsigned(std::strlen(parsed.castEnd.castId));
      break;
    default:
      break;
  }
  (void)sink;
  return 0;
}
