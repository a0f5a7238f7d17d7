// Image: decodes a PNG or JPEG file (or bytes in memory) to straight, not premultiplied,
// 8-bit RGB or RGBA pixels, top row first. No GL: any thread may decode into its own
// instance; grey, palette, 16-bit and CMYK inputs come out as RGB, or RGBA when they carry alpha.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/cocos/CCRef.h"

namespace cocos2d {

class Image : public Ref {
 public:
  enum class Format { JPG, PNG, UNKNOWN };

  Image();
  ~Image() override;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Resolves `path` through FileUtils and decodes the file; false when it is missing or not a
  // whole PNG or JPEG (logged).
  bool initWithImageFile(const std::string& path);
  bool initWithImageData(const unsigned char* data, ssize_t dataLen);

  unsigned char* getData() const { return _data; }
  ssize_t getDataLen() const { return _dataLen; }
  Format getFileType() const { return _fileType; }
  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  bool hasAlpha() const { return _hasAlpha; }
  bool isPremultipliedAlpha() const { return false; }
  int getBitPerPixel() const { return _hasAlpha ? 32 : 24; }
  const std::string& getFilePath() const { return _filePath; }

 protected:
  bool initWithPngData(const unsigned char* data, size_t dataLen);
  bool initWithJpgData(const unsigned char* data, size_t dataLen);
  void takePixels(unsigned char* pixels, int width, int height, bool hasAlpha);
  void freePixels();

  unsigned char* _data = nullptr;
  ssize_t _dataLen = 0;
  int _width = 0;
  int _height = 0;
  bool _hasAlpha = false;
  Format _fileType = Format::UNKNOWN;
  std::string _filePath;
};

}  // namespace cocos2d
