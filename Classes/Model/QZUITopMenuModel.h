// QZUITopMenuModel: which page, input and upload buttons of the board screen's top menu are
// enabled, from the board's permissions and the platform's feature flags. It reports the
// top menu's view update to its owner, the session model. Main thread only.
#pragma once

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIModelIF.h"

namespace qz_client_ui {

class QZUITopMenuModel {
 public:
  void setOwner(QZUIModelIF* owner) { owner_ = owner; }

  // Answers the owner's top-menu view update.
  bool update(const QZUIControlParamOperationState& operationState);

 private:
  void updateOperationState(bool pageAddition, bool pageSwitching, bool inputSwitching, bool cameraUpload,
                            bool fileUpload, bool documentUpload, bool connectedInputExists);
  bool updateView();

  QZUIModelIF* owner_ = nullptr;
  bool pageAddition_ = false;
  bool pageSwitching_ = false;
  bool inputSwitching_ = false;
  bool cameraUpload_ = false;
  bool fileUpload_ = false;
  bool documentUpload_ = false;
};

}  // namespace qz_client_ui
