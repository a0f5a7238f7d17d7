/*
 * Assembles the top panel from two node lists: the right one holds the page, input and file groups
 * with separators between them, the left one the logout group. update refreshes the whole row in a
 * fixed order: groups, separators, then the layout of both lists.
 */
#include "Classes/View/QZUITopMenuLayer.h"

#include "Classes/View/QZUIFileCommunicationMenu.h"
#include "Classes/View/QZUIInputSwitchingMenu.h"
#include "Classes/View/QZUILogoutMenu.h"
#include "Classes/View/QZUINodeListLayer.h"
#include "Classes/View/QZUIPageMenu.h"
#include "Classes/View/QZUISprite.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

namespace {

constexpr int kSeparatorTag = 63;

}  // namespace

QZUITopMenuLayer* QZUITopMenuLayer::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUITopMenuLayer* layer) { return layer->initWithParam(58, parentNode); };
  return QZUI_FINISH_CREATE(new QZUITopMenuLayer(parentView), initialise, "qz_client_ui::QZUITopMenuLayer::create");
}

bool QZUITopMenuLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  // Each group's requests climb through its list to this panel.
  const bool built = QZUIMenuLayer::initWithParam(tag, parentNode) &&
                     addPart(rightList_ = QZUINodeListLayer::create(77, this, this)) &&
                     addPart(leftList_ = QZUINodeListLayer::create(76, this, this)) &&
                     addGroup(&pageMenu_, rightList_) && addSeparator(0) && addGroup(&inputMenu_, rightList_) &&
                     addSeparator(1) && addGroup(&fileMenu_, rightList_) && addSeparator(2) &&
                     addGroup(&logoutMenu_, leftList_) && addPart(line_ = QZUILayerColor::create(71, this, this));
  // The chain stops at the first part that fails, leaving later pointers unset. Returning here
  // keeps update from using them.
  if (!built) {
    QZUI_LOG_ERROR("qz_client_ui::QZUITopMenuLayer::initWithParam");
    return false;
  }
  // Laid out at once, so the row is in place before the board first reports what it allows.
  update();
  return true;
}

// Takes a create result directly, so the build chain can assign a member, test it and add it in
// one term.
bool QZUITopMenuLayer::addPart(cocos2d::Node* part) {
  if (part != nullptr) addChild(part);
  return part != nullptr;
}

template <class Group>
bool QZUITopMenuLayer::addGroup(Group** group, QZUINodeListLayer* list) {
  *group = Group::create(list, list);
  // The list is both owner and parent view of the new group, whose class is deduced from the
  // member passed in.
  list->addNode(*group);
  return *group != nullptr;
}

// The index follows the build order in rightList_: pages, 0, input, 1, files, 2.
bool QZUITopMenuLayer::addSeparator(int index) {
  separators_[index] = QZUISprite::create(kSeparatorTag, rightList_, rightList_);
  rightList_->addNode(separators_[index]);
  return separators_[index] != nullptr;
}

void QZUITopMenuLayer::update() {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client_ui::QZUITopMenuLayer::update", __LINE__,
                                 "QZUITopMenuLayer::update");
  // Each group refreshes its items before aligning them. This must also precede updateSeparators,
  // which reads the enabled state of those items.
  for (QZUIAlignedMenu* group :
       {static_cast<QZUIAlignedMenu*>(pageMenu_), static_cast<QZUIAlignedMenu*>(inputMenu_),
        static_cast<QZUIAlignedMenu*>(fileMenu_), static_cast<QZUIAlignedMenu*>(logoutMenu_)}) {
    group->update();
    group->alignItems();
  }
  // Before the relayout, so that a separator shown or hidden takes its place in this row.
  updateSeparators();
  leftList_->relayout();
  rightList_->relayout();
}

void QZUITopMenuLayer::updateSeparators() {
  // The line between pages and input shows only while switching input is enabled.
  separators_[0]->setVisible(inputMenu_->isItemEnabled(inputMenu_->getSwitchInputKey()));
  // The document button alone does not count.
  separators_[1]->setVisible(fileMenu_->isItemEnabled(fileMenu_->getCameraUploadKey()) ||
                             fileMenu_->isItemEnabled(fileMenu_->getImageUploadKey()));
  // Nothing follows this one in rightList_, as the logout group sits in leftList_, so it stays
  // hidden.
  separators_[2]->setVisible(false);
}

}  // namespace qz_client_ui
