// QZUIApplicationLink: opens the board's client download page in the user's browser, for the
// connect screen's client-update dialog. The instance is this platform's, created on first
// use and kept until the program ends. Main thread only.
#pragma once

#include <string>

namespace qz_client_ui {

class QZUIApplicationLink {
 public:
  static QZUIApplicationLink* getInstance();

  // `host` is the text of the address field.
  virtual void jumpApplicationLink(const std::string& host) = 0;
  virtual ~QZUIApplicationLink() = default;
};

}  // namespace qz_client_ui
