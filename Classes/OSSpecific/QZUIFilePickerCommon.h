// QZUIFilePickerCommon: the portable part of the picker. It owns the platform part, checks
// what that part reports (notifyImage, notifyDocument: any thread), queues the outcome in the
// kind's process-wide queue and posts one call per item to the main thread, where the item
// reaches the result listener, in queue order. Without a listener the item is dropped. The
// instance is created on first use on the main thread and lives until the program ends; the
// result listener is set, cleared and read on the main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Common/QZUICommon.h"
#include "Classes/OSSpecific/QZUIFilePicker.h"
#include "Classes/OSSpecific/QZUIFilePickerCommonListener.h"
#include "Classes/OSSpecific/QZUIFilePickerFile.h"
#include "Classes/OSSpecific/QZUIFilePickerListener.h"

namespace qz_client_ui {

class QZUIFilePickerCommon : public QZUIFilePickerListener {
 public:
  static QZUIFilePickerCommon* getInstance();

  void notifyImage(int result, const std::vector<QZUIFilePickerFile>& files) override;
  void notifyDocument(int result, const std::vector<QZUIFilePickerFile>& files) override;

  // The platform part, which opens and closes the dialogs.
  QZUIFilePicker* getFilePicker() const { return _picker.get(); }
  // Puts `picker` (not null) in place of the platform part and gives the earlier one back; for
  // tests that record what the board screen asks of the dialogs.
  std::unique_ptr<QZUIFilePicker> replaceFilePicker(std::unique_ptr<QZUIFilePicker> picker) {
    _picker.swap(picker);
    return picker;
  }

  // The board screen's sink; null when no board screen is up.
  void setResultListener(QZUIFilePickerCommonListener* listener);
  QZUIFilePickerCommonListener* getResultListener() const;

  // True when each file's extension, in lower case, equals one member of `allowed` exactly;
  // an empty list of files passes.
  template <class Extensions>
  static bool checkExtensions(const std::vector<QZUIFilePickerFile>& files, const Extensions& allowed) {
    return std::all_of(files.begin(), files.end(), [&allowed](const QZUIFilePickerFile& file) {
      const std::string extension = QZUICommon::getExtension(file.path, 1);
      return std::any_of(std::begin(allowed), std::end(allowed),
                         [&extension](const char* member) { return extension == member; });
    });
  }

  static constexpr size_t kMaximumImages = 10;
  static constexpr size_t kMaximumDocuments = 1;

 private:
  QZUIFilePickerCommon();

  std::unique_ptr<QZUIFilePicker> _picker;
};

}  // namespace qz_client_ui
