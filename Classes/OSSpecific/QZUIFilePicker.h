// QZUIFilePicker: the platform part of the picker, which runs the system's dialogs and
// reports what was picked to its QZUIFilePickerListener. Main thread only.
#pragma once

namespace qz_client_ui {

class QZUIFilePicker {
 public:
  virtual void init() = 0;
  virtual void openCamera() = 0;
  // At most `maximumCount` pictures; x and y anchor a pop-over where the platform has one.
  virtual void openImage(int maximumCount, float x, float y) = 0;
  virtual void openDocument(float x, float y) = 0;
  // Closes an open dialog, which then reports a cancel; nothing without one.
  virtual void close() = 0;
  virtual ~QZUIFilePicker() = default;
};

}  // namespace qz_client_ui
