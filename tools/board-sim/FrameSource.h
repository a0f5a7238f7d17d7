// What the simulated engine streams as video: prepared H.264 access units handed out one per
// frame tick by a caller-provided source. Called on the download connection's thread, at most one
// call at a time per engine; a source shared by several engines must guard itself.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace boardsim {

// One encoded picture in Annex B form (start codes included), as the engine puts it on the wire.
struct AccessUnit {
  std::vector<uint8_t> bytes;
  bool idr = false;  // a picture decoding can start from
};

// What the engine asks of the source for the next frame.
struct FrameRequest {
  bool idrRequired = false;   // the first frame of every download connection must be an IDR
  uint32_t sequence = 0;      // the sequence number the frame will carry
  uint64_t engineTimeMs = 0;  // the engine clock when the frame is asked for
};

// Fills `out` and answers true, or answers false when it has no frame this tick (nothing is sent).
// An encoder-driven source keys an IDR whenever `idrRequired` is set.
using FrameSourceFn = std::function<bool(const FrameRequest& request, AccessUnit& out)>;

}  // namespace boardsim
