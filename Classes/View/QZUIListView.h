// QZUIListView: a vertical scrolling list of the design tables; each node pushed becomes one
// touch-enabled row of its own size. Main thread only.
#pragma once

#include "Classes/View/QZUIViewCommon.h"
#include "platform/cocos/ui/UIListView.h"

namespace qz_client_ui {

class QZUIListView : public cocos2d::ui::ListView, public QZUIViewCommon {
 public:
  // List-view record `tag`, placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIListView* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  // Appends `node`, in a layout of its size, as the list's last row.
  void pushBackItem(cocos2d::Node* node);

 protected:
  explicit QZUIListView(QZUIViewCommon* parentView) : QZUIViewCommon(parentView) {}
};

}  // namespace qz_client_ui
