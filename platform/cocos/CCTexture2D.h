// Texture2D: pixels in a GL texture. Images are stored with premultiplied alpha (colour times
// alpha), as the engine draws them; single-channel data (I8, such as video planes) becomes a
// GL_R8 texture read through its red channel. Until the window's GL context exists the pixels
// wait in memory and are uploaded on first use. Main thread only.
#pragma once

#include <sys/types.h>

#include <vector>

#include "platform/cocos/CCGL.h"
#include "platform/cocos/CCRef.h"
#include "platform/cocos/CCSize.h"

namespace cocos2d {

class Image;

class Texture2D : public Ref {
 public:
  enum class PixelFormat { NONE, RGBA8888, RGB888, I8 };

  Texture2D() = default;
  ~Texture2D() override;
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  // RGBA images are premultiplied here; RGB ones are kept as they are. False for no image.
  bool initWithImage(Image* image);
  // `data` holds pixelsWide x pixelsHigh pixels of the format, rows tightly packed, top row
  // first. Alpha in RGBA8888 data is taken as premultiplied already. False (logged) when
  // the sizes do not fit the data.
  bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                    const Size& contentSize);

  // The GL texture name, uploading the pixels first; 0 while no context exists.
  GLuint getName() const;
  PixelFormat getPixelFormat() const { return _pixelFormat; }
  int getPixelsWide() const { return _pixelsWide; }
  int getPixelsHigh() const { return _pixelsHigh; }
  const Size& getContentSize() const { return _contentSize; }
  Size getContentSizeInPixels() const { return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh)); }
  bool hasPremultipliedAlpha() const { return _premultipliedAlpha; }

  static int bytesPerPixel(PixelFormat pixelFormat);

 private:
  // Keeps a copy of the pixels for the upload; false (logged) when the sizes do not fit.
  bool storePixels(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                   const Size& contentSize);
  void upload() const;

  PixelFormat _pixelFormat = PixelFormat::NONE;
  int _pixelsWide = 0;
  int _pixelsHigh = 0;
  Size _contentSize;
  bool _premultipliedAlpha = false;
  mutable std::vector<unsigned char> _pendingPixels;
  mutable GLuint _name = 0;
};

}  // namespace cocos2d
