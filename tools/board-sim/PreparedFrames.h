// A frame source over prepared H.264 access units: hands them out in turn, starting again after
// the last, and jumps to the next IDR whenever the engine asks for one. Also splits an Annex B
// stream (e.g. a .h264 file) into access units. Not thread-safe: the engine calls it under its lock.
#pragma once

#include <string>
#include <vector>

#include "tools/board-sim/FrameSource.h"

namespace boardsim {

class PreparedFrames {
 public:
  explicit PreparedFrames(std::vector<AccessUnit> units) : units_(std::move(units)) {}
  // Splits an Annex B byte stream at access-unit boundaries (access unit delimiter, SPS, PPS,
  // SEI, or a slice that starts a picture); an access unit holding an IDR slice is marked IDR.
  static std::vector<AccessUnit> splitAnnexB(const std::vector<uint8_t>& stream);
  // Reads and splits a file; empty when it cannot be read.
  static std::vector<AccessUnit> loadAnnexB(const std::string& path);

  bool empty() const { return units_.empty(); }
  bool next(const FrameRequest& request, AccessUnit& out);
  // A FrameSourceFn that shares this source (which must outlive the simulator run).
  FrameSourceFn asSource();

 private:
  std::vector<AccessUnit> units_;
  size_t position_ = 0;
};

}  // namespace boardsim
