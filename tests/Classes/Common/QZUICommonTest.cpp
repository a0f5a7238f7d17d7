/*
 * Pins down, by inputs and expected results, how QZUICommon names enum values, splits paths, fills
 * a format and shortens text, and which file types the lists hold. The tests share no state; a
 * loop over a table adds the input to the failure message, so the failing row can be found. Text
 * is UTF-8 handled as bytes, and several rows therefore put a limit or a case change next to a
 * character of two or more bytes.
 */
#include "Classes/Common/QZUICommon.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/Common/QZUIFileType.h"

using qz_client_ui::QZUICommon;

namespace {

struct NameCase {
  // A function pointer lets one loop serve the six lookups, and the plain int can carry numbers
  // outside the enum.
  std::string (*lookUp)(int);
  int value;
  const char* expected;
};

TEST(QZUICommonTest, NamedMembersPrintTheirNamesAndOthersNoElement) {
  // The numbering has holes: mode 3 and top menu items 6 to 8 have no name although higher values
  // do, so a lookup that just checks the range would not pass. Values beyond the ends, such as -1
  // and 5 for a mode, must give NO_ELEMENT as well.
  const NameCase cases[] = {
      {QZUICommon::convertMode2String, 0, "E_QZUI_MODE_PEN"},
      {QZUICommon::convertMode2String, 1, "E_QZUI_MODE_MARKER"},
      {QZUICommon::convertMode2String, 2, "E_QZUI_MODE_ERASER"},
      {QZUICommon::convertMode2String, 3, "NO_ELEMENT"},
      {QZUICommon::convertMode2String, 4, "E_QZUI_MODE_NONE"},
      {QZUICommon::convertMode2String, -1, "NO_ELEMENT"},
      {QZUICommon::convertMode2String, 5, "NO_ELEMENT"},
      {QZUICommon::convertPenColor2String, 0, "E_QZUI_PEN_COLOR_BLACK"},
      {QZUICommon::convertPenColor2String, 1, "E_QZUI_PEN_COLOR_BLUE"},
      {QZUICommon::convertPenColor2String, 2, "E_QZUI_PEN_COLOR_RED"},
      {QZUICommon::convertPenColor2String, 3, "E_QZUI_PEN_COLOR_GREEN"},
      {QZUICommon::convertPenColor2String, 4, "E_QZUI_PEN_COLOR_NONE"},
      {QZUICommon::convertPenColor2String, 5, "NO_ELEMENT"},
      {QZUICommon::convertPenWidth2String, 0, "E_QZUI_PEN_WIDTH_30"},
      {QZUICommon::convertPenWidth2String, 1, "E_QZUI_PEN_WIDTH_44"},
      {QZUICommon::convertPenWidth2String, 2, "E_QZUI_PEN_WIDTH_60"},
      {QZUICommon::convertPenWidth2String, 3, "E_QZUI_PEN_WIDTH_NONE"},
      {QZUICommon::convertPenWidth2String, -1, "NO_ELEMENT"},
      {QZUICommon::convertTopMenu2String, 0, "E_QZUI_TOP_MENU_ASPECT_RATIO_LETTERBOX"},
      {QZUICommon::convertTopMenu2String, 1, "E_QZUI_TOP_MENU_ASPECT_RATIO_PAN_SCAN"},
      {QZUICommon::convertTopMenu2String, 2, "E_QZUI_TOP_MENU_PREVIOUS_PAGE"},
      {QZUICommon::convertTopMenu2String, 3, "E_QZUI_TOP_MENU_NEXT_PAGE"},
      {QZUICommon::convertTopMenu2String, 4, "E_QZUI_TOP_MENU_ADD_PAGE"},
      {QZUICommon::convertTopMenu2String, 5, "E_QZUI_TOP_MENU_CHANGE_INPUT"},
      {QZUICommon::convertTopMenu2String, 6, "NO_ELEMENT"},
      {QZUICommon::convertTopMenu2String, 7, "NO_ELEMENT"},
      {QZUICommon::convertTopMenu2String, 8, "NO_ELEMENT"},
      {QZUICommon::convertTopMenu2String, 9, "E_QZUI_TOP_MENU_NONE"},
      {QZUICommon::convertKrtEvent2String, 0, "E_QZUI_KRT_EVENT_CONNECT_OK"},
      {QZUICommon::convertKrtEvent2String, 1, "E_QZUI_KRT_EVENT_CONNECT_CLIENT_INCOMPATIBLE"},
      {QZUICommon::convertKrtEvent2String, 2, "E_QZUI_KRT_EVENT_CONNECT_SERVER_INCOMPATIBLE"},
      {QZUICommon::convertKrtEvent2String, 3, "E_QZUI_KRT_EVENT_CONNECT_FAIL"},
      {QZUICommon::convertKrtEvent2String, 4, "E_QZUI_KRT_EVENT_AUTHENTICATION_FAIL"},
      {QZUICommon::convertKrtEvent2String, 5, "E_QZUI_KRT_EVENT_FINISHED"},
      {QZUICommon::convertKrtEvent2String, 6, "E_QZUI_KRT_EVENT_CONFIG_UPDATED"},
      {QZUICommon::convertKrtEvent2String, 7, "E_QZUI_KRT_EVENT_SESSION_ERROR"},
      {QZUICommon::convertKrtEvent2String, 8, "E_QZUI_KRT_EVENT_MAX_PARTICIPANT"},
      {QZUICommon::convertKrtEvent2String, 9, "E_QZUI_KRT_EVENT_VIDEO_DELAYED"},
      {QZUICommon::convertKrtEvent2String, 10, "E_QZUI_KRT_EVENT_CLIENT_INCOMPATIBLE"},
      {QZUICommon::convertKrtEvent2String, 11, "E_QZUI_KRT_EVENT_SERVER_INCOMPATIBLE"},
      {QZUICommon::convertKrtEvent2String, 12, "E_QZUI_KRT_EVENT_NONE"},
      {QZUICommon::convertKrtEvent2String, 13, "NO_ELEMENT"},
      {QZUICommon::convertKrtEvent2String, -1, "NO_ELEMENT"},
      {QZUICommon::convertFileCommunicationResult2String, 0, "E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_OK"},
      {QZUICommon::convertFileCommunicationResult2String, 1, "E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SEND_ERROR"},
      {QZUICommon::convertFileCommunicationResult2String, 2, "E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_READ_ERROR"},
      {QZUICommon::convertFileCommunicationResult2String, 3, "E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SIZE_OVER"},
      {QZUICommon::convertFileCommunicationResult2String, 4, "E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_UNKNOWN"},
      {QZUICommon::convertFileCommunicationResult2String, 5, "E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_NONE"},
      {QZUICommon::convertFileCommunicationResult2String, 6, "NO_ELEMENT"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(c.lookUp(c.value), c.expected) << "value " << c.value;
  }
}

TEST(QZUICommonTest, GetExtensionConvertsCaseAndDropsBlanksAfterTheFirstCharacter) {
  // The extension begins after the last dot, so archive.tar.gz gives gz, and no dot or nothing
  // after it gives an empty text. Blanks go unless they come first: "a. jpg" keeps its leading
  // space. The row with a NUL needs the explicit length 6, since a plain literal would end at the
  // NUL. In the last row just the X changes case; the two bytes of the accented letter stay.
  const struct {
    std::string path;
    // 0 asks for upper case, 1 for lower case, and 2 leaves the letters as they are.
    int caseMode;
    std::string expected;
  } cases[] = {
      {"photo.JPG", 1, "jpg"},
      {"photo.jpg", 0, "JPG"},
      {"archive.tar.gz", 2, "gz"},
      {"Photo.JpG", 2, "JpG"},
      {"noextension", 1, ""},
      {"endsindot.", 1, ""},
      {"a.p n g", 1, "png"},
      {"a. jpg", 1, " jpg"},
      {"a.png  ", 1, "png"},
      {std::string("a.pn\0g", 6), 1, "png"},
      {"\xC3\xA9t\xC3\xA9.\xC3\x89X", 1, "\xC3\x89x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QZUICommon::getExtension(c.path, c.caseMode), c.expected) << c.path;
  }
}

TEST(QZUICommonTest, GetFileNameRemovesTheLastExtension) {
  // The result keeps the folder part. A path without a usable extension comes back whole, as
  // "ends." does and also "a.p n g", whose extension holds blanks, while ".pdf" leaves an empty
  // text.
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {"C:/dir/file.pdf", "C:/dir/file"},
      {"C:/dir/file", "C:/dir/file"},
      {"C:/v1.2/file", "C:/v1"},
      {"archive.tar.gz", "archive.tar"},
      {".pdf", ""},
      {"a.p n g", "a.p n g"},
      {"ends.", "ends."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QZUICommon::getFileName(c.path), c.expected) << c.path;
  }
}

TEST(QZUICommonTest, FormatReplacesOnlyTheFirstPercentSLiterally) {
  // The argument goes in as plain text and is not scanned again, so "%s%n" survives as it is; %%,
  // %d and %n in the format also stay. A printf call in its place would act on those and look for
  // arguments nobody passed.
  const struct {
    std::string format;
    std::string argument;
    std::string expected;
  } cases[] = {
      {"Sent %s.", "a.pdf", "Sent a.pdf."},
      {"%s and %s", "x", "x and %s"},
      {"%d%n %s", "x", "%d%n x"},
      {"100%% of %s", "x", "100%% of x"},
      {"no conversion %d%n", "x", "no conversion %d%n"},
      {"%s", "%s%n", "%s%n"},
      {"", "x", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QZUICommon::formatString(c.format, c.argument), c.expected) << c.format;
  }
}

TEST(QZUICommonTest, FormatIntWritesTheNumberInDecimal) {
  // The number takes the place of %s, sign included; %d is no placeholder here and leaves the
  // format unchanged.
  EXPECT_EQ(QZUICommon::formatInt("Up to %s files", -5), "Up to -5 files");
  EXPECT_EQ(QZUICommon::formatInt("%s", 10), "10");
  EXPECT_EQ(QZUICommon::formatInt("%d files", 3), "%d files");
}

TEST(QZUICommonTest, LongTextIsCutOnACharacterBoundary) {
  // "あ" is three bytes: 170 of them end at byte 510, the next one would cross 511.
  std::string cjk;
  // 200 characters make 600 bytes, well over the limit, so the cut has to happen.
  for (int i = 0; i < 200; ++i) cjk += "\xE3\x81\x82";
  const std::string cut = QZUICommon::formatString("%s", cjk);
  EXPECT_EQ(cut.size(), 510u);
  EXPECT_EQ(cut, cjk.substr(0, 510));

  const std::string ascii(600, 'a');
  EXPECT_EQ(QZUICommon::formatString("%s", ascii).size(), QZUICommon::kFormatLimit);
  // The x and 509 letters fill 510 bytes; the two-byte character would end at 512, past the limit,
  // so it is dropped whole instead of leaving its first byte.
  EXPECT_EQ(QZUICommon::formatString("x%s", std::string(509, 'b') + "\xC3\xA9"), "x" + std::string(509, 'b'));
}

TEST(QZUICommonTest, ACutKeepsWholeCharactersUpToTheLimit) {
  struct CutCase {
    std::string text;
    size_t limit;
    std::string cut;
  };
  // The limit counts bytes and may be reached exactly: 1 + 3 bytes fit a limit of 4. A limit
  // larger than the text changes nothing.
  const CutCase cases[] = {
      {"abc", 3, "abc"},
      {"abc", 5, "abc"},
      {"abcd", 3, "abc"},
      {"a\xE3\x81\x82", 3, "a"},  // the limit falls inside the three-byte character
      {"a\xE3\x81\x82", 4, "a\xE3\x81\x82"},
      {"\xF0\x9F\x98\x80z", 3, ""},  // nothing whole fits
      {"", 0, ""},
  };
  for (const CutCase& c : cases) EXPECT_EQ(QZUICommon::cutOnCharacterBoundary(c.text, c.limit), c.cut) << c.text;
}

TEST(QZUICommonTest, FileTypeListsHoldTheirMembersInOrder) {
  using namespace qz_client_ui;
  // Copying into strings makes the comparison go by content and order, not by the address of a
  // literal.
  const std::vector<std::string> images(QZUI_IMAGE_FILE_EXTENSIONS.begin(), QZUI_IMAGE_FILE_EXTENSIONS.end());
  EXPECT_EQ(images, (std::vector<std::string>{"jpg", "jpeg", "jpe", "jfif", "jfi", "jif", "png"}));
  const std::vector<std::string> imageTypes(QZUI_IMAGE_FILE_TYPES.begin(), QZUI_IMAGE_FILE_TYPES.end());
  EXPECT_EQ(imageTypes, (std::vector<std::string>{"JPG", "PNG"}));
  EXPECT_EQ(std::string(QZUI_DOCUMENT_FILE_EXTENSIONS[0]), "pdf");
  EXPECT_EQ(std::string(QZUI_DOCUMENT_FILE_TYPES[0]), "PDF");
  EXPECT_EQ(std::string("tmp") + QZUI_FILE_EXT_SEPARATOR + QZUI_FILE_EXT_JPG, "tmp.jpg");
}

}  // namespace
