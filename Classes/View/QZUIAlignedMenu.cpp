/*
 * Stacks menu items along one axis, in the order in which they were added. items_ pairs each key
 * with a plain pointer, while the child list of the node holds the reference that keeps the item
 * alive. update works out the content size from the enabled items, and alignItems then places them
 * against that size, so running them the other way round would place items by an outdated size.
 */
#include "Classes/View/QZUIAlignedMenu.h"

#include <algorithm>

#include "Classes/Common/QZUIParamCheck.h"
#include "client/QZLogger.h"
#include "cocos2d.h"

namespace qz_client_ui {

bool QZUIAlignedMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  const QZUIDesignParam::AlignedMenuParam* record = QZUIDesignParam::getInstance()->getAlignedMenuParam(tag);
  // The layout values are copied only after the base menu has been built, so a failed call leaves
  // them as they were.
  if (record == nullptr || !QZUIMenu::initWithParam(&record->position, &record->size, parentNode)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIAlignedMenu::initWithParam");
    return false;
  }
  setTag(tag);
  setLayout(*record);
  return true;
}

void QZUIAlignedMenu::setLayout(const QZUIDesignParam::AlignedMenuParam& record) {
  marginTop_ = record.marginTop;
  marginBottom_ = record.marginBottom;
  marginLeft_ = record.marginLeft;
  marginRight_ = record.marginRight;
  spacing_ = record.spacing;
  alignment_ = record.alignment;
}

int QZUIAlignedMenu::addItem(cocos2d::MenuItem* item) {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client_ui::QZUIAlignedMenu::addItem", __LINE__,
                                 "[QZUI] QZUIAlignedMenu::addItem");
  if (item == nullptr) return 0;
  const int key = nextKey_++;
  items_.emplace_back(key, item);
  addChild(item);
  return key;
}

void QZUIAlignedMenu::removeItem(int key) {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client_ui::QZUIAlignedMenu::removeItem", __LINE__,
                                 "[QZUI] QZUIAlignedMenu::removeItem");
  const auto found =
      std::find_if(items_.begin(), items_.end(), [key](const auto& entry) { return entry.first == key; });
  if (found == items_.end()) return;
  // The lookup entry must go too: once the child is removed, its pointer may no longer be valid.
  removeChild(found->second, true);
  items_.erase(found);
}

bool QZUIAlignedMenu::isItemEnabled(int key) const {
  for (const auto& [itemKey, item] : items_) {
    if (itemKey == key) return item->isEnabled();
  }
  return false;
}

void QZUIAlignedMenu::setItemEnabled(int key, bool on) {
  for (const auto& [itemKey, item] : items_) {
    if (itemKey != key) continue;
    item->setEnabled(on);
    item->setVisible(on);
  }
}

std::vector<cocos2d::MenuItem*> QZUIAlignedMenu::enabledItems() const {
  std::vector<cocos2d::MenuItem*> enabled;
  for (const auto& entry : items_) {
    if (entry.second->isEnabled()) enabled.push_back(entry.second);
  }
  return enabled;
}

void QZUIAlignedMenu::update() {
  const bool vertical = alignment_ == kTopToBottom || alignment_ == kBottomToTop;
  // Any other alignment, such as the initial 4, leaves the content size untouched.
  if (!vertical && alignment_ != kLeftToRight && alignment_ != kRightToLeft) return;
  const std::vector<cocos2d::MenuItem*> enabled = enabledItems();
  float length = 0.0f;
  // The empty case is kept apart because size() is unsigned and size() - 1 would wrap to a huge
  // number. Three enabled items 40 high with margins of 10 and 10 and a spacing of 5 give 20 + 2 *
  // 5 + 120 = 150.
  if (!enabled.empty()) {
    length = (vertical ? marginTop_ + marginBottom_ : marginLeft_ + marginRight_) + (enabled.size() - 1) * spacing_;
    for (const cocos2d::MenuItem* item : enabled) {
      length += vertical ? item->getContentSize().height : item->getContentSize().width;
    }
  }
  const cocos2d::Size size = getContentSize();
  setContentSize(vertical ? cocos2d::Size(size.width, length) : cocos2d::Size(length, size.height));
}

void QZUIAlignedMenu::alignItems() {
  const cocos2d::Size size = getContentSize();
  // With this anchor a position means the top-left corner, which the arithmetic below relies on.
  for (const auto& entry : items_) entry.second->setAnchorPoint(cocos2d::Vec2::ANCHOR_TOP_LEFT);
  float c = 0.0f;
  switch (alignment_) {
    case kTopToBottom:
      // c runs downwards from the top edge while y in cocos runs upwards, hence size.height - c.
      // In the 150 high menu of three 40 high items, c is 10, 55 and 100, so the items sit at y
      // 140, 95 and 50, and the last one ends 10 above the bottom.
      c = marginTop_;
      for (cocos2d::MenuItem* item : enabledItems()) {
        item->setPosition(marginLeft_, size.height - c);
        c += item->getContentSize().height + spacing_;
      }
      break;
    case kBottomToTop:
      // Here c starts at the lower margin and moves up. The height is taken off before placing,
      // because the position is the item's top edge: 140 - 40 = 100 puts the first item at y 50.
      c = size.height - marginBottom_;
      for (cocos2d::MenuItem* item : enabledItems()) {
        c -= item->getContentSize().height;
        item->setPosition(marginLeft_, size.height - c);
        c -= spacing_;
      }
      break;
    case kLeftToRight:
      c = marginLeft_;
      for (cocos2d::MenuItem* item : enabledItems()) {
        item->setPosition(c, size.height - marginTop_);
        c += item->getContentSize().width + spacing_;
      }
      break;
    case kRightToLeft:
      // The same backward walk along the width: an item's width is taken off first to reach its
      // left edge.
      c = size.width - marginRight_;
      for (cocos2d::MenuItem* item : enabledItems()) {
        c -= item->getContentSize().width;
        item->setPosition(c, size.height - marginTop_);
        c -= spacing_;
      }
      break;
    default:
      break;
  }
}

}  // namespace qz_client_ui
