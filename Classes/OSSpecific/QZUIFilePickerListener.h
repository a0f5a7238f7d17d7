// QZUIFilePickerListener: where the platform part of the picker reports a dialog's outcome
// (a QZUIFilePickerResult) and the files picked. Called on any thread.
#pragma once

#include <vector>

#include "Classes/OSSpecific/QZUIFilePickerFile.h"

namespace qz_client_ui {

class QZUIFilePickerListener {
 public:
  virtual void notifyImage(int result, const std::vector<QZUIFilePickerFile>& files) = 0;
  virtual void notifyDocument(int result, const std::vector<QZUIFilePickerFile>& files) = 0;
  virtual ~QZUIFilePickerListener() = default;
};

}  // namespace qz_client_ui
