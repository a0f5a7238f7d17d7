// QZUIOSSpecificViewStateCommon: the process-wide holder of the feature flags. It owns this
// platform's flags and forwards every query to them, or to flags a test or a screen
// installed in their place. Created on first use; main thread only, without a lock.
#pragma once

#include <memory>

#include "Classes/OSSpecific/QZUIOSSpecificViewState.h"

namespace qz_client_ui {

class QZUIOSSpecificViewStateCommon {
 public:
  static QZUIOSSpecificViewStateCommon* getInstance();
  // Installs `flags` (not owned; it must outlive its use); null puts this platform's back.
  static void setInstance(QZUIOSSpecificViewState* flags);

  bool isScaleMenuAvailable() { return flags()->isScaleMenuAvailable(); }
  bool isMoveModeAvailable() { return flags()->isMoveModeAvailable(); }
  bool isCameraUploadAvailable() { return flags()->isCameraUploadAvailable(); }
  bool isDocumentUploadAvailable() { return flags()->isDocumentUploadAvailable(); }
  bool isLicenseDisplayAvailable() { return flags()->isLicenseDisplayAvailable(); }

 private:
  QZUIOSSpecificViewStateCommon();
  QZUIOSSpecificViewState* flags() const { return installed_ != nullptr ? installed_ : platform_.get(); }

  const std::unique_ptr<QZUIOSSpecificViewState> platform_;
  QZUIOSSpecificViewState* installed_ = nullptr;
};

}  // namespace qz_client_ui
