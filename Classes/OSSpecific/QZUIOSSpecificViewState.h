// QZUIOSSpecificViewState: which features this platform offers. The models and views ask
// whenever they build their menus; QZUIOSSpecificViewStateCommon holds the answering object.
// Main thread only.
#pragma once

namespace qz_client_ui {

class QZUIOSSpecificViewState {
 public:
  // The bottom menu's zoom menu.
  virtual bool isScaleMenuAvailable() = 0;
  // The move tool, whose touches pan the picture.
  virtual bool isMoveModeAvailable() = 0;
  virtual bool isCameraUploadAvailable() = 0;
  virtual bool isDocumentUploadAvailable() = 0;
  // The settings screen's licence row.
  virtual bool isLicenseDisplayAvailable() = 0;
  virtual ~QZUIOSSpecificViewState() = default;
};

}  // namespace qz_client_ui
