/*
 * Turns PNG or JPEG bytes into one tightly packed, malloc'ed pixel buffer owned by the Image. A
 * file is resolved and loaded whole, then its leading bytes, not its name, choose the decoder.
 * Each decoder runs in two guarded stages, header then rows, because libpng and libjpeg report
 * errors by longjmp; the buffers belong to the function that calls the stages, so it can free them
 * after a jump. Success ends in takePixels, which replaces the earlier picture, while a decoder
 * that fails drops it.
 */
#include "platform/cocos/CCImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <csetjmp>

// libjpeg's headers need <cstdio> first.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "platform/cocos/CCData.h"
#include "platform/cocos/CCFileUtils.h"
#include "platform/cocos/CCLog.h"

namespace cocos2d {

namespace {

// Larger pictures are refused rather than allocated.
constexpr unsigned kMaxSide = 32768;
// At four bytes a pixel this caps a picture at 1 GiB: 16384 x 16384 just passes, 32768 x 16384
// does not, though both its sides are allowed.
constexpr size_t kMaxPixels = size_t(1) << 28;

bool isPng(const unsigned char* data, size_t size) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return size >= 8 && memcmp(data, signature, 8) == 0;
}

bool isJpg(const unsigned char* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool sizeAccepted(unsigned width, unsigned height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && size_t(width) * height <= kMaxPixels;
}

// ---- PNG ----

struct PngSource {
  const unsigned char* data;
  size_t size;
  size_t offset;
  // Reason for the failure, copied here so that it can be logged after the jump and after libpng's
  // structures are destroyed.
  char message[200];
};

void readPngBytes(png_structp png, png_bytep out, png_size_t length) {
  PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // offset never exceeds size, so the subtraction cannot wrap, whereas offset + length might.
  // png_error does not return.
  if (source->size - source->offset < length) png_error(png, "file is truncated");
  memcpy(out, source->data + source->offset, length);
  source->offset += length;
}

// libpng requires that an error handler never returns; the jump lands in whichever of
// readPngHeader and readPngRows is running.
void onPngError(png_structp png, png_const_charp message) {
  PngSource* source = static_cast<PngSource*>(png_get_error_ptr(png));
  snprintf(source->message, sizeof(source->message), "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Reads the header and sets the conversions to 8-bit RGB or RGBA. Only trivial locals live
// here, since an error leaves through longjmp.
bool readPngHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height, int* channels) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int colorType = png_get_color_type(png, info);
  // Expands palettes to RGB, grey below 8 bits to 8 bits, and a transparency chunk to an alpha
  // channel. With grey turned to RGB below, 3 or 4 channels remain: grey with alpha goes from 2 to
  // 4.
  png_set_expand(png);
  png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  // Applies the conversions to info, so the getters below describe the converted rows; the
  // conversions must therefore be set before it.
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  *channels = png_get_channels(png, info);
  return true;
}

bool readPngRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  // Reads on to the closing chunk, so a file cut off after its last row still fails.
  png_read_end(png, info);
  return true;
}

// ---- JPEG ----

struct JpegErrors {
  // Must stay the first member: onJpegError casts the codec's err pointer back to JpegErrors.
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr codec) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(codec->err);
  codec->err->format_message(codec, errors->message);
  longjmp(errors->jump, 1);
}

// A file that ends early is a failure, not a picture padded with grey.
void onJpegMessage(j_common_ptr codec, int level) {
  // Negative levels are warnings. Other warnings and trace messages are dropped, and decoding goes
  // on.
  if (level < 0 && codec->err->msg_code == JWRN_JPEG_EOF) onJpegError(codec);
}

// Adobe CMYK files store the inks inverted, which is what libjpeg hands back for them.
void cmykRowToRgb(const unsigned char* cmyk, unsigned char* rgb, unsigned width, bool inverted) {
  for (unsigned x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    unsigned k = inverted ? cmyk[3] : 255 - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      unsigned ink = inverted ? cmyk[c] : 255 - cmyk[c];
      // Both factors now mean light let through, 255 being no ink. Plain inks of 55 with black 127
      // give 200 and 128, so (25600 + 127) / 255 = 100.
      rgb[c] = static_cast<unsigned char>((ink * k + 127) / 255);
    }
  }
}

bool readJpegHeader(jpeg_decompress_struct* codec, JpegErrors* errors, const unsigned char* data, size_t size) {
  if (setjmp(errors->jump)) return false;
  // libjpeg reads straight from this memory without copying it, so data must stay valid until the
  // rows are read.
  jpeg_mem_src(codec, data, static_cast<unsigned long>(size));
  jpeg_read_header(codec, TRUE);
  bool cmyk = codec->jpeg_color_space == JCS_CMYK || codec->jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but neither into RGB, so these files are converted row by row in
  // readJpegRows.
  codec->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(codec);
  return true;
}

bool readJpegRows(jpeg_decompress_struct* codec, JpegErrors* errors, unsigned char* pixels, unsigned char* cmykRow) {
  if (setjmp(errors->jump)) return false;
  size_t stride = size_t(codec->output_width) * 3;
  while (codec->output_scanline < codec->output_height) {
    // Taken before the read, since jpeg_read_scanlines advances output_scanline.
    unsigned char* row = pixels + stride * codec->output_scanline;
    JSAMPROW target = cmykRow != nullptr ? cmykRow : row;
    jpeg_read_scanlines(codec, &target, 1);
    if (cmykRow != nullptr) cmykRowToRgb(cmykRow, row, codec->output_width, codec->saw_Adobe_marker);
  }
  jpeg_finish_decompress(codec);
  return true;
}

}  // namespace

