/*
 * Makes a JPEG copy of one picture by converting both paths to UTF-8, decoding the source into a
 * QuillmarkImage and letting that image save itself, stopping at the first step that fails.
 */
#include "filecomm/FCJpgCompressor.h"

#include "client/QZLogger.h"
#include "client/QZStringUtil.h"
#include "filecomm/QuillmarkImage.h"

namespace {

// A network share's leading "\\" is opened as "//".
std::string openableSourcePath(std::string path) {
  // Only the first two characters change: "\\host\a.png" becomes "//host\a.png". A shorter path
  // simply does not match.
  if (path.compare(0, 2, "\\\\") == 0) path.replace(0, 2, "//");
  return path;
}

}  // namespace

bool FCJpgCompressor::compressJpg(int quality, const std::string& sourcePath, const std::string& destinationPath) {
  const std::string source = qz::convertAnsiToUtf8(sourcePath);
  const std::string destination = qz::convertAnsiToUtf8(destinationPath);
  if (source.empty() || destination.empty()) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCJpgCompressor::compressJpg", __LINE__,
                                   "FCJpgCompressor stringMultiByteToUtf8 Error:%s", source.c_str());
    return false;
  }
  QuillmarkImage image;
  // Only the source is rewritten; the destination is passed on as converted.
  const std::string openable = openableSourcePath(source);
  if (!image.initWithImageFile(openable)) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCJpgCompressor::compressJpg", __LINE__,
                                   "FCJpgCompressor initWithImageFile Error:%s", openable.c_str());
    return false;
  }
  return image.saveToJpeg(destination, quality);
}
