// QZWinUrlOpener: opens a URL in the user's browser. The program's opener hands the URL to
// the desktop's default handler for its scheme (GIO, never a shell); no handler, or one that
// fails to start, is logged and answered false. Tests install their own opener to record what
// the integration asks for. Main thread only.
#pragma once

#include <string>

namespace qzwin {

class QZWinUrlOpener {
 public:
  virtual ~QZWinUrlOpener() = default;
  virtual bool openUrl(const std::string& url) = 0;

  // The installed opener, or the desktop's. Never null.
  static QZWinUrlOpener* getInstance();
  // Installs `opener` (not owned); null puts the desktop's back.
  static void setInstance(QZWinUrlOpener* opener);
};

}  // namespace qzwin
