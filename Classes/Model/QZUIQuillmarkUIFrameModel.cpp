/*
 * Turns menu changes into a two-state view mode and reports each switch to the owner. init must
 * run before update, because it hands the owner to the two menu models and to this one. A repeated
 * change of the same type reports nothing.
 */
#include "Classes/Model/QZUIQuillmarkUIFrameModel.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/Common/QZUIViewParam.h"

namespace qz_client_ui {

namespace {

constexpr int kMenusIn = 0;
constexpr int kMenusOut = 1;

}  // namespace

QZUIQuillmarkUIFrameModel::QZUIQuillmarkUIFrameModel(QZUIBottomMenuModel& bottomMenu, QZUITopMenuModel& topMenu)
    : bottomMenu_(bottomMenu), topMenu_(topMenu) {}

void QZUIQuillmarkUIFrameModel::init(QZUIModelIF* model) {
  if (model == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkUIFrameModel::init");
    return;
  }
  bottomMenu_.setOwner(model);
  topMenu_.setOwner(model);
  setOwner(model);
}

bool QZUIQuillmarkUIFrameModel::update(int menuChangeType) {
  if (menuChangeType != kMenusIn && menuChangeType != kMenusOut) return false;
  if (owner_ == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkUIFrameModel::update");
    return false;
  }
  if (menuChangeType == kMenusOut && viewMode_ == E_QZUI_VIEW_MODE_LETTER_BOX) {
    viewMode_ = E_QZUI_VIEW_MODE_PAN_SCAN;
    updateView(E_QZUI_VIEW_MODE_PAN_SCAN);
  } else if (menuChangeType == kMenusIn && viewMode_ == E_QZUI_VIEW_MODE_PAN_SCAN) {
    // The report goes out before the mode is stored, so an owner that calls getViewMode during it
    // still reads pan-and-scan; in the branch above it already reads the new mode.
    updateView(E_QZUI_VIEW_MODE_LETTER_BOX);
    viewMode_ = E_QZUI_VIEW_MODE_LETTER_BOX;
  }
  // True even where nothing changed or the owner answered the report with false.
  return true;
}

bool QZUIQuillmarkUIFrameModel::updateView(int viewMode) {
  QZUIViewParamViewMode param;
  param.mode = viewMode;
  return owner_->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIEW_MODE, &param);
}

}  // namespace qz_client_ui
