/*
 * Describes the decoded pixels to the JPEG encoder, with a negative length taken as zero and four
 * bytes per pixel only with alpha.
 */
#include "filecomm/QuillmarkImage.h"

#include "filecomm/FCJpegEncoder.h"

bool QuillmarkImage::saveToJpeg(const std::string& path, int quality) {
  FCPixelBuffer pixels;
  pixels.data = _data;
  pixels.length = _dataLen > 0 ? static_cast<size_t>(_dataLen) : 0;
  pixels.width = _width;
  pixels.height = _height;
  pixels.bytesPerPixel = _hasAlpha ? 4 : 3;
  return FCJpegEncoder::writeFile(pixels, quality, cocos2d::FileUtils::getInstance()->getSuitableFOpen(path));
}
