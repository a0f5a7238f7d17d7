// Pictures for the file-sending tests, made in memory and written with the encoder under test,
// and a reader that decodes a JPEG file back with libjpeg. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filecomm/FCJpegEncoder.h"

namespace fctest {

// A width x height picture of one colour, `bytesPerPixel` channels a pixel (1 grey, 2 grey with
// alpha, 3 RGB, 4 RGBA); `channels` gives the values of one pixel.
struct Picture {
  std::vector<unsigned char> bytes;
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;
  FCPixelBuffer pixels() const { return {bytes.data(), bytes.size(), width, height, bytesPerPixel}; }
};
Picture makePicture(int width, int height, const std::vector<unsigned char>& channels);
// A picture with a different value at every pixel, hard to compress.
Picture makeNoisePicture(int width, int height, int bytesPerPixel);
// Upper half one colour, lower half another, both with the same number of channels.
Picture makeTwoBandPicture(int width, int height, const std::vector<unsigned char>& upper,
                           const std::vector<unsigned char>& lower);

struct DecodedJpeg {
  bool ok = false;
  int width = 0;
  int height = 0;
  int components = 0;
  bool isRgb = false;                    // colour space of the decoded rows
  bool hasOrientation = false;           // an Exif (APP1) marker is present
  std::vector<unsigned char> upper;      // components of the pixel at (width / 2, height / 4)
  std::vector<unsigned char> lower;      // components of the pixel at (width / 2, 3 * height / 4)
  std::vector<unsigned> luminanceTable;  // the first quantisation table, 64 values in natural order
};
DecodedJpeg decodeJpeg(const std::string& path);
// The libjpeg quality (1-100, baseline tables) whose luminance table the JPEG carries; -1 for none.
int libjpegQualityOf(const DecodedJpeg& decoded);
// The JPEG pictures of a PDF file, decoded, in page order (one a page), as poppler extracts them.
std::vector<DecodedJpeg> decodePdfPictures(const std::string& pdfPath);

// A whole, plain RGB JPEG (no orientation data) of width x height.
testing::AssertionResult isRgbJpegOfSize(const DecodedJpeg& decoded, int width, int height);
// Every component of `actual` within `tolerance` of `expected`.
testing::AssertionResult isNear(const std::vector<unsigned char>& actual, const std::vector<unsigned char>& expected,
                                int tolerance);

// Output of a shell command (stdout only); empty when it cannot run.
std::string runCommand(const std::string& command);

}  // namespace fctest
