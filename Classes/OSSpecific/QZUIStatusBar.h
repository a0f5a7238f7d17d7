// QZUIStatusBar: the system status bar, shown on the connect screen and hidden on the board
// screen where a platform has one. The desktop has none: setVisible does nothing. Created on
// first use; tests install their own with setInstance. Main thread only.
#pragma once

namespace qz_client_ui {

class QZUIStatusBar {
 public:
  static QZUIStatusBar* getInstance();
  // `bar` (not owned) answers getInstance from now on; null gives the platform's back.
  static void setInstance(QZUIStatusBar* bar);

  virtual void setVisible(bool visible);
  virtual ~QZUIStatusBar() = default;
};

}  // namespace qz_client_ui
