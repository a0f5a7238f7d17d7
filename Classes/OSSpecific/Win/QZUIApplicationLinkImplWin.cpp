#include "Classes/OSSpecific/Win/QZUIApplicationLinkImplWin.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "client/QZStringUtil.h"
#include "platform/win/QZWinUrlOpener.h"

namespace qz_client_ui {

namespace {

constexpr char kBlanks[] = " \t\r\n\v\f";

// The length of UTF-8 text in UTF-16 code units, as the browser link counts characters: one
// per character, two for one outside the basic plane (a four-byte sequence).
size_t utf16Length(const std::string& text) {
  size_t length = 0;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) != 0x80) ++length;
    if (byte >= 0xF0) ++length;
  }
  return length;
}

}  // namespace

std::string QZUIApplicationLinkImplWin::downloadUrl(const std::string& host) {
  return "http://" + qz::trimText(host, kBlanks) + "/download_software.xhtml";
}

void QZUIApplicationLinkImplWin::jumpApplicationLink(const std::string& host) {
  const std::string url = downloadUrl(host);
  if (utf16Length(url) > kUrlLimit) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIApplicationLinkImplWin::jumpApplicationLink");
    return;
  }
  qzwin::QZWinUrlOpener::getInstance()->openUrl(url);
}

}  // namespace qz_client_ui
