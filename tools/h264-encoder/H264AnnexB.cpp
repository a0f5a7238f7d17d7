/*
 * Cuts a byte stream at its start codes and regroups the pieces by picture. findNalUnits makes one
 * forward pass and records only offsets, sizes and types; splitAccessUnits walks that list and
 * copies each unit, start code included, into the group that is open. Bytes before the first start
 * code belong to no unit and are dropped.
 */
#include "tools/h264-encoder/H264AnnexB.h"

namespace qztool {

namespace {

// Length of the start code at `i` (3 or 4), 0 when there is none.
size_t startCodeAt(const std::vector<uint8_t>& s, size_t i) {
  if (i + 3 <= s.size() && s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) return 3;
  if (i + 4 <= s.size() && s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 0 && s[i + 3] == 1) return 4;
  return 0;
}

bool isSlice(int type) { return type == 1 || type == 5; }

// A slice whose first_mb_in_slice is 0: its first Exp-Golomb bit after the header is 1.
bool startsPicture(const std::vector<uint8_t>& s, const H264NalUnit& nal) {
  const size_t header = nal.offset + startCodeAt(s, nal.offset);
  return header + 1 < nal.offset + nal.size && (s[header + 1] & 0x80) != 0;
}

}  // namespace

std::vector<H264NalUnit> findNalUnits(const std::vector<uint8_t>& stream) {
  std::vector<H264NalUnit> units;
  for (size_t i = 0; i < stream.size(); ++i) {
    const size_t codeLength = startCodeAt(stream, i);
    if (codeLength == 0) continue;
    // A unit's size is known only once the next start code turns up, so each find closes the unit
    // before it; the last one is closed after the loop.
    if (!units.empty()) units.back().size = i - units.back().offset;
    H264NalUnit unit;
    unit.offset = i;
    unit.type = i + codeLength < stream.size() ? (stream[i + codeLength] & 0x1f) : 0;
    units.push_back(unit);
    // With the loop's ++i this steps past the whole code. Otherwise the 00 00 01 inside a 00 00 00
    // 01 would be found again as a second unit.
    i += codeLength - 1;
  }
  if (!units.empty()) units.back().size = stream.size() - units.back().offset;
  return units;
}

std::vector<std::vector<uint8_t>> splitAccessUnits(const std::vector<uint8_t>& stream) {
  std::vector<std::vector<uint8_t>> accessUnits;
  bool currentHasSlice = false;
  for (const H264NalUnit& nal : findNalUnits(stream)) {
    const bool beginsUnit = (nal.type >= 6 && nal.type <= 9) || (isSlice(nal.type) && startsPicture(stream, nal));
    // Units that begin a picture open a new group only after a slice: SPS, PPS, IDR slice, P slice
    // gives two groups, the first holding three units.
    if (accessUnits.empty() || (currentHasSlice && beginsUnit)) {
      accessUnits.emplace_back();
      currentHasSlice = false;
    }
    accessUnits.back().insert(accessUnits.back().end(), stream.begin() + nal.offset,
                              stream.begin() + nal.offset + nal.size);
    currentHasSlice = currentHasSlice || isSlice(nal.type);
  }
  return accessUnits;
}

}  // namespace qztool
