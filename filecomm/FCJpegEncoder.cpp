/*
 * Checks a pixel buffer, then writes it to disk as a JPEG through libjpeg, one row at a time.
 * writeFile owns the file and the row buffer, and compressRows makes the libjpeg calls in between.
 * A fatal libjpeg error jumps from exitToCompressRows back into compressRows, which answers false,
 * so writeFile closes the file on either outcome.
 */
#include "filecomm/FCJpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "client/QZLogger.h"

namespace {

struct JpegErrorManager {
  jpeg_error_mgr fields;  // first, so that libjpeg's pointer to it is a pointer to the whole
  jmp_buf exitJump;
};

// libjpeg's error exit must not return into the library: it comes back to compressRows.
void exitToCompressRows(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  info->err->format_message(info, message);
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCJpegEncoder::compressRows", __LINE__, "[FC] JPEG Compress Error:%s",
                                 message);
  longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->exitJump, 1);
}

// Unlike the error exit this returns to libjpeg, so compression goes on after a warning.
void logWarning(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  info->err->format_message(info, message);
  QZLogger::getInstance()->logAt(QZ_LOG_WARN, "FCJpegEncoder::compressRows", __LINE__, "[FC] JPEG Compress Warning:%s",
                                 message);
}

// Row `y` as R, G, B bytes: straight from RGB pixels, else converted into `rgbRow`.
JSAMPROW rgbRowAt(const FCPixelBuffer* pixels, JDIMENSION y, unsigned char* rgbRow) {
  const size_t width = static_cast<size_t>(pixels->width);
  const size_t stride = width * static_cast<size_t>(pixels->bytesPerPixel);
  // Rows are packed without padding: in an RGBA picture 10 pixels wide, row 2 starts at byte 80.
  const unsigned char* source = pixels->data + stride * y;
  if (pixels->bytesPerPixel == 3) return const_cast<JSAMPROW>(source);
  // With 1 or 2 bytes a pixel only the first is a colour, so grey 200 with alpha 128 becomes 200,
  // 200, 200.
  const bool isGrey = pixels->bytesPerPixel < 3;
  for (size_t x = 0; x < width; ++x) {
    const unsigned char* pixel = source + x * static_cast<size_t>(pixels->bytesPerPixel);
    unsigned char* target = rgbRow + x * 3;
    target[0] = pixel[0];
    target[1] = isGrey ? pixel[0] : pixel[1];
    target[2] = isGrey ? pixel[0] : pixel[2];
  }
  return rgbRow;
}

// Plain locals only: an error inside libjpeg comes back here through longjmp.
bool compressRows(FILE* file, const FCPixelBuffer* pixels, int quality, unsigned char* rgbRow) {
  jpeg_compress_struct info;
  // The first libjpeg call can already fail; with the memory manager pointer cleared,
  // jpeg_destroy_compress then finds nothing to free.
  std::memset(&info, 0, sizeof info);
  JpegErrorManager errors;
  info.err = jpeg_std_error(&errors.fields);
  errors.fields.error_exit = exitToCompressRows;
  errors.fields.output_message = logWarning;
  // Must be set before the first libjpeg call. It yields 0 now and 1 when exitToCompressRows jumps
  // here.
  if (setjmp(errors.exitJump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(pixels->width);
  info.image_height = static_cast<JDIMENSION>(pixels->height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the colour space set above and include a quality, so the caller's
  // quality has to follow them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = rgbRowAt(pixels, info.next_scanline, rgbRow);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool FCJpegEncoder::writeFile(const FCPixelBuffer& pixels, int quality, const std::string& path) {
  if (!isWholePicture(pixels)) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCJpegEncoder::writeFile", __LINE__,
                                   "[FC] JPEG unsupported picture: %dx%d, %d bytes a pixel, %zu bytes", pixels.width,
                                   pixels.height, pixels.bytesPerPixel, pixels.length);
    return false;
  }
  // Allocated here rather than in compressRows, so that the jump cannot skip its destructor.
  std::vector<unsigned char> rgbRow(static_cast<size_t>(pixels.width) * 3);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = compressRows(file, &pixels, quality, rgbRow.data());
  // Closing flushes the last buffered bytes, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCJpegEncoder::writeFile", __LINE__, "[FC] JPEG Close Error:%s",
                                   path.c_str());
  }
  return written && closed;
}

bool FCJpegEncoder::isWholePicture(const FCPixelBuffer& pixels) {
  if (pixels.data == nullptr || pixels.bytesPerPixel < 1 || pixels.bytesPerPixel > 4) return false;
  if (pixels.width < 1 || pixels.height < 1 || pixels.width > kMaxDimension || pixels.height > kMaxDimension) {
    return false;
  }
  // Dividing avoids an overflowing product, and the checks above keep the divisor from being 0.
  // For 100x50 RGB a row is 300 bytes: 15000 bytes give 50 rows and pass, 14999 give 49 and fail.
  const size_t rowBytes = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.bytesPerPixel);
  return pixels.length / rowBytes >= static_cast<size_t>(pixels.height);
}
