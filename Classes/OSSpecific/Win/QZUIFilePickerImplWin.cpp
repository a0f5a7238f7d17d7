#include "Classes/OSSpecific/Win/QZUIFilePickerImplWin.h"

#include "Classes/OSSpecific/QZUIFilePickerEnumeration.h"
#include "client/QZLogger.h"
#include "client/QZStringUtil.h"

namespace qz_client_ui {

namespace {

// Patterns are separated by ";"; an empty one (the JPG list ends in ";") is left out.
struct FilterText {
  const char* displayText;
  const char* patterns;
};

const FilterText kImageFilters[] = {
    {"JPG/PNG(*.jpg,*.png)", "*.jpg;*.jpeg;*.jpe;*.jfif;*.jfi;*.jif;*.png"},
    {"JPG(*.jpg)", "*.jpg;*.jpeg;*.jpe;*.jfif;*.jfi;*.jif;"},
    {"PNG(*.png)", "*.png"},
};
const FilterText kDocumentFilters[] = {{"PDF(*.pdf)", "*.pdf"}};

constexpr char kDialogTitle[] = "Open";

template <size_t N>
qzwin::QZWinFileDialogOptions dialogOptions(bool multiple, const FilterText (&filters)[N]) {
  qzwin::QZWinFileDialogOptions options;
  options.title = kDialogTitle;
  options.multiple = multiple;
  for (const FilterText& filter : filters) {
    options.filters.push_back({filter.displayText, qz::splitText(filter.patterns, ';')});
  }
  options.startFolder = qzwin::QZWinFileDialog::picturesFolder();
  return options;
}

}  // namespace

QZUIFilePickerImplWin::QZUIFilePickerImplWin(QZUIFilePickerListener* owner) : _owner(owner) {}

// The dialog is made anew for each open; nothing to prepare.
void QZUIFilePickerImplWin::init() {}

void QZUIFilePickerImplWin::openCamera() {}

void QZUIFilePickerImplWin::openImage(int, float, float) {
  QZLogger::getInstance()->logAt(QZ_LOG_INFO, "qz_client_ui::QZUIFilePickerImplWin::openImage", __LINE__,
                                 "[QZUI] open Image File Dialog");
  openDialog(imageDialogOptions(), &QZUIFilePickerListener::notifyImage);
}

void QZUIFilePickerImplWin::openDocument(float, float) {
  QZLogger::getInstance()->logAt(QZ_LOG_INFO, "qz_client_ui::QZUIFilePickerImplWin::openDocument", __LINE__,
                                 "[QZUI] open Document File Dialog");
  openDialog(documentDialogOptions(), &QZUIFilePickerListener::notifyDocument);
}

void QZUIFilePickerImplWin::close() { qzwin::QZWinFileDialog::getInstance()->close(); }

qzwin::QZWinFileDialogOptions QZUIFilePickerImplWin::imageDialogOptions() { return dialogOptions(true, kImageFilters); }

qzwin::QZWinFileDialogOptions QZUIFilePickerImplWin::documentDialogOptions() {
  return dialogOptions(false, kDocumentFilters);
}

void QZUIFilePickerImplWin::openDialog(const qzwin::QZWinFileDialogOptions& options, Notify notify) {
  QZUIFilePickerListener* owner = _owner;
  qzwin::QZWinFileDialog* dialog = qzwin::QZWinFileDialog::getInstance();
  const bool opened = dialog->open(options, [owner, notify](bool accepted, const std::vector<std::string>& paths) {
    std::vector<QZUIFilePickerFile> files;
    for (const std::string& path : paths) files.push_back({path, ORIENTATION_UP});
    (owner->*notify)(accepted ? RESULT_OK : RESULT_CANCEL, files);
  });
  // Refused while a dialog is showing: that dialog still reports. Any other refusal is a
  // failure the board screen must hear of, or its cover would stay.
  if (!opened && !dialog->isOpen()) (owner->*notify)(RESULT_FAIL, {});
}

}  // namespace qz_client_ui
