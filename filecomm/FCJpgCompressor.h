// FCJpgCompressor: makes the JPEG copy of one picked picture (PNG or JPEG) at a chosen quality.
// Stateless; used by the file-sending worker thread.
#pragma once

#include <string>

class FCJpgCompressor {
 public:
  virtual ~FCJpgCompressor() = default;

  // Decodes `sourcePath` and writes it to `destinationPath` as a JPEG at `quality`; both paths
  // are in the system's narrow code page. False when a path is empty, the picture cannot be
  // decoded or the copy cannot be written.
  bool compressJpg(int quality, const std::string& sourcePath, const std::string& destinationPath);
};
