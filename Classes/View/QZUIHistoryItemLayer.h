// QZUIHistoryItemLayer: one row of the connect screen's address history: the address (cut at
// 170 bytes on a character boundary; one wider than 550 units ends under a "..." cover). A
// press highlights the row; a release inside it sends the full address up as request 24. The
// row takes (and swallows) only touches that begin on it while it is shown. Main thread only.
#pragma once

#include <string>

#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUILayerColor.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"

namespace qz_client_ui {

class QZUIHistoryItemLayer : public QZUILayerColor {
 public:
  // Colour frame 197 in `historyLayer`; null (logged) when it cannot be built.
  static QZUIHistoryItemLayer* create(cocos2d::Node* historyLayer, QZUIViewCommon* historyView);

  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);
  bool setIpAddress(const std::string& address);

  const std::string& getIpAddress() const { return _address; }
  QZUILayerColor* getInnerLayer() const { return _inner; }
  QZUILabel* getAddressLabel() const { return _label; }
  // Null unless the address is too wide.
  QZUILayerColor* getCoverLayer() const { return _cover; }
  QZUILabel* getEllipsisLabel() const { return _ellipsis; }

 protected:
  explicit QZUIHistoryItemLayer(QZUIViewCommon* historyView) : QZUILayerColor(historyView) {}

 private:
  bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);
  void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event);
  void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event);
  void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event);
  bool isShownWithAncestors() const;
  bool contains(cocos2d::Touch* touch) const;
  void paint(const cocos2d::Color3B& background, const cocos2d::Color4B& text);
  void highlight();
  void restoreColours();

  QZUILayerColor* _inner = nullptr;
  QZUILabel* _label = nullptr;
  QZUILayerColor* _cover = nullptr;
  QZUILabel* _ellipsis = nullptr;
  cocos2d::Color3B _normalBackground;
  cocos2d::Color4B _normalText;
  std::string _address;
};

}  // namespace qz_client_ui
