// QZUIFileCommunicationMenu: the top panel's upload buttons (document, pictures, camera). A tap
// also sends where the button is, so that the board screen can open the picker beside it.
// Main thread only.
#pragma once

#include "Classes/View/QZUITopMenuButtonGroup.h"

namespace qz_client_ui {

class QZUIFileCommunicationMenu : public QZUITopMenuButtonGroup {
 public:
  // Aligned menu 74 with buttons 70 (document), 69 (pictures) and 68 (camera), placed in
  // `parentNode`; null (logged) when it cannot be built.
  static QZUIFileCommunicationMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  int getDocumentUploadKey() const { return getKeyOfButton(70); }
  int getImageUploadKey() const { return getKeyOfButton(69); }
  int getCameraUploadKey() const { return getKeyOfButton(68); }

 protected:
  explicit QZUIFileCommunicationMenu(QZUIViewCommon* parentView) : QZUITopMenuButtonGroup(parentView) {}
  // Request 5 with the item and the button's centre in world coordinates.
  void sendRequest(const Button& button) override;
};

}  // namespace qz_client_ui
