/*
 * Plays back a fixed list of access units in a loop, cut from an Annex B stream. Splitting marks
 * the units that hold an IDR, and next() relies on those marks to find a place where decoding can
 * start. The play position carries over between calls.
 */
#include "tools/board-sim/PreparedFrames.h"

#include "tools/h264-encoder/H264AnnexB.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace boardsim {

std::vector<AccessUnit> PreparedFrames::splitAnnexB(const std::vector<uint8_t>& stream) {
  std::vector<AccessUnit> units;
  for (std::vector<uint8_t>& bytes : qztool::splitAccessUnits(stream)) {
    const auto nals = qztool::findNalUnits(bytes);
    // NAL type 5 is an IDR slice; this must be read before the bytes are moved out below.
    const bool idr =
        std::any_of(nals.begin(), nals.end(), [](const qztool::H264NalUnit& nal) { return nal.type == 5; });
    units.push_back({std::move(bytes), idr});
  }
  return units;
}

std::vector<AccessUnit> PreparedFrames::loadAnnexB(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::vector<uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return splitAnnexB(stream);
}

bool PreparedFrames::next(const FrameRequest& request, AccessUnit& out) {
  if (units_.empty()) return false;
  if (request.idrRequired) {
    // With IDRs at 0 and 3 and the position at 1, this stops at 3. The step limit ends the search
    // after one full round, so a list without any IDR hands out the unit it was already at.
    for (size_t step = 0; step < units_.size() && !units_[position_].idr; ++step)
      position_ = (position_ + 1) % units_.size();
  }
  out = units_[position_];
  position_ = (position_ + 1) % units_.size();
  return true;
}

FrameSourceFn PreparedFrames::asSource() {
  return [this](const FrameRequest& request, AccessUnit& out) { return next(request, out); };
}

}  // namespace boardsim
