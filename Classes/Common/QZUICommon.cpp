/*
 * Log names come from constant tables read by one shared linear search. The text helpers build on
 * each other: formatInt goes through formatString, which ends in cutOnCharacterBoundary, and
 * getFileName strips what getExtension finds. Nothing is kept between calls, and the only side
 * effect is the debug lines that getFileName logs.
 */
#include "Classes/Common/QZUICommon.h"

#include <cctype>

#include "Classes/Common/QZUIEnumeration.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

namespace {

// The value is a plain int so that one entry type and one search serve every enumeration here.
struct NameEntry {
  int value;
  const char* name;
};

// Writes the enumerator once, as value and as text, so a logged name cannot drift from its member.
#define QZUI_NAME(member) \
  { member, #member }

// The NONE member has a row of its own, so it logs under its own name and not as "NO_ELEMENT".
constexpr NameEntry kModeNames[] = {
    QZUI_NAME(E_QZUI_MODE_PEN),
    QZUI_NAME(E_QZUI_MODE_MARKER),
    QZUI_NAME(E_QZUI_MODE_ERASER),
    QZUI_NAME(E_QZUI_MODE_NONE),
};

constexpr NameEntry kPenColorNames[] = {
    QZUI_NAME(E_QZUI_PEN_COLOR_BLACK), QZUI_NAME(E_QZUI_PEN_COLOR_BLUE), QZUI_NAME(E_QZUI_PEN_COLOR_RED),
    QZUI_NAME(E_QZUI_PEN_COLOR_GREEN), QZUI_NAME(E_QZUI_PEN_COLOR_NONE),
};

constexpr NameEntry kPenWidthNames[] = {
    QZUI_NAME(E_QZUI_PEN_WIDTH_30),
    QZUI_NAME(E_QZUI_PEN_WIDTH_44),
    QZUI_NAME(E_QZUI_PEN_WIDTH_60),
    QZUI_NAME(E_QZUI_PEN_WIDTH_NONE),
};

// The upload buttons (6-8) have no name.
constexpr NameEntry kTopMenuNames[] = {
    QZUI_NAME(E_QZUI_TOP_MENU_ASPECT_RATIO_LETTERBOX),
    QZUI_NAME(E_QZUI_TOP_MENU_ASPECT_RATIO_PAN_SCAN),
    QZUI_NAME(E_QZUI_TOP_MENU_PREVIOUS_PAGE),
    QZUI_NAME(E_QZUI_TOP_MENU_NEXT_PAGE),
    QZUI_NAME(E_QZUI_TOP_MENU_ADD_PAGE),
    QZUI_NAME(E_QZUI_TOP_MENU_CHANGE_INPUT),
    QZUI_NAME(E_QZUI_TOP_MENU_NONE),
};

constexpr NameEntry kKrtEventNames[] = {
    QZUI_NAME(E_QZUI_KRT_EVENT_CONNECT_OK),
    QZUI_NAME(E_QZUI_KRT_EVENT_CONNECT_CLIENT_INCOMPATIBLE),
    QZUI_NAME(E_QZUI_KRT_EVENT_CONNECT_SERVER_INCOMPATIBLE),
    QZUI_NAME(E_QZUI_KRT_EVENT_CONNECT_FAIL),
    QZUI_NAME(E_QZUI_KRT_EVENT_AUTHENTICATION_FAIL),
    QZUI_NAME(E_QZUI_KRT_EVENT_FINISHED),
    QZUI_NAME(E_QZUI_KRT_EVENT_CONFIG_UPDATED),
    QZUI_NAME(E_QZUI_KRT_EVENT_SESSION_ERROR),
    QZUI_NAME(E_QZUI_KRT_EVENT_MAX_PARTICIPANT),
    QZUI_NAME(E_QZUI_KRT_EVENT_VIDEO_DELAYED),
    QZUI_NAME(E_QZUI_KRT_EVENT_CLIENT_INCOMPATIBLE),
    QZUI_NAME(E_QZUI_KRT_EVENT_SERVER_INCOMPATIBLE),
    QZUI_NAME(E_QZUI_KRT_EVENT_NONE),
};

constexpr NameEntry kFileCommunicationResultNames[] = {
    QZUI_NAME(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_OK),
    QZUI_NAME(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SEND_ERROR),
    QZUI_NAME(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_READ_ERROR),
    QZUI_NAME(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SIZE_OVER),
    QZUI_NAME(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_UNKNOWN),
    QZUI_NAME(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_NONE),
};

#undef QZUI_NAME

constexpr char kNoElement[] = "NO_ELEMENT";

// Taking the table by reference lets the compiler deduce its length, so a new row needs no other
// change. The first match wins: if two members had the same value, the earlier row would name
// both.
template <size_t N>
std::string lookUp(const NameEntry (&table)[N], int value) {
  for (const NameEntry& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return kNoElement;
}

// UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80, while the lead byte 0xC3
// gives 0xC0. The cast keeps the test independent of whether char is signed.
bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

char convertCase(char c, int caseMode) {
  // std::toupper and std::tolower are undefined for negative values other than EOF, which a signed
  // char above 0x7F would give.
  const unsigned char byte = static_cast<unsigned char>(c);
  if (caseMode == 0) return static_cast<char>(std::toupper(byte));
  if (caseMode == 1) return static_cast<char>(std::tolower(byte));
  return c;
}

}  // namespace

std::string QZUICommon::convertMode2String(int value) { return lookUp(kModeNames, value); }
std::string QZUICommon::convertPenColor2String(int value) { return lookUp(kPenColorNames, value); }
std::string QZUICommon::convertPenWidth2String(int value) { return lookUp(kPenWidthNames, value); }
std::string QZUICommon::convertTopMenu2String(int value) { return lookUp(kTopMenuNames, value); }
std::string QZUICommon::convertKrtEvent2String(int value) { return lookUp(kKrtEventNames, value); }
std::string QZUICommon::convertFileCommunicationResult2String(int value) {
  return lookUp(kFileCommunicationResultNames, value);
}

std::string QZUICommon::formatString(const std::string& format, const std::string& argument) {
  std::string text = format;
  const size_t at = text.find("%s");
  // One replacement, with no second pass, so a "%s" inside the argument stays as text. Without a
  // placeholder the argument is dropped, but the format is still cut to the limit.
  if (at != std::string::npos) text.replace(at, 2, argument);
  return cutOnCharacterBoundary(std::move(text), kFormatLimit);
}

std::string QZUICommon::cutOnCharacterBoundary(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte to be dropped. If it continues a character, the cut moves back to
  // that character's lead byte, which goes too. For the bytes 61 C3 A9 and limit 2, A9 moves end
  // to 1, C3 stops it, and "a" remains.
  size_t end = limit;
  while (end > 0 && isUtf8Continuation(text[end])) --end;
  text.resize(end);
  return text;
}

// The placeholder must be "%s" here too; a "%d" would stay in the text unchanged.
std::string QZUICommon::formatInt(const std::string& format, int number) {
  return formatString(format, std::to_string(number));
}

std::string QZUICommon::getExtension(const std::string& path, int caseMode) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return "";
  // A "." at the very end is valid here: substr at the text's length gives an empty extension.
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = convertCase(c, caseMode);
  // Runs from the back so that an erase shifts only characters already checked: "p d f" becomes "p
  // df", then "pdf". Stopping at 1 spares the first character, so a non-empty extension never
  // becomes empty.
  for (size_t i = extension.size(); i > 1; --i) {
    const char c = extension[i - 1];
    if (c == '\0' || c == ' ') extension.erase(i - 1, 1);
  }
  return extension;
}

std::string QZUICommon::getFileName(const std::string& path) {
  static const char kFunction[] = "qz_client_ui::QZUICommon::getFileName";
  QZLogger* logger = QZLogger::getInstance();
  // Mode 2 keeps the letter case, because the extension is searched for in the unchanged path
  // below.
  const std::string extension = getExtension(path, 2);
  logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "ext = %s", extension.c_str());
  if (extension.empty()) return path;
  const size_t pos = path.rfind("." + extension);
  // Reached when getExtension removed a blank or NUL: "a.p df" yields "pdf", and ".pdf" does not
  // occur in the path.
  if (pos == std::string::npos) {
    logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "pos = npos");
    return path;
  }
  std::string name = path;
  // The extra 1 takes the dot: for "photo.jpg" pos is 5 and four characters go, leaving "photo".
  name.erase(pos, extension.size() + 1);
  logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "pos = %d, ret = %s", static_cast<int>(pos), name.c_str());
  return name;
}

}  // namespace qz_client_ui
