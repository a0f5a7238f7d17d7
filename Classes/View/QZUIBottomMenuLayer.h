// QZUIBottomMenuLayer: the board screen's bottom panel: the tool buttons, the pen pop-up with
// colours, widths and the eraser, the zoom buttons (where the platform offers them) and a line
// along its top. What it shows follows update, which the board screen calls with the model's
// decisions; while a stroke is being written it swallows every request from its menus, so the
// tool, colour, width and zoom stay as they are. Main thread only.
#pragma once

#include "Classes/View/QZUIMenuLayer.h"

namespace qz_client_ui {

class QZUIModeRadioMenu;
class QZUIPenMenuLayer;
class QZUIScaleMenu;

class QZUIBottomMenuLayer : public QZUIMenuLayer {
 public:
  // Sliding panel 78 with pen pop-up 84 (hidden), mode menu 80, zoom menu 108 and line 79,
  // placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIBottomMenuLayer* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  // Shows the allowed tools with `mode` (E_QZUI_MODE) selected and, for the pen and the
  // eraser, the pen pop-up (when the pen is allowed) with `color` and `width` selected.
  void update(int mode, int color, int width, bool markerEnabled, bool penEnabled, bool moveEnabled);
  using cocos2d::Node::update;
  // Passes the request on unless the parent reports a stroke being written; then answers true.
  bool notifyQZUI(int requestCode, QZUIControlParam* param) override;

  QZUIPenMenuLayer* getPenMenu() const { return penMenu_; }
  QZUIModeRadioMenu* getModeMenu() const { return modeMenu_; }
  QZUIScaleMenu* getScaleMenu() const { return scaleMenu_; }

 protected:
  explicit QZUIBottomMenuLayer(QZUIViewCommon* parentView) : QZUIMenuLayer(parentView) {}

 private:
  // Adds `part` in the order built; false for one that could not be built.
  bool addPart(cocos2d::Node* part);
  bool strokeBeingWritten();
  // The pen pop-up's colour and width for `mode`, and whether it shows.
  void updatePenMenu(int mode, int color, int width, bool penEnabled);

  QZUIPenMenuLayer* penMenu_ = nullptr;
  QZUIModeRadioMenu* modeMenu_ = nullptr;
  QZUIScaleMenu* scaleMenu_ = nullptr;
  QZUILayerColor* line_ = nullptr;
};

}  // namespace qz_client_ui
