// Writes the small picture files the image decoding tests read, with libpng and libjpeg's
// encoders, so each fixture is made from the literal samples beside its test case; and the
// drawing tests' frames, for a person to look at.
#pragma once

#include <string>
#include <vector>

#include "platform/cocos/CCFramePixels.h"

namespace qztest {

struct PngFixture {
  int width;
  int height;
  int colorType;  // PNG_COLOR_TYPE_*
  int bitDepth;
  std::vector<unsigned char> samples;  // rows packed as libpng expects them (16-bit: big-endian)
  std::vector<unsigned char> palette;  // RGB triples, palette pictures only
  std::vector<unsigned char> alphas;   // tRNS entries of a palette picture
};

struct JpegFixture {
  int width;
  int height;
  int components;  // 1 grey, 3 RGB, 4 CMYK
  std::vector<unsigned char> samples;
};

void writePng(const std::string& path, const PngFixture& fixture);
void writeJpeg(const std::string& path, const JpegFixture& fixture);

// `frame` as "<name>.png" in the folder QZ_SCREENSHOT_DIR names; nothing when it is not set.
void saveScreenshot(const cocos2d::FramePixels& frame, const std::string& name);

}  // namespace qztest
