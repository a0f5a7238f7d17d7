// QuillmarkImage: the engine's decoded picture with a JPEG writer at a chosen quality, used to
// make the copies of picked pictures that are sent to the board. One instance per worker; no
// GL, so any thread may use its own instance.
#pragma once

#include <string>

#include "cocos2d.h"

class QuillmarkImage : public cocos2d::Image {
 public:
  // Writes the decoded picture to `path` (UTF-8) as a baseline RGB JPEG of the same size, alpha
  // dropped; false when nothing is decoded, the file cannot be opened (nothing logged) or the
  // writing fails.
  bool saveToJpeg(const std::string& path, int quality);
};
