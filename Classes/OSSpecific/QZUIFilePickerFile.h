// QZUIFilePickerFile: one picked file as it travels, by value in lists, from the picker
// through the board screen and the session model to the file-sending node. Plain record.
#pragma once

#include <string>

namespace qz_client_ui {

struct QZUIFilePickerFile {
  // The full path, in the system's narrow code page, as the open-file dialog gives it.
  std::string path;
  // A QZUIFilePickerOrientation (0 to 8); the PDF assembly rotates the page by it.
  int orientation = 0;
};

}  // namespace qz_client_ui
