/*
 * Keeps pixels in memory until they can become a GL texture. Both init functions go through
 * storePixels, which checks and copies the data, and then try upload. When the context cannot be
 * made current, the copy waits in _pendingPixels and getName tries again, so a successful init
 * does not promise a GL name. Once uploaded, the copy is dropped.
 */
#include "platform/cocos/CCTexture2D.h"

#include "platform/cocos/CCGLContext.h"
#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCImage.h"
#include "platform/cocos/CCLog.h"

namespace cocos2d {

namespace {

struct GLFormat {
  GLint internalFormat;
  GLenum format;
};

GLFormat glFormatOf(Texture2D::PixelFormat pixelFormat) {
  switch (pixelFormat) {
    case Texture2D::PixelFormat::RGBA8888:
      return {GL_RGBA8, GL_RGBA};
    case Texture2D::PixelFormat::RGB888:
      return {GL_RGB8, GL_RGB};
    case Texture2D::PixelFormat::I8:
      // One byte per pixel goes into the red channel, since the core profile has no luminance
      // format.
      return {GL_R8, GL_RED};
    case Texture2D::PixelFormat::NONE:
      break;
  }
  return {0, 0};
}

void premultiplyAlpha(std::vector<unsigned char>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    unsigned alpha = rgba[i + 3];
    // Adding 127 rounds to the nearest value: 100 at alpha 130 gives 13127 / 255 = 51, where plain
    // division gives 50.
    for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<unsigned char>((rgba[i + c] * alpha + 127) / 255);
  }
}

}  // namespace

Texture2D::~Texture2D() {
  if (_name != 0 && GLContext::makeCurrent()) GL::deleteTexture(_name);
}

int Texture2D::bytesPerPixel(PixelFormat pixelFormat) {
  switch (pixelFormat) {
    case PixelFormat::RGBA8888:
      return 4;
    case PixelFormat::RGB888:
      return 3;
    case PixelFormat::I8:
      return 1;
    case PixelFormat::NONE:
      break;
  }
  return 0;
}

bool Texture2D::initWithImage(Image* image) {
  if (image == nullptr || image->getData() == nullptr) {
    log("Texture2D: no image to make a texture from");
    return false;
  }
  PixelFormat format = image->hasAlpha() ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
  Size size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
  if (!storePixels(image->getData(), image->getDataLen(), format, image->getWidth(), image->getHeight(), size)) {
    return false;
  }
  // Done on the stored copy, so the image keeps its own pixels, and before upload sends them.
  if (format == PixelFormat::RGBA8888) premultiplyAlpha(_pendingPixels);
  upload();
  return true;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                             const Size& contentSize) {
  if (!storePixels(data, dataLen, pixelFormat, pixelsWide, pixelsHigh, contentSize)) return false;
  upload();
  return true;
}

bool Texture2D::storePixels(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                            const Size& contentSize) {
  int pixelBytes = bytesPerPixel(pixelFormat);
  // Widened before multiplying, so a large picture does not overflow int. Longer data is accepted,
  // but only these bytes are copied.
  ssize_t needed = static_cast<ssize_t>(pixelBytes) * pixelsWide * pixelsHigh;
  if (data == nullptr || pixelBytes == 0 || pixelsWide <= 0 || pixelsHigh <= 0 || dataLen < needed) {
    log("Texture2D: %d x %d pixels do not fit %zd bytes", pixelsWide, pixelsHigh, dataLen);
    return false;
  }
  // Reached only after the checks, so a refused call leaves the previous texture in place.
  if (_name != 0 && GLContext::makeCurrent()) GL::deleteTexture(_name);
  // The 0 is what makes getName upload the new pixels.
  _name = 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  _pendingPixels.assign(bytes, bytes + needed);
  _pixelFormat = pixelFormat;
  _pixelsWide = pixelsWide;
  _pixelsHigh = pixelsHigh;
  _contentSize = contentSize;
  // initWithImage multiplies its RGBA pixels after this; initWithData uploads them as given, so
  // its callers must pass them already multiplied.
  _premultipliedAlpha = pixelFormat == PixelFormat::RGBA8888;
  return true;
}

GLuint Texture2D::getName() const {
  if (_name == 0) upload();
  return _name;
}

void Texture2D::upload() const {
  if (_pendingPixels.empty() || !GLContext::makeCurrent()) return;
  GLFormat format = glFormatOf(_pixelFormat);
  glGenTextures(1, &_name);
  GL::bindTexture2D(_name);
  // Rows are packed: 5 RGB pixels take 15 bytes, and GL's default alignment of 4 would step 16 and
  // skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL's default minifying filter needs mipmaps; with only level 0 uploaded, the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, _pixelsWide, _pixelsHigh, 0, format.format, GL_UNSIGNED_BYTE,
               _pendingPixels.data());
  // Empty pixels also keep a later upload from creating a second texture; clear alone would hold
  // on to the memory.
  _pendingPixels.clear();
  _pendingPixels.shrink_to_fit();
}

}  // namespace cocos2d
