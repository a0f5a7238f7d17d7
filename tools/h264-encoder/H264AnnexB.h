// Reading Annex-B H.264 byte streams: where the NAL units are and which access unit (one
// picture with the parameter sets before it) each belongs to. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qztool {

struct H264NalUnit {
  size_t offset = 0;  // of its start code
  size_t size = 0;    // start code included
  int type = 0;       // nal_unit_type (5 IDR slice, 1 other slice, 7 SPS, 8 PPS, ...)
};

std::vector<H264NalUnit> findNalUnits(const std::vector<uint8_t>& stream);

// The access units of a stream, each as its own bytes, in stream order. A new one begins at a
// delimiter, SEI or parameter set after a slice, or at a slice that starts a picture.
std::vector<std::vector<uint8_t>> splitAccessUnits(const std::vector<uint8_t>& stream);

}  // namespace qztool
