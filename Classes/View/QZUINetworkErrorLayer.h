// QZUINetworkErrorLayer: the connect screen's notice bar that slides in from the top edge when
// the PC has no network or too little free disk space, with the one text that applies. It
// starts hidden; a show while shown only swaps the text. Main thread only; the slides run
// while the bar is in a running scene.
#pragma once

#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUIMenuLayer.h"

namespace qz_client_ui {

class QZUINetworkErrorLayer : public QZUIMenuLayer {
 public:
  enum Message { kNetwork, kCapacityShortage };

  // Slide frame 24 in `screen`; null (logged) when it cannot be built.
  static QZUINetworkErrorLayer* create(cocos2d::Node* screen, QZUIViewCommon* screenView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;

  // Shows `message` alone and slides the bar in, if it is hidden.
  void show(Message message);
  // Slides the bar out, if it is shown.
  void hide();

  QZUILabel* getNetworkLabel() const { return _network; }
  QZUILabel* getCapacityLabel() const { return _capacity; }

 protected:
  explicit QZUINetworkErrorLayer(QZUIViewCommon* screenView) : QZUIMenuLayer(screenView) {}

 private:
  QZUILabel* _network = nullptr;
  QZUILabel* _capacity = nullptr;
};

}  // namespace qz_client_ui
