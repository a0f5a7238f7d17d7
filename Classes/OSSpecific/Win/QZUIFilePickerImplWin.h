// QZUIFilePickerImplWin: the desktop's picker. openImage and openDocument show the window
// services' open-file dialog (modal over the main window, answered on the main thread while
// the frame loop runs) and report its answer to the owner: the picked full paths with
// RESULT_OK, RESULT_CANCEL when the dialog was cancelled or closed, RESULT_FAIL when no dialog
// could be shown. A second open while a dialog is showing is ignored; the open dialog still
// reports. No camera; the count and position arguments are not used. Main thread only.
#pragma once

#include <vector>

#include "Classes/OSSpecific/QZUIFilePicker.h"
#include "Classes/OSSpecific/QZUIFilePickerListener.h"
#include "platform/win/QZWinFileDialog.h"

namespace qz_client_ui {

class QZUIFilePickerImplWin : public QZUIFilePicker {
 public:
  // `owner` receives every answer; it must outlive this picker.
  explicit QZUIFilePickerImplWin(QZUIFilePickerListener* owner);

  void init() override;
  void openCamera() override;
  void openImage(int maximumCount, float x, float y) override;
  void openDocument(float x, float y) override;
  void close() override;

  // The dialogs' settings: several pictures or one PDF, starting in the pictures folder.
  static qzwin::QZWinFileDialogOptions imageDialogOptions();
  static qzwin::QZWinFileDialogOptions documentDialogOptions();

 private:
  using Notify = void (QZUIFilePickerListener::*)(int, const std::vector<QZUIFilePickerFile>&);

  void openDialog(const qzwin::QZWinFileDialogOptions& options, Notify notify);

  QZUIFilePickerListener* _owner;
};

}  // namespace qz_client_ui
