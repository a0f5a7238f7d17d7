/*
 * Combines the board's permissions with what the platform and the connected inputs allow, keeps
 * the result as button flags, and sends all six to the owner in one view update. update stores
 * first and reports second, so without an owner the flags still change though the answer is false.
 */
#include "Classes/Model/QZUITopMenuModel.h"

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/Common/QZUIViewParam.h"
#include "Classes/OSSpecific/QZUIOSSpecificViewStateCommon.h"

namespace qz_client_ui {

bool QZUITopMenuModel::update(const QZUIControlParamOperationState& operationState) {
  // Seven bools go by position, so a swapped pair would compile and enable the wrong button.
  updateOperationState(operationState.pageAdditionAllowed, operationState.pageSwitchingAllowed,
                       operationState.inputSwitchingAllowed, operationState.cameraUploadAllowed,
                       operationState.fileUploadAllowed, operationState.documentUploadAllowed,
                       operationState.connectedInputExists);
  return updateView();
}

void QZUITopMenuModel::updateOperationState(bool pageAddition, bool pageSwitching, bool inputSwitching,
                                            bool cameraUpload, bool fileUpload, bool documentUpload,
                                            bool connectedInputExists) {
  QZUIOSSpecificViewStateCommon* platform = QZUIOSSpecificViewStateCommon::getInstance();
  pageAddition_ = pageAddition;
  pageSwitching_ = pageSwitching;
  fileUpload_ = fileUpload;
  // The platform is asked only when the board permits the upload; both must agree.
  cameraUpload_ = cameraUpload && platform->isCameraUploadAvailable();
  documentUpload_ = documentUpload && platform->isDocumentUploadAvailable();
  // With switching allowed but no connected input, true && false leaves the button off.
  inputSwitching_ = inputSwitching && connectedInputExists;
}

bool QZUITopMenuModel::updateView() {
  if (owner_ == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUITopMenuModel::updateView");
    return false;
  }
  QZUIViewParamTopMenu param;
  param.page_add = pageAddition_;
  param.page_sw = pageSwitching_;
  param.input_sw = inputSwitching_;
  param.camera = cameraUpload_;
  param.file = fileUpload_;
  param.document = documentUpload_;
  return owner_->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_TOP_MENU, &param);
}

}  // namespace qz_client_ui
