/*
 * Encodes in-memory samples into PNG and JPEG files, row by row, and saves captured frames through
 * the same PNG writer. The sample buffers must hold complete rows, since row addresses are
 * computed from them without a bounds check.
 */
#include "tests/platform/cocos/ImageFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace qztest {

// Replaces an existing file and throws when it cannot be opened.
void writePng(const std::string& path, const PngFixture& fixture) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot create " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colors;
  // Takes whole triples only: 7 bytes give two colours and the last byte is ignored.
  for (size_t i = 0; i + 2 < fixture.palette.size(); i += 3) {
    colors.push_back({fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
  }
  if (!colors.empty()) png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
  // The palette and its alphas have to be set before `png_write_info`, which writes them out ahead
  // of the pixels.
  if (!fixture.alphas.empty()) {
    png_set_tRNS(png, info, fixture.alphas.data(), static_cast<int>(fixture.alphas.size()), nullptr);
  }
  png_write_info(png, info);
  // Derived from the data, so it suits any bit depth: 25600 bytes over 80 rows make 320 per row.
  // The height must not be zero.
  size_t stride = fixture.samples.size() / fixture.height;
  for (int y = 0; y < fixture.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(fixture.samples.data() + stride * y));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  fclose(file);
}

void writeJpeg(const std::string& path, const JpegFixture& fixture) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot create " + path);
  jpeg_compress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  jpeg_stdio_dest(&codec, file);
  codec.image_width = fixture.width;
  codec.image_height = fixture.height;
  codec.input_components = fixture.components;
  // Must be set before `jpeg_set_defaults`, which picks the file's colour space from it.
  codec.in_color_space = fixture.components == 1 ? JCS_GRAYSCALE : fixture.components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&codec);
  // The highest quality keeps the decoded samples close to the given ones.
  jpeg_set_quality(&codec, 100, TRUE);
  jpeg_start_compress(&codec, TRUE);
  size_t stride = size_t(fixture.width) * fixture.components;
  // `jpeg_write_scanlines` advances `next_scanline`, which ends the loop.
  while (codec.next_scanline < codec.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(fixture.samples.data() + stride * codec.next_scanline);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  fclose(file);
}

void saveScreenshot(const cocos2d::FramePixels& frame, const std::string& name) {
  const char* folder = std::getenv("QZ_SCREENSHOT_DIR");
  if (folder == nullptr) return;
  std::vector<unsigned char> rows;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const cocos2d::Color4B pixel = frame.at(x, y);
      // Alpha is written as opaque, whatever the frame holds.
      rows.insert(rows.end(), {pixel.r, pixel.g, pixel.b, 255});
    }
  }
  writePng(std::string(folder) + "/" + name + ".png",
           {frame.width, frame.height, PNG_COLOR_TYPE_RGBA, 8, rows, {}, {}});
}

}  // namespace qztest
