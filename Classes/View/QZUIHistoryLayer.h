// QZUIHistoryLayer: the connect screen's list of the last five addresses, one row per stored
// non-empty address in stored order between two spacers, hanging from the frame's top edge
// and growing downward. It starts hidden; the screen shows it while the address is edited,
// and a touch that begins anywhere but on a row hides it. That touch still reaches whatever
// lies under it. Main thread only.
#pragma once

#include <string>

#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIListView.h"

namespace qz_client_ui {

class QZUIHistoryLayer : public QZUILayerColor {
 public:
  // Colour frame 195 in `screen`; null (logged) when it cannot be built.
  static QZUIHistoryLayer* create(cocos2d::Node* screen, QZUIViewCommon* screenView);

  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);

  // All five stored addresses were empty: the list is never shown.
  bool hasNoHistory() const { return _noHistory; }
  QZUIListView* getListView() const { return _list; }

 protected:
  explicit QZUIHistoryLayer(QZUIViewCommon* screenView) : QZUILayerColor(screenView) {}

 private:
  bool appendSpacer();
  bool appendRow(const std::string& address);

  QZUIListView* _list = nullptr;
  bool _noHistory = false;
};

}  // namespace qz_client_ui
