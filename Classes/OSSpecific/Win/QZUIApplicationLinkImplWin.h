// QZUIApplicationLinkImplWin: the desktop's download link. The page is
// "http://" + host + "/download_software.xhtml", the host's leading and trailing blanks
// removed, handed as built to the window services' URL opener (never a shell). A URL longer
// than kUrlLimit characters is logged as an error and nothing opens. Main thread only.
#pragma once

#include <cstddef>
#include <string>

#include "Classes/OSSpecific/QZUIApplicationLink.h"

namespace qz_client_ui {

class QZUIApplicationLinkImplWin : public QZUIApplicationLink {
 public:
  void jumpApplicationLink(const std::string& host) override;

  // The download page's URL for the address field's text.
  static std::string downloadUrl(const std::string& host);

  static constexpr size_t kUrlLimit = 511;
};

}  // namespace qz_client_ui
