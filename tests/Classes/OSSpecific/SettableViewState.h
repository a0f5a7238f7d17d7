// Test helper: feature flags a test sets field by field, and an installer that puts them in
// place of this platform's flags for its lifetime.
#pragma once

#include "Classes/OSSpecific/QZUIOSSpecificViewState.h"
#include "Classes/OSSpecific/QZUIOSSpecificViewStateCommon.h"

namespace qztest {

class SettableViewState : public qz_client_ui::QZUIOSSpecificViewState {
 public:
  bool isScaleMenuAvailable() override { return scaleMenu; }
  bool isMoveModeAvailable() override { return moveMode; }
  bool isCameraUploadAvailable() override { return cameraUpload; }
  bool isDocumentUploadAvailable() override { return documentUpload; }
  bool isLicenseDisplayAvailable() override { return licenseDisplay; }

  bool scaleMenu = true;
  bool moveMode = true;
  bool cameraUpload = false;
  bool documentUpload = true;
  bool licenseDisplay = false;
};

class InstalledViewState {
 public:
  explicit InstalledViewState(qz_client_ui::QZUIOSSpecificViewState* flags) {
    qz_client_ui::QZUIOSSpecificViewStateCommon::setInstance(flags);
  }
  ~InstalledViewState() { qz_client_ui::QZUIOSSpecificViewStateCommon::setInstance(nullptr); }
  InstalledViewState(const InstalledViewState&) = delete;
  InstalledViewState& operator=(const InstalledViewState&) = delete;
};

}  // namespace qztest
