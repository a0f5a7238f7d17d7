/*
 * Creates a list view from its design record and wraps each pushed node in a touch-enabled layout,
 * which is what the list really holds as its item.
 */
#include "Classes/View/QZUIListView.h"

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "platform/cocos/ui/UILayout.h"

namespace qz_client_ui {

QZUIListView* QZUIListView::create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  static const char* const kFunction = "qz_client_ui::QZUIListView::create";
  const QZUIDesignParam::ListViewParam* list = QZUIDesignParam::getInstance()->getListViewParam(tag);
  if (list == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  auto initialise = [&](QZUIListView* view) {
    view->setTag(tag);
    return view->init() && QZUISetViewParam::setCocosListViewParam(view, &list->position, &list->size, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUIListView(parentView), initialise, kFunction);
}

void QZUIListView::pushBackItem(cocos2d::Node* node) {
  // Anchor and position together put the node's lower left corner on the row's, so the node covers
  // the row exactly.
  node->setAnchorPoint(cocos2d::Vec2::ANCHOR_BOTTOM_LEFT);
  node->setPosition(0.0f, 0.0f);
  cocos2d::ui::Layout* row = cocos2d::ui::Layout::create();
  // The size is taken once, so the node needs its final size before it is pushed; a later resize
  // does not reach the row.
  row->setContentSize(node->getContentSize());
  row->addChild(node);
  row->setTouchEnabled(true);
  pushBackCustomItem(row);
}

}  // namespace qz_client_ui
