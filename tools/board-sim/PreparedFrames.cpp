#include "tools/board-sim/PreparedFrames.h"

#include <fstream>
#include <iterator>

namespace boardsim {

namespace {

struct Nal {
  size_t start = 0;  // first byte of its start code
  size_t body = 0;   // first byte after the start code
};

std::vector<Nal> findNals(const std::vector<uint8_t>& stream) {
  std::vector<Nal> nals;
  for (size_t i = 0; i + 3 <= stream.size(); ++i) {
    if (stream[i] != 0 || stream[i + 1] != 0) continue;
    if (stream[i + 2] == 1) {
      nals.push_back({i > 0 && stream[i - 1] == 0 ? i - 1 : i, i + 3});
      i += 2;
    }
  }
  return nals;
}

}  // namespace

std::vector<AccessUnit> PreparedFrames::splitAnnexB(const std::vector<uint8_t>& stream) {
  std::vector<AccessUnit> units;
  const std::vector<Nal> nals = findNals(stream);
  bool pictureSeen = false;
  size_t unitStart = nals.empty() ? 0 : nals.front().start;
  bool idr = false;
  for (size_t n = 0; n < nals.size(); ++n) {
    const size_t body = nals[n].body;
    if (body >= stream.size()) break;
    const int type = stream[body] & 0x1F;
    const bool slice = type == 1 || type == 5;
    const bool firstSliceOfPicture = slice && body + 1 < stream.size() && (stream[body + 1] & 0x80);
    const bool opensUnit = type == 9 || type == 7 || type == 8 || type == 6 || firstSliceOfPicture;
    if (opensUnit && pictureSeen) {
      units.push_back({std::vector<uint8_t>(stream.begin() + unitStart, stream.begin() + nals[n].start), idr});
      unitStart = nals[n].start;
      pictureSeen = false;
      idr = false;
    }
    pictureSeen = pictureSeen || slice;
    idr = idr || type == 5;
  }
  if (pictureSeen) units.push_back({std::vector<uint8_t>(stream.begin() + unitStart, stream.end()), idr});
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
