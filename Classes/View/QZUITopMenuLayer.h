// QZUITopMenuLayer: the board screen's top panel: the page, input and upload groups laid out
// from the right edge with separators between them, the logout group from the left edge, and
// a line along its bottom. The board screen enables and disables the buttons, then calls
// update to lay the row out again. Main thread only.
#pragma once

#include "Classes/View/QZUIMenuLayer.h"

namespace qz_client_ui {

class QZUIFileCommunicationMenu;
class QZUIInputSwitchingMenu;
class QZUILogoutMenu;
class QZUINodeListLayer;
class QZUIPageMenu;
class QZUISprite;

class QZUITopMenuLayer : public QZUIMenuLayer {
 public:
  // Sliding panel 58 with node lists 77 and 76 and line 71, placed in `parentNode`; null
  // (logged) when it cannot be built.
  static QZUITopMenuLayer* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  // Lays every group out with its enabled buttons only, shows each separator only between
  // two groups that show buttons, and places the groups side by side.
  void update();
  using cocos2d::Node::update;

  QZUIPageMenu* getPageMenu() const { return pageMenu_; }
  QZUIInputSwitchingMenu* getInputSwitchingMenu() const { return inputMenu_; }
  QZUIFileCommunicationMenu* getFileCommunicationMenu() const { return fileMenu_; }
  QZUILogoutMenu* getLogoutMenu() const { return logoutMenu_; }
  // 0: after the page group, 1: after the input group, 2: after the upload group.
  QZUISprite* getSeparator(int index) const { return separators_[index]; }

 protected:
  explicit QZUITopMenuLayer(QZUIViewCommon* parentView) : QZUIMenuLayer(parentView) {}

 private:
  // Each adds what it creates and answers false when it cannot be built.
  bool addPart(cocos2d::Node* part);
  template <class Group>
  bool addGroup(Group** group, QZUINodeListLayer* list);
  // The right list's separator `index`, after the group before it.
  bool addSeparator(int index);
  void updateSeparators();

  QZUINodeListLayer* rightList_ = nullptr;
  QZUINodeListLayer* leftList_ = nullptr;
  QZUIPageMenu* pageMenu_ = nullptr;
  QZUIInputSwitchingMenu* inputMenu_ = nullptr;
  QZUIFileCommunicationMenu* fileMenu_ = nullptr;
  QZUILogoutMenu* logoutMenu_ = nullptr;
  QZUISprite* separators_[3] = {};
  QZUILayerColor* line_ = nullptr;
};

}  // namespace qz_client_ui
