// QZUIOSSpecificViewStateImplWin: this platform's feature flags. It keeps the Windows
// layer's choices: the scale menu, the move tool and document upload, but no camera upload
// and no licence display. Main thread only.
#pragma once

#include "Classes/OSSpecific/QZUIOSSpecificViewState.h"

namespace qz_client_ui {

class QZUIOSSpecificViewStateImplWin : public QZUIOSSpecificViewState {
 public:
  bool isScaleMenuAvailable() override { return true; }
  bool isMoveModeAvailable() override { return true; }
  bool isCameraUploadAvailable() override { return false; }
  bool isDocumentUploadAvailable() override { return true; }
  bool isLicenseDisplayAvailable() override { return false; }
};

}  // namespace qz_client_ui