Image::Image() {}

Image::~Image() { freePixels(); }

void Image::freePixels() {
  free(_data);
  _data = nullptr;
  _dataLen = 0;
  _width = 0;
  _height = 0;
  _hasAlpha = false;
}

// Takes ownership of pixels, which must come from malloc because freePixels releases them with
// free. A 100 x 50 picture with alpha gets a length of 20000.
void Image::takePixels(unsigned char* pixels, int width, int height, bool hasAlpha) {
  freePixels();
  _data = pixels;
  _width = width;
  _height = height;
  _hasAlpha = hasAlpha;
  _dataLen = static_cast<ssize_t>(size_t(width) * height * (hasAlpha ? 4 : 3));
}

bool Image::initWithImageFile(const std::string& path) {
  _filePath = FileUtils::getInstance()->fullPathForFilename(path);
  if (_filePath.empty()) return false;
  Data data = FileUtils::getInstance()->getDataFromFile(_filePath);
  if (data.isNull()) {
    log("Image::initWithImageFile: no data in %s", _filePath.c_str());
    return false;
  }
  return initWithImageData(data.getBytes(), static_cast<ssize_t>(data.getSize()));
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
  if (data == nullptr || dataLen <= 0) {
    log("Image::initWithImageData: no data");
    return false;
  }
  size_t size = static_cast<size_t>(dataLen);
  if (isPng(data, size)) {
    // Set before decoding, so the recognised format stays readable even when the decode fails.
    _fileType = Format::PNG;
    return initWithPngData(data, size);
  }
  if (isJpg(data, size)) {
    _fileType = Format::JPG;
    return initWithJpgData(data, size);
  }
  _fileType = Format::UNKNOWN;
  log("Image::initWithImageData: neither PNG nor JPEG data");
  return false;
}

bool Image::initWithPngData(const unsigned char* data, size_t dataLen) {
  // The preset message is what gets logged when an allocation fails without libpng calling the
  // error handler.
  PngSource source = {data, dataLen, 0, "out of memory"};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onPngError, onPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  png_uint_32 width = 0, height = 0;
  int channels = 0;
  unsigned char* pixels = nullptr;
  if (ok) {
    png_set_read_fn(png, &source, readPngBytes);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    ok = readPngHeader(png, info, &width, &height, &channels);
    if (ok && (!sizeAccepted(width, height) || (channels != 3 && channels != 4))) {
      snprintf(source.message, sizeof(source.message), "unsupported size or layout");
      ok = false;
    }
  }
  if (ok) {
    size_t stride = size_t(width) * channels;
    pixels = static_cast<unsigned char*>(malloc(stride * height));
    png_bytepp rows = static_cast<png_bytepp>(malloc(sizeof(png_bytep) * height));
    ok = pixels != nullptr && rows != nullptr;
    // The row pointers all lead into the one buffer, top row first and without padding; libpng
    // needs the table only while reading, so it is freed right after.
    for (png_uint_32 y = 0; ok && y < height; ++y) rows[y] = pixels + stride * y;
    ok = ok && readPngRows(png, info, rows);
    free(rows);
  }
  png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) {
    free(pixels);
    freePixels();
    log("Image::initWithPngData: cannot decode PNG: %s", source.message);
    return false;
  }
  takePixels(pixels, static_cast<int>(width), static_cast<int>(height), channels == 4);
  return true;
}

bool Image::initWithJpgData(const unsigned char* data, size_t dataLen) {
  jpeg_decompress_struct codec;
  JpegErrors errors;
  codec.err = jpeg_std_error(&errors.manager);
  // libjpeg's default handler ends the process; this one returns control to the stage that failed.
  errors.manager.error_exit = onJpegError;
  errors.manager.emit_message = onJpegMessage;
  snprintf(errors.message, sizeof(errors.message), "out of memory");
  jpeg_create_decompress(&codec);
  unsigned char* pixels = nullptr;
  unsigned char* cmykRow = nullptr;
  bool ok = readJpegHeader(&codec, &errors, data, dataLen);
  if (ok && !sizeAccepted(codec.output_width, codec.output_height)) {
    snprintf(errors.message, sizeof(errors.message), "picture too large");
    ok = false;
  }
  if (ok) {
    pixels = static_cast<unsigned char*>(malloc(size_t(codec.output_width) * codec.output_height * 3));
    if (codec.out_color_space == JCS_CMYK)
      cmykRow = static_cast<unsigned char*>(malloc(size_t(codec.output_width) * 4));
    // The CMYK row is needed only for CMYK output; a null cmykRow tells readJpegRows to decode
    // straight into the pixels.
    ok = pixels != nullptr && (codec.out_color_space != JCS_CMYK || cmykRow != nullptr) &&
         readJpegRows(&codec, &errors, pixels, cmykRow);
  }
  int width = static_cast<int>(codec.output_width);
  int height = static_cast<int>(codec.output_height);
  jpeg_destroy_decompress(&codec);
  free(cmykRow);
  if (!ok) {
    free(pixels);
    freePixels();
    log("Image::initWithJpgData: cannot decode JPEG: %s", errors.message);
    return false;
  }
  takePixels(pixels, width, height, false);
  return true;
}

}  // namespace cocos2d
