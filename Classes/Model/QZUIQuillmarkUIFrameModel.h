// QZUIQuillmarkUIFrameModel: whether the board screen's menus are in place (letter-box) or
// slid out (pan-and-scan). It lives in the session model beside the bottom-menu and
// top-menu models, and its init makes the session model the owner of all three.
// Main thread only.
#pragma once

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIModelIF.h"
#include "Classes/Model/QZUIBottomMenuModel.h"
#include "Classes/Model/QZUITopMenuModel.h"

namespace qz_client_ui {

class QZUIQuillmarkUIFrameModel {
 public:
  // The two sibling sub-models whose owner init sets; they must outlive this model.
  QZUIQuillmarkUIFrameModel(QZUIBottomMenuModel& bottomMenu, QZUITopMenuModel& topMenu);

  // `model` becomes the owner of all three sub-models. Null is refused with the error line.
  void init(QZUIModelIF* model);
  void setOwner(QZUIModelIF* owner) { owner_ = owner; }

  // A menu change: type 1 slides the menus out, type 0 puts them back; each change of the
  // view mode is reported with the view-mode update. Answers false for another type, and
  // without an owner.
  bool update(int menuChangeType);

  int getViewMode() const { return viewMode_; }

 private:
  bool updateView(int viewMode);

  int viewMode_ = E_QZUI_VIEW_MODE_LETTER_BOX;
  QZUIModelIF* owner_ = nullptr;
  QZUIBottomMenuModel& bottomMenu_;
  QZUITopMenuModel& topMenu_;
};

}  // namespace qz_client_ui
