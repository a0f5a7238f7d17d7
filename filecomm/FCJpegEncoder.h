// FCJpegEncoder: writes decoded 8-bit pixels (grey, grey with alpha, RGB or RGBA, rows top to
// bottom) as a baseline RGB JPEG at the quality the caller gives, one row at a time; alpha is
// dropped and no orientation data is written. Stateless; any thread.
#pragma once

#include <cstddef>
#include <string>

struct FCPixelBuffer {
  const unsigned char* data = nullptr;
  size_t length = 0;  // bytes readable at data
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;  // 1 grey, 2 grey with alpha, 3 RGB, 4 RGBA
};

class FCJpegEncoder {
 public:
  // Creates or truncates `path` (a path the C runtime's fopen accepts) and writes the JPEG.
  // False when the pixels are not a whole picture in one of the layouts above, when the file
  // cannot be opened (nothing logged), or when libjpeg or the file system fails while writing
  // or closing (for example a full disk); the file may then be left incomplete.
  static bool writeFile(const FCPixelBuffer& pixels, int quality, const std::string& path);

  // The largest width or height a JPEG can carry.
  static constexpr int kMaxDimension = 65500;

 private:
  static bool isWholePicture(const FCPixelBuffer& pixels);
};
