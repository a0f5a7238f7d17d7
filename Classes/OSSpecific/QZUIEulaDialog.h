// QZUIEulaDialog: the licence agreement shown once at start-up on platforms that ask for
// one. This platform asks for none: show does nothing. Created on first use; main thread only.
#pragma once

namespace qz_client_ui {

class QZUIEulaDialog {
 public:
  static QZUIEulaDialog* getInstance();

  virtual void show();
  virtual ~QZUIEulaDialog() = default;
};

}  // namespace qz_client_ui
