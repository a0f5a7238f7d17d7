// QZUIFilePickerCommonListener: the board screen's side of the picker; it receives the
// checked outcome (a QZUIFilePickerCheckCode) and the files picked. Called on the main thread.
#pragma once

#include <vector>

#include "Classes/OSSpecific/QZUIFilePickerFile.h"

namespace qz_client_ui {

class QZUIFilePickerCommonListener {
 public:
  virtual void notifyImage(int checkCode, const std::vector<QZUIFilePickerFile>& files) = 0;
  virtual void notifyDocument(int checkCode, const std::vector<QZUIFilePickerFile>& files) = 0;
  virtual ~QZUIFilePickerCommonListener() = default;
};

}  // namespace qz_client_ui
