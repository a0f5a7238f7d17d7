// The interfaces through which a dialog reports its buttons to the screen that shows it. The
// argument is the dialog layer's view part, so that a screen showing several dialogs can tell
// them apart. Called on the main thread, from inside the button's tap; the screen may remove
// the dialog there.
#pragma once

namespace qz_client_ui {

class QZUIViewCommon;

class QZUIModalLayerOneButtonCallback {
 public:
  virtual ~QZUIModalLayerOneButtonCallback() = default;
  virtual void onButtonPressed(QZUIViewCommon* dialog) = 0;
};

class QZUIModalLayerTwoButtonCallback {
 public:
  virtual ~QZUIModalLayerTwoButtonCallback() = default;
  virtual void onLeftButtonPressed(QZUIViewCommon* dialog) = 0;
  virtual void onRightButtonPressed(QZUIViewCommon* dialog) = 0;
};

}  // namespace qz_client_ui
