// One picture in planar YUV 4:2:0 (I420) with tightly packed rows: the input of H264Encoder.
// A plain value; no shared state.
#pragma once

#include <cstdint>
#include <vector>

namespace qztool {

struct I420Picture {
  int width = 0;           // even, in pixels
  int height = 0;          // even, in pixels
  std::vector<uint8_t> y;  // width x height
  std::vector<uint8_t> u;  // width/2 x height/2
  std::vector<uint8_t> v;  // width/2 x height/2

  // A picture of one colour; empty (width 0) for odd or non-positive sizes.
  static I420Picture filled(int width, int height, uint8_t yValue, uint8_t uValue, uint8_t vValue);

  // Paints rows [top, bottom) of the picture in one colour; both even, clipped to the picture.
  void fillRows(int top, int bottom, uint8_t yValue, uint8_t uValue, uint8_t vValue);

  bool isValid() const;
};

}  // namespace qztool
