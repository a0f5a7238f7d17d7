/*
 * Compares the design tables, records of positions, sizes, colours, fonts and image names looked
 * up by tag, with values written out here. A list of tables behind one common type lets a loop ask
 * each whether it holds a tag and whether two instances agree on it. Further tests follow
 * references between records, match the image list on disk and read the log after a miss. The last
 * suite compares the shared instance with a plain one; as the shared one is created once per
 * process, a screen case needs a process where nothing has asked for it before.
 */
#include "Classes/Common/QZUIDesignParam.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Classes/Common/QZUIScreenMetrics.h"
#include "client/QZLogger.h"
#include "tests/Classes/Common/FakeScreenMetrics.h"
#include "tests/support/TestSupport.h"

namespace qz_client_ui {

using D = QZUIDesignParam;

// Field-by-field equality of the records, for comparing the normal and the wide form.
bool operator==(const D::Vec2& a, const D::Vec2& b) { return a.x == b.x && a.y == b.y; }
// These operators stand in the records' own namespace because std::tuple finds them there by
// argument-dependent lookup when it compares nested members; in the unnamed namespace further down
// the comparison would not compile.
bool operator==(const D::Size& a, const D::Size& b) { return a.width == b.width && a.height == b.height; }
bool operator==(const D::Color& a, const D::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool operator==(const D::FontParam& a, const D::FontParam& b) {
  return std::tie(a.fontName, a.fontSize, a.color, a.maxWidth) == std::tie(b.fontName, b.fontSize, b.color, b.maxWidth);
}

// Writes the operator for one record. The arguments must name the fields through r, the lambda's
// parameter, so the same list is applied to both sides and they cannot get out of step. Nested
// positions, sizes, colours and fonts are compared with the operators above.
#define QZUI_SAME_FIELDS(Record, ...)                                       \
  bool operator==(const D::Record& a, const D::Record& b) {                 \
    auto fields = [](const D::Record& r) { return std::tie(__VA_ARGS__); }; \
    return fields(a) == fields(b);                                          \
  }

// A field missing from its list is left out of the comparison without notice, so a field added to
// a record has to be added here as well, or the wide-screen test cannot see it change.
QZUI_SAME_FIELDS(MenuParam, r.position, r.size)
QZUI_SAME_FIELDS(AlignedMenuParam, r.position, r.size, r.marginTop, r.marginBottom, r.marginLeft, r.marginRight,
                 r.spacing, r.alignment)
QZUI_SAME_FIELDS(ListLayerParam, r.color, r.position, r.size, r.alignment)
QZUI_SAME_FIELDS(ButtonParam, r.normalImage, r.disabledImage, r.selectedImage, r.position, r.size)
QZUI_SAME_FIELDS(LabelButtonParam, r.textId, r.normalImage, r.disabledImage, r.selectedImage, r.enabledFont,
                 r.disabledFont, r.position, r.size, r.centered)
QZUI_SAME_FIELDS(RadioButtonParam, r.selectedImage, r.normalImage, r.position, r.size)
QZUI_SAME_FIELDS(EditBoxParam, r.frameImage, r.reservedImage, r.textLimit, r.reservedLimit, r.placeholderFont,
                 r.placeholderTextId, r.textFont, r.position, r.size, r.reserved)
QZUI_SAME_FIELDS(ImageParam, r.fileName, r.position, r.size)
QZUI_SAME_FIELDS(LabelParam, r.textId, r.position, r.font, r.dimensions)
QZUI_SAME_FIELDS(ColorFrameParam, r.color, r.position, r.size)
QZUI_SAME_FIELDS(ColorSlideFrameParam, r.color, r.shownPosition, r.hiddenPosition, r.size, r.duration)
QZUI_SAME_FIELDS(ModalDialogParam, r.position, r.size, r.backgroundImage, r.titleLabelTag, r.messageLabelTag)
QZUI_SAME_FIELDS(ModalLayerOneButtonParam, r.position, r.size, r.color, r.dialogTag, r.buttonTag, r.menuTag)
QZUI_SAME_FIELDS(ModalLayerTwoButtonParam, r.position, r.size, r.color, r.dialogTag, r.leftButtonTag, r.rightButtonTag,
                 r.menuTag)
QZUI_SAME_FIELDS(LabelWithTextParam, r.text, r.position, r.font, r.reserved1, r.reserved2)
QZUI_SAME_FIELDS(ModalLayerIndicatorParam, r.position, r.size, r.color, r.spinnerImageTag, r.backgroundImageTag,
                 r.labelTag)
QZUI_SAME_FIELDS(ListViewParam, r.position, r.size)

#undef QZUI_SAME_FIELDS

}  // namespace qz_client_ui

using namespace qz_client_ui;

namespace {

// The tables in their normal form, whatever the screen.
class NormalDesignParam : public QZUIDesignParam {};

// One tag-keyed table seen from outside: does it hold a tag, and do two instances hold the
// same record for it.
struct Table {
  // The name is also the key: the expected tag sets and the list of wide entries refer to a table
  // by it, so the spellings have to agree.
  std::string name;
  std::function<bool(const D&, int)> holds;
  std::function<bool(const D&, const D&, int)> same;
};

// Record is deduced from the getter's return type and then disappears inside the two functions,
// which is how tables with different record types fit into one vector. The getter is a member
// pointer copied into both lambdas, so the table does not depend on an instance; the caller hands
// one in with each question.
template <class Record>
Table table(const std::string& name, const Record* (D::*getter)(int) const) {
  return {name, [getter](const D& d, int tag) { return (d.*getter)(tag) != nullptr; },
          [getter](const D& a, const D& b, int tag) {
            const Record* x = (a.*getter)(tag);
            const Record* y = (b.*getter)(tag);
            // A record missing on either side counts as different, and the null test has to come
            // before the dereference.
            return x != nullptr && y != nullptr && *x == *y;
          }};
}

const std::vector<Table>& tables() {
  static const std::vector<Table> all = {
      table("Menu", &D::getMenuParam),
      table("AlignedMenu", &D::getAlignedMenuParam),
      table("ListLayer", &D::getListLayerParam),
      table("Button", &D::getButtonParam),
      table("LabelButton", &D::getLabelButtonParam),
      table("RadioButton", &D::getRadioButtonParam),
      table("EditBox", &D::getEditBoxParam),
      table("Image", &D::getImageParam),
      table("Label", &D::getLabelParam),
      table("ColorFrame", &D::getColorFrameParam),
      table("ColorSlideFrame", &D::getColorSlideFrameParam),
      table("ModalDialog", &D::getModalDialogParam),
      table("ModalLayerOneButton", &D::getModalLayerOneButtonParam),
      table("ModalLayerTwoButton", &D::getModalLayerTwoButtonParam),
      table("LabelWithText", &D::getLabelWithTextParam),
      table("ModalLayerIndicator", &D::getModalLayerIndicatorParam),
      table("ListView", &D::getListViewParam),
  };
  return all;
}

// Both ends belong to the set: range(89, 100) holds 12 tags. A first above last gives an empty
// set.
std::set<int> range(int first, int last) {
  std::set<int> tags;
  for (int tag = first; tag <= last; ++tag) tags.insert(tag);
  return tags;
}

std::set<int> join(std::set<int> a, const std::set<int>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(QZUIDesignParamTest, EveryTableHoldsExactlyItsTags) {
  const std::map<std::string, std::set<int>> expected = {
      {"Menu", {9, 17, 27, 34, 42, 51, 55, 59, 80, 88, 101, 106, 108, 116, 122, 138, 192}},
      {"AlignedMenu", {72, 73, 74, 75}},
      {"ListLayer", {76, 77}},
      {"Button", {8, 28, 56, 57, 60, 61, 62, 64, 65, 66, 67, 68, 69, 70, 109, 110, 191}},
      {"LabelButton", {16, 35, 36, 43, 44, 50, 117, 120, 121, 137}},
      {"RadioButton", join({81, 82, 83, 102, 103, 104, 105, 107}, range(89, 100))},
      {"EditBox", {7, 12}},
      {"Image", {5, 6, 11, 13, 14, 15, 18, 46, 47, 63, 85, 86, 87, 127, 128, 194}},
      {"Label", {2,   3,   19,  20,  21,  22,  23,  25,  26,  31,  32,  39,  40,  52,  113, 114,
                 123, 124, 129, 132, 133, 134, 135, 136, 142, 145, 149, 152, 184, 189, 190}},
      {"ColorFrame", {1,   4,   10,  53,  54,  71,  79,  84,  125, 139, 140, 141, 143, 144,
                      146, 148, 150, 151, 153, 154, 181, 182, 186, 187, 195, 197, 199, 201}},
      {"ColorSlideFrame", {24, 58, 78}},
      {"ModalDialog", {30, 38, 49, 112, 119, 131}},
      {"ModalLayerOneButton", {48, 111, 130}},
      {"ModalLayerTwoButton", {29, 37, 118}},
      {"LabelWithText", {147, 155, 188, 198, 200}},
      {"ModalLayerIndicator", {45, 126}},
      {"ListView", {183, 193, 196}},
  };
  const D& design = *QZUIDesignParam::getInstance();
  // Counts in how many tables a tag occurs; a tag has to mean one record across the tables,
  // whichever getter is used.
  std::map<int, int> tablesPerTag;
  for (const Table& t : tables()) {
    std::set<int> held;
    // The scan goes beyond the last assigned tag, 201, and includes 0, so a surplus row at either
    // end is noticed as well.
    for (int tag = 0; tag <= 210; ++tag) {
      if (t.holds(design, tag)) held.insert(tag);
    }
    EXPECT_EQ(held, expected.at(t.name)) << t.name;
    for (int tag : held) ++tablesPerTag[tag];
  }
  ASSERT_NE(design.getCopyrightCommonParam(), nullptr);
  ASSERT_NE(design.getCheckBoxParam(), nullptr);
  ++tablesPerTag[D::kCopyrightCommonTag];
  ++tablesPerTag[D::kCheckBoxTag];

  // The tagged tables hold 172 records and the two single ones make 174. The gaps give the same
  // number: of the tags from 1 to 201, three single ones and the 24 from 157 to 180 are
  // unassigned, and 201 - 27 = 174.
  EXPECT_EQ(tablesPerTag.size(), 174u);
  for (const auto& [tag, count] : tablesPerTag) EXPECT_EQ(count, 1) << "tag " << tag;
  const std::set<int> unassigned = join({0, 33, 41, 115, D::kNoElement}, range(157, 180));
  for (int tag : unassigned) EXPECT_EQ(tablesPerTag.count(tag), 0u) << "tag " << tag;
}

// Channels are red, green, blue and alpha. Dimming is black at alpha 0x9A, 154 of 255 or about 60
// percent, and the list colour has alpha 0, so it is fully transparent despite its blue of 0x0C.
constexpr D::Color kDim{0x00, 0x00, 0x00, 0x9A};
constexpr D::Color kWhite{0xFF, 0xFF, 0xFF, 0xFF};
constexpr D::Color kBlack{0x00, 0x00, 0x00, 0xFF};
constexpr D::Color kDialogBlue{0x15, 0x7E, 0xFB, 0xFF};
constexpr D::Color kListClear{0x00, 0x00, 0x0C, 0x00};
constexpr D::Color kPanel{0xFB, 0xFB, 0xFB, 0xFF};

D::FontParam font(const char* name, float size, D::Color color, float maxWidth = 0.0f) {
  return {name, size, color, maxWidth};
}

TEST(QZUIDesignParamTest, TheShortTablesHoldTheListedRows) {
  const D& d = *QZUIDesignParam::getInstance();
  const std::pair<int, D::AlignedMenuParam> alignedMenus[] = {
      {72, {{0, 0}, {0, 140}, 0, 0, 40, 36, 20, 3}},
      {73, {{0, 0}, {0, 140}, 0, 0, 40, 40, 20, 3}},
      {74, {{0, 0}, {0, 140}, 0, 0, 40, 40, 20, 3}},
      {75, {{0, 0}, {0, 140}, 0, 0, 36, 40, 20, 2}},
  };
  for (const auto& [tag, row] : alignedMenus) EXPECT_TRUE(*d.getAlignedMenuParam(tag) == row) << tag;

  // The two lists lie side by side: the first covers x 0 to 1024, the second starts at 1024 and
  // ends at 2048, the full width of the normal design.
  EXPECT_TRUE(*d.getListLayerParam(76) == (D::ListLayerParam{kListClear, {0, 40}, {1024, 140}, 0}));
  EXPECT_TRUE(*d.getListLayerParam(77) == (D::ListLayerParam{kListClear, {1024, 40}, {1024, 140}, 1}));

  // Hidden means moved just outside the 1536-high design. The lower frames hide at minus their own
  // height, -72 and -180; the upper one is shown from 1332 to 1332 + 204 = 1536 and hides at 1536.
  // A changed height therefore needs a changed hidden position.
  const std::pair<int, D::ColorSlideFrameParam> slideFrames[] = {
      {24, {{0x35, 0x35, 0x35, 0xFF}, {0, 60}, {0, -72}, {2048, 72}, 0.5f}},
      {58, {kPanel, {0, 0}, {0, -180}, {2048, 180}, 0.2f}},
      {78, {kPanel, {0, 1332}, {0, 1536}, {2048, 204}, 0.2f}},
  };
  for (const auto& [tag, row] : slideFrames) EXPECT_TRUE(*d.getColorSlideFrameParam(tag) == row) << tag;

  // The dialogs are centred across: 584 + 880 + 584 = 2048. The last two numbers are the title and
  // message labels, and 202, which is no label, marks a dialog without them; the cross-table test
  // accepts it as kNoElement.
  const std::pair<int, D::ModalDialogParam> dialogs[] = {
      {30, {{584, 512}, {880, 426}, "Popup_bg.png", 31, 32}},
      {38, {{584, 512}, {880, 426}, "Popup_bg.png", 39, 40}},
      {112, {{584, 512}, {880, 426}, "Popup_bg.png", 113, 114}},
      {119, {{584, 512}, {880, 426}, "Popup_bg.png", 123, 124}},
      {49, {{584, 512}, {880, 426}, "Popup_bg.png", 202, 202}},
      {131, {{584, 512}, {880, 426}, "Popup_bg.png", 202, 202}},
  };
  for (const auto& [tag, row] : dialogs) EXPECT_TRUE(*d.getModalDialogParam(tag) == row) << tag;

  const std::pair<int, D::ModalLayerOneButtonParam> oneButton[] = {
      {48, {{0, 0}, {2048, 1536}, kDim, 49, 50, 51}},
      {111, {{0, 0}, {2048, 1536}, kDim, 112, 117, 116}},
      {130, {{0, 0}, {2048, 1536}, kDim, 131, 137, 138}},
  };
  for (const auto& [tag, row] : oneButton) EXPECT_TRUE(*d.getModalLayerOneButtonParam(tag) == row) << tag;

  // After the dialog come left button, right button and menu. The order of the tags does not tell
  // which is which: layer 29 has 36 on the left and 35 on the right, layer 37 has 43 and 44.
  const std::pair<int, D::ModalLayerTwoButtonParam> twoButton[] = {
      {29, {{0, 0}, {2048, 1536}, kDim, 30, 36, 35, 34}},
      {37, {{0, 0}, {2048, 1536}, kDim, 38, 43, 44, 42}},
      {118, {{0, 0}, {2048, 1536}, kDim, 119, 120, 121, 122}},
  };
  for (const auto& [tag, row] : twoButton) EXPECT_TRUE(*d.getModalLayerTwoButtonParam(tag) == row) << tag;

  EXPECT_TRUE(*d.getModalLayerIndicatorParam(45) ==
              (D::ModalLayerIndicatorParam{{0, 0}, {2048, 1536}, kDim, 46, 47, 202}));
  EXPECT_TRUE(*d.getModalLayerIndicatorParam(126) ==
              (D::ModalLayerIndicatorParam{{0, 0}, {2048, 1536}, kDim, 127, 128, 129}));

  EXPECT_TRUE(*d.getListViewParam(183) == (D::ListViewParam{{0, 134}, {2048, 1402}}));
  EXPECT_TRUE(*d.getListViewParam(193) == (D::ListViewParam{{0, 0}, {2048, 174}}));
  EXPECT_TRUE(*d.getListViewParam(196) == (D::ListViewParam{{4, 4}, {600, 40}}));

  const D::FontParam placeholder = font("Meiryo UI", 42, {0xCC, 0xCC, 0xCC, 0xFF});
  const D::FontParam text = font("Meiryo UI", 42, kBlack);
  EXPECT_TRUE(*d.getEditBoxParam(7) ==
              (D::EditBoxParam{
                  "bt_login_ipaddress_2.png", "bt_delete.png", 255, 255, placeholder, 2, text, {17, 0}, {523, 88}, 1}));
  EXPECT_TRUE(*d.getEditBoxParam(12) == (D::EditBoxParam{"bt_passcode_2.png",
                                                         "bt_delete.png",
                                                         10,
                                                         10,
                                                         font("Meiryo UI", 42, {0xCC, 0xCC, 0xCC, 0xFF}, 340),
                                                         5,
                                                         text,
                                                         {62, 0},
                                                         {346, 88},
                                                         0}));

  const D::CheckBoxParam& checkBox = *d.getCheckBoxParam();
  EXPECT_EQ(checkBox.background, "icon_settingscreen_checkbox_off.png");
  EXPECT_EQ(checkBox.backgroundSelected, "");
  EXPECT_EQ(checkBox.cross, "icon_settingscreen_checkbox_on.png");
  EXPECT_EQ(checkBox.backgroundDisabled, "");
  EXPECT_EQ(checkBox.crossDisabled, "");
  EXPECT_TRUE(checkBox.position == (D::Vec2{1915, 45}));
  EXPECT_TRUE(checkBox.size == (D::Size{84, 84}));

  const D::CopyrightCommonParam& common = *d.getCopyrightCommonParam();
  EXPECT_EQ(common.title, "Version ");
  EXPECT_TRUE(common.backgroundColor == (D::Color{0x4C, 0x4C, 0x4C, 0xFF}));
  EXPECT_TRUE(common.highlightColor == (D::Color{0x6C, 0x6C, 0x6C, 0xFF}));
  EXPECT_TRUE(common.font1 == font("Meiryo UI-Bold", 36, kWhite));
  EXPECT_TRUE(common.font2 == font("Meiryo UI", 36, kWhite));
  EXPECT_TRUE(common.font3 == font("Meiryo UI", 36, kWhite));
  EXPECT_TRUE(common.font4 == font("Meiryo UI-Bold", 36, kWhite));
  EXPECT_EQ(common.textWidth, 1928.0f);
  EXPECT_EQ(common.textHeight, 0.0f);
  EXPECT_EQ(common.textInsetX, 0.0f);
  EXPECT_EQ(common.reserved, 0.0f);

  const D::LabelWithTextParam& version = *d.getLabelWithTextParam(147);
  EXPECT_EQ(version.text, "1.3.2");
  EXPECT_TRUE(version.position == (D::Vec2{1928, 70}));
  EXPECT_TRUE(version.font == font("Meiryo UI", 34, kWhite, 2048));
  for (int tag : {155, 188}) {
    const std::string& line = d.getLabelWithTextParam(tag)->text;
    EXPECT_NE(line.find("Mardo"), std::string::npos) << tag;
    EXPECT_EQ(line, d.getLabelWithTextParam(188)->text);
  }
  EXPECT_TRUE(d.getLabelWithTextParam(155)->position == (D::Vec2{100, 0}));
  EXPECT_TRUE(d.getLabelWithTextParam(155)->font == font("Meiryo UI", 36, kWhite, 2048));
  EXPECT_TRUE(d.getLabelWithTextParam(188)->position == (D::Vec2{622, 1442}));
  EXPECT_TRUE(d.getLabelWithTextParam(188)->font == font("Meiryo UI", 30, {0xFF, 0xFF, 0xFF, 0xB3}, 2048));
  EXPECT_TRUE(*d.getLabelWithTextParam(198) ==
              (D::LabelWithTextParam{"", {24, 5}, font("Meiryo UI", 40, {0x4C, 0x4C, 0x4C, 0xFF}), 0, 0}));
  EXPECT_TRUE(*d.getLabelWithTextParam(200) ==
              (D::LabelWithTextParam{"...", {540, 5}, font("Meiryo UI", 40, {0x4C, 0x4C, 0x4C, 0xFF}), 0, 0}));
}

TEST(QZUIDesignParamTest, TheLongTablesHoldTheTellingRows) {
  const D& d = *QZUIDesignParam::getInstance();
  EXPECT_TRUE(*d.getColorFrameParam(1) == (D::ColorFrameParam{{0x4C, 0x4C, 0x4C, 0xFF}, {0, 0}, {2048, 1536}}));
  EXPECT_TRUE(*d.getColorFrameParam(53) == (D::ColorFrameParam{{0, 0, 0, 0}, {0, 0}, {2048, 1536}}));
  EXPECT_TRUE(*d.getColorFrameParam(125) == (D::ColorFrameParam{kDim, {0, 0}, {2048, 1536}}));
  for (int tag : {140, 148, 151, 181}) EXPECT_EQ(d.getColorFrameParam(tag)->size.height, 5000.0f) << tag;

  const std::pair<int, D::LabelParam> labels[] = {
      {2, {0, {1024, 1440}, font("Meiryo UI", 42, kWhite), {0, 0}}},
      {31, {16, {440, 305}, font("Meiryo UI-Bold", 42, kBlack, 800), {0, 0}}},
      {32, {17, {440, 192}, font("Meiryo UI", 32, kBlack, 750), {0, 0}}},
      {129, {26, {1024, 894}, font("Meiryo UI-Bold", 48, kBlack, 400), {0, 0}}},
  };
  for (const auto& [tag, row] : labels) EXPECT_TRUE(*d.getLabelParam(tag) == row) << tag;
  // These two labels keep their width of 800 in dimensions and leave the font's maxWidth at 0, the
  // reverse of labels 31 and 32 above, so code that reads just one of the two fields gets 0 for
  // one kind.
  for (int tag : {39, 40}) {
    EXPECT_EQ(d.getLabelParam(tag)->font.maxWidth, 0.0f) << tag;
    EXPECT_EQ(d.getLabelParam(tag)->dimensions.width, 800.0f) << tag;
  }
  EXPECT_EQ(d.getLabelParam(39)->textId, 20);
  EXPECT_EQ(d.getLabelParam(40)->textId, 21);

  // This lists the text of each label in the table, 31 in all. Text ids are no keys: tags 2 and
  // 142 share text 0, and 149 and 152 share text 24, so changing such a text changes two labels.
  const std::pair<int, int> textIds[] = {
      {2, 0},    {3, 1},    {19, 4},   {20, 7},   {21, 10},  {22, 15},  {23, 14},  {25, 8},
      {26, 9},   {31, 16},  {32, 17},  {39, 20},  {40, 21},  {52, 35},  {113, 11}, {114, 12},
      {123, 38}, {124, 39}, {129, 26}, {132, 30}, {133, 28}, {134, 27}, {135, 31}, {136, 29},
      {142, 0},  {145, 25}, {149, 24}, {152, 24}, {184, 33}, {189, 32}, {190, 34},
  };
  for (const auto& [tag, id] : textIds) EXPECT_EQ(d.getLabelParam(tag)->textId, id) << tag;

  for (int tag : {60, 61, 62, 64, 65, 66, 67, 68, 69, 70}) {
    EXPECT_TRUE(d.getButtonParam(tag)->position == (D::Vec2{-1, -1})) << tag;
    EXPECT_TRUE(d.getButtonParam(tag)->size == (D::Size{92, 140})) << tag;
  }
  EXPECT_TRUE(d.getButtonParam(110)->position == (D::Vec2{108, 0}));
  EXPECT_TRUE(d.getButtonParam(110)->size == (D::Size{108, 128}));

  EXPECT_TRUE(*d.getLabelButtonParam(16) == (D::LabelButtonParam{3,
                                                                 "bt_login_connect.png",
                                                                 "bt_login_connect_disable.png",
                                                                 "bt_login_connect.png",
                                                                 font("Meiryo UI", 42, kWhite),
                                                                 font("Meiryo UI", 42, {0xC7, 0xD2, 0xEE, 0xFF}),
                                                                 {0, 0},
                                                                 {624, 92},
                                                                 1}));
  // Right-hand button of a dialog: 439 + 441 = 880, the dialog's width, which the lone button 50
  // takes whole. Its two fonts are equal, so the colour of the text does not show whether it is
  // enabled, unlike in button 16.
  const D::LabelButtonParam& ok = *d.getLabelButtonParam(35);
  EXPECT_EQ(ok.textId, 19);
  EXPECT_TRUE(ok.enabledFont == font("Meiryo UI-Bold", 32, kDialogBlue));
  EXPECT_TRUE(ok.disabledFont == font("Meiryo UI-Bold", 32, kDialogBlue));
  EXPECT_TRUE(ok.position == (D::Vec2{439, 0}));
  EXPECT_TRUE(ok.size == (D::Size{441, 86}));
  const D::LabelButtonParam& single = *d.getLabelButtonParam(50);
  EXPECT_EQ(single.textId, 13);
  EXPECT_TRUE(single.enabledFont == font("Meiryo UI", 32, kDialogBlue));
  EXPECT_TRUE(single.size == (D::Size{880, 86}));

  EXPECT_TRUE(d.getRadioButtonParam(83)->position == (D::Vec2{1450, 0}));
  EXPECT_TRUE(d.getRadioButtonParam(83)->size == (D::Size{128, 128}));
  for (int tag = 89; tag <= 100; ++tag) {
    // Integer division puts four tags on one place: 89 to 92 at 0, 93 to 96 at 108, 97 to 100 at
    // 216. The outer brackets matter, since a division of floats would give tag 90 the place 27.
    const float x = 108.0f * ((tag - 89) / 4);
    EXPECT_TRUE(d.getRadioButtonParam(tag)->position == (D::Vec2{x, 0})) << tag;
    EXPECT_TRUE(d.getRadioButtonParam(tag)->size == (D::Size{108, 128})) << tag;
  }
  // Tags do not run in screen order: 105 stands at 216, left of 104 at 324, in steps of the button
  // width 108.
  const std::pair<int, float> colourX[] = {{102, 0}, {103, 108}, {105, 216}, {104, 324}};
  for (const auto& [tag, x] : colourX) {
    EXPECT_EQ(d.getRadioButtonParam(tag)->position.x, x) << tag;
    EXPECT_TRUE(d.getRadioButtonParam(tag)->size == (D::Size{108, 128})) << tag;
  }

  // These menus continue where the dialogs end, at 512 + 426 = 938, with the same x and width.
  for (int tag : {34, 42, 51, 116, 122, 138}) {
    EXPECT_TRUE(*d.getMenuParam(tag) == (D::MenuParam{{584, 938}, {880, 86}})) << tag;
  }
  EXPECT_TRUE(*d.getMenuParam(59) == (D::MenuParam{{0, 0}, {2048, 180}}));
  // The two squares coincide if 46 is placed by its centre and 47 by its corner: 924 + 100 = 1024
  // and 668 + 100 = 768, the middle of the design.
  EXPECT_TRUE(*d.getImageParam(46) == (D::ImageParam{"img_progress.png", {1024, 768}, {200, 200}}));
  EXPECT_TRUE(*d.getImageParam(47) == (D::ImageParam{"img_progress_bg.png", {924, 668}, {200, 200}}));
}

TEST(QZUIDesignParamTest, RecordsNameTheImagesByTag) {
  const D& d = *QZUIDesignParam::getInstance();
  const std::pair<int, const char*> images[] = {
      {5, "bt_login_ipaddress_2.png"}, {6, "bt_login_ipaddress_1.png"},
      {11, "bt_passcode_1.png"},       {13, "img_login_IPaddress.png"},
      {14, "img_login_passcode.png"},  {15, "img_login_use.png"},
      {18, "icon_caution.png"},        {46, "img_progress.png"},
      {47, "img_progress_bg.png"},     {63, "sys_shortbar_top.png"},
      {85, "sys_shortbar_under.png"},  {86, "sys_shortbar_under.png"},
      {87, "sys_shortbar_under.png"},  {127, "img_progress_2.png"},
      {128, "Pop_bg_sending.png"},     {194, "icon_settingscreen_arrow_r.png"},
  };
  for (const auto& [tag, name] : images) EXPECT_EQ(d.getImageParam(tag)->fileName, name) << tag;

  struct Three {
    int tag;
    const char* normal;
    const char* disabled;
    const char* selected;
  };
  // Apart from tag 8 the disabled image is the normal one, so disabling such a button does not
  // change its picture. Tags 8, 28 and 191 also look the same when selected.
  const Three buttons[] = {
      {8, "bt_login_ipaddress_3_cl.png", "bt_login_ipaddress_3_n.png", "bt_login_ipaddress_3_cl.png"},
      {28, "bt_info.png", "bt_info.png", "bt_info.png"},
      {56, "bt_tool_down.png", "bt_tool_down.png", "bt_tool_down_on.png"},
      {57, "bt_tool_up.png", "bt_tool_up.png", "bt_tool_up_on.png"},
      {60, "icon_logout.png", "icon_logout.png", "icon_logout_on.png"},
      {61, "bt_wide4_3.png", "bt_wide4_3.png", "bt_wide4_3_on.png"},
      {62, "bt_wide16_9.png", "bt_wide16_9.png", "bt_wide16_9_on.png"},
      {64, "bt_pagec_Rightt_n.png", "bt_pagec_Rightt_n.png", "bt_pagec_Rightt_on.png"},
      {65, "bt_pagec_Left_n.png", "bt_pagec_Left_n.png", "bt_pagec_Left_on.png"},
      {66, "bt_pagec_Add2_n.png", "bt_pagec_Add2_n.png", "bt_pagec_Add2_on.png"},
      {67, "bt_screenswitching.png", "bt_screenswitching.png", "bt_screenswitching_on.png"},
      {68, "icon_camera.png", "icon_camera.png", "icon_camera_on.png"},
      {69, "icon_photo.png", "icon_photo.png", "icon_photo_on.png"},
      {70, "icon_pdf.png", "icon_pdf.png", "icon_pdf_on.png"},
      {109, "bt_zoom_in.png", "bt_zoom_in.png", "bt_zoom_in_on.png"},
      {110, "bt_zoom_out.png", "bt_zoom_out.png", "bt_zoom_out_on.png"},
      {191, "icon_settingscreen_back.png", "icon_settingscreen_back.png", "icon_settingscreen_back.png"},
  };
  for (const Three& b : buttons) {
    const D::ButtonParam& row = *d.getButtonParam(b.tag);
    EXPECT_EQ(row.normalImage, b.normal) << b.tag;
    EXPECT_EQ(row.disabledImage, b.disabled) << b.tag;
    EXPECT_EQ(row.selectedImage, b.selected) << b.tag;
  }
  const Three labelButtons[] = {
      {16, "bt_login_connect.png", "bt_login_connect_disable.png", "bt_login_connect.png"},
      {35, "Popup_2btn_R.png", "Popup_2btn_R.png", "Popup_2btn_onR.png"},
      {44, "Popup_2btn_R.png", "Popup_2btn_R.png", "Popup_2btn_onR.png"},
      {121, "Popup_2btn_R.png", "Popup_2btn_R.png", "Popup_2btn_onR.png"},
      {36, "Popup_2btn_L.png", "Popup_2btn_L.png", "Popup_2btn_onL.png"},
      {43, "Popup_2btn_L.png", "Popup_2btn_L.png", "Popup_2btn_onL.png"},
      {120, "Popup_2btn_L.png", "Popup_2btn_L.png", "Popup_2btn_onL.png"},
      {50, "Popup_1btn_n.png", "Popup_1btn_n.png", "Popup_1btn_on.png"},
      {117, "Popup_1btn_n.png", "Popup_1btn_n.png", "Popup_1btn_on.png"},
      {137, "Popup_1btn_n.png", "Popup_1btn_n.png", "Popup_1btn_on.png"},
  };
  for (const Three& b : labelButtons) {
    const D::LabelButtonParam& row = *d.getLabelButtonParam(b.tag);
    EXPECT_EQ(row.normalImage, b.normal) << b.tag;
    EXPECT_EQ(row.disabledImage, b.disabled) << b.tag;
    EXPECT_EQ(row.selectedImage, b.selected) << b.tag;
  }

  std::vector<std::pair<int, std::string>> radios = {
      {81, "bt_pointer"},
      {82, "bt_pen"},
      {83, "bt_move"},
      {107, "bt_eraser"},
      {102, "bt_pencolor_black"},
      {103, "bt_pencolor_red"},
      {104, "bt_pencolor_green"},
      {105, "bt_pencolor_blue"},
  };
  const char* const colours[] = {"black", "red", "blue", "green"};
  for (int tag = 89; tag <= 100; ++tag) {
    // Each width has four tags in a row, one per colour: tag 95 falls into the second group, and
    // (95 - 89) % 4 = 2 picks blue, giving bt_pensize_44_blue. The four of a group share one place
    // on the screen, as the position check above shows.
    const int width = tag <= 92 ? 30 : tag <= 96 ? 44 : 60;
    radios.push_back({tag, "bt_pensize_" + std::to_string(width) + "_" + colours[(tag - 89) % 4]});
  }
  for (const auto& [tag, stem] : radios) {
    EXPECT_EQ(d.getRadioButtonParam(tag)->selectedImage, stem + "_h.png") << tag;
    EXPECT_EQ(d.getRadioButtonParam(tag)->normalImage, stem + "_n.png") << tag;
  }
  // The first and last names are also spelled out, so a slip in the arithmetic above cannot hide
  // behind names computed by it.
  EXPECT_EQ(d.getRadioButtonParam(89)->selectedImage, "bt_pensize_30_black_h.png");
  EXPECT_EQ(d.getRadioButtonParam(100)->normalImage, "bt_pensize_60_green_n.png");
}

// Reads the asset list from the source tree, one name per line, skipping empty lines and those
// starting with #. Repeated names merge in the set. If the file cannot be opened the set stays
// empty and the caller's comparison fails, as the tables do name images. A trailing blank would
// make a name a different one.
std::set<std::string> imageList() {
  std::ifstream in(std::string(QZ_SOURCE_DIR) + "/Resources/images.txt");
  std::set<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') names.insert(line);
  }
  return names;
}

TEST(QZUIDesignParamTest, EveryImageNamedIsInTheAssetListAndEveryListedImageIsNamed) {
  const D& d = *QZUIDesignParam::getInstance();
  std::set<std::string> named;
  auto add = [&](const std::string& name) {
    if (!name.empty()) named.insert(name);
  };
  for (int tag = 1; tag <= 201; ++tag) {
    if (const auto* r = d.getButtonParam(tag)) {
      add(r->normalImage), add(r->disabledImage), add(r->selectedImage);
    }
    if (const auto* r = d.getLabelButtonParam(tag)) {
      add(r->normalImage), add(r->disabledImage), add(r->selectedImage);
    }
    if (const auto* r = d.getRadioButtonParam(tag)) add(r->selectedImage), add(r->normalImage);
    if (const auto* r = d.getEditBoxParam(tag)) add(r->frameImage), add(r->reservedImage);
    if (const auto* r = d.getImageParam(tag)) add(r->fileName);
    if (const auto* r = d.getModalDialogParam(tag)) add(r->backgroundImage);
  }
  const D::CheckBoxParam& box = *d.getCheckBoxParam();
  for (const std::string* name :
       {&box.background, &box.backgroundSelected, &box.cross, &box.backgroundDisabled, &box.crossDisabled}) {
    add(*name);
  }
  // Equal sets prove both directions at once: a missing asset appears on the left alone, an unused
  // one on the right alone.
  EXPECT_EQ(named, imageList());
}

TEST(QZUIDesignParamTest, EveryTagARecordNamesIsInTheRightTable) {
  const D& d = *QZUIDesignParam::getInstance();
  // A label is optional, so kNoElement passes as well. The other references below have to lead to
  // a record, since their getters answer null for a tag of another table.
  auto labelOrNone = [&](int tag) { return tag == D::kNoElement || d.getLabelParam(tag) != nullptr; };
  for (int tag = 1; tag <= 201; ++tag) {
    if (const auto* r = d.getModalDialogParam(tag)) {
      EXPECT_TRUE(labelOrNone(r->titleLabelTag)) << tag;
      EXPECT_TRUE(labelOrNone(r->messageLabelTag)) << tag;
    }
    if (const auto* r = d.getModalLayerOneButtonParam(tag)) {
      EXPECT_NE(d.getModalDialogParam(r->dialogTag), nullptr) << tag;
      EXPECT_NE(d.getLabelButtonParam(r->buttonTag), nullptr) << tag;
      EXPECT_NE(d.getMenuParam(r->menuTag), nullptr) << tag;
    }
    if (const auto* r = d.getModalLayerTwoButtonParam(tag)) {
      EXPECT_NE(d.getModalDialogParam(r->dialogTag), nullptr) << tag;
      EXPECT_NE(d.getLabelButtonParam(r->leftButtonTag), nullptr) << tag;
      EXPECT_NE(d.getLabelButtonParam(r->rightButtonTag), nullptr) << tag;
      EXPECT_NE(d.getMenuParam(r->menuTag), nullptr) << tag;
    }
    if (const auto* r = d.getModalLayerIndicatorParam(tag)) {
      EXPECT_NE(d.getImageParam(r->spinnerImageTag), nullptr) << tag;
      EXPECT_NE(d.getImageParam(r->backgroundImageTag), nullptr) << tag;
      EXPECT_TRUE(labelOrNone(r->labelTag)) << tag;
    }
  }
}

TEST(QZUIDesignParamTest, AMissingTagIsLoggedWithTheGetterAndGivesNull) {
  qztest::TempDir dataFolder;
  qztest::useDataFolder(dataFolder.path());
  // The logger is opened after the data folder is set, so that its file is created in the folder
  // searched below.
  QZLogger::getInstance()->open();
  const D& d = *QZUIDesignParam::getInstance();

  // 202 lies behind the last tag, 16 belongs to a label button and not to a menu, and 33 is
  // unassigned, so a tag known to another table counts as a miss too.
  EXPECT_EQ(d.getLabelParam(202), nullptr);
  EXPECT_EQ(d.getMenuParam(16), nullptr);
  EXPECT_EQ(d.getColorFrameParam(33), nullptr);
  const std::string logPath = dataFolder.path() + "/Mardo/KRTClient/log.txt";
  for (const char* line : {"qz_client_ui::QZUIDesignParam::getLabelParam",
                           "[QZUI] ERROR qz_client_ui::QZUIDesignParam::getLabelParam :: tag = 202",
                           "[QZUI] ERROR qz_client_ui::QZUIDesignParam::getMenuParam :: tag = 16",
                           "[QZUI] ERROR qz_client_ui::QZUIDesignParam::getColorFrameParam :: tag = 33"}) {
    // The line may reach the file later than the getter returns, so the file is read again until
    // it turns up or the wait gives up.
    EXPECT_TRUE(qztest::waitUntil([&] { return qztest::readFile(logPath).find(line) != std::string::npos; })) << line;
  }
}

// The entries the wide-screen form changes, as {table, tag}.
const std::set<std::pair<std::string, int>> kWideEntries = {
    {"ColorFrame", 53},
    {"ColorFrame", 54},
    {"ColorFrame", 71},
    {"ColorFrame", 79},
    {"ColorFrame", 125},
    {"ColorFrame", 139},
    {"ListLayer", 76},
    {"ListLayer", 77},
    {"ColorSlideFrame", 58},
    {"ColorSlideFrame", 78},
    {"Menu", 55},
    {"Menu", 59},
    {"Menu", 108},
    {"Menu", 116},
    {"Menu", 122},
    {"Menu", 138},
    {"ModalLayerOneButton", 48},
    {"ModalLayerOneButton", 111},
    {"ModalLayerOneButton", 130},
    {"ModalLayerTwoButton", 118},
    {"ModalLayerIndicator", 45},
    {"ModalLayerIndicator", 126},
    {"RadioButton", 83},
    {"Image", 127},
    {"Image", 128},
    {"Label", 129},
    {"ModalDialog", 112},
    {"ModalDialog", 119},
    {"ModalDialog", 131},
};

// The normal form decides which tags are looked at. A tag the other instance lacks counts as
// changed, because same answers false for a null record.
std::set<std::pair<std::string, int>> changedEntries(const D& normal, const D& shown) {
  std::set<std::pair<std::string, int>> changed;
  for (const Table& t : tables()) {
    for (int tag = 1; tag <= 201; ++tag) {
      if (t.holds(normal, tag) && !t.same(normal, shown, tag)) changed.insert({t.name, tag});
    }
  }
  return changed;
}

struct ScreenCase {
  int width;
  int height;
  bool wide;
};

class QZUIDesignParamScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(QZUIDesignParamScreenTest, TheWideFormChangesExactlyItsEntriesOnceAtCreation) {
  qztest::FakeScreenMetrics screen(GetParam().width, GetParam().height);
  // The fake screen has to be in place before the first getInstance and can be taken out right
  // after, as the form is fixed by then.
  QZUIScreenMetrics::setInstance(&screen);
  const D& shown = *QZUIDesignParam::getInstance();
  QZUIScreenMetrics::setInstance(nullptr);
  const NormalDesignParam normal;

  if (!GetParam().wide) {
    EXPECT_TRUE(changedEntries(normal, shown).empty());
    // Three values outside the tables go with the form; these are the ones for a normal screen.
    // The minimum of 800 x 600 has the ratio 4:3, and 800 x 450 below has 16:9.
    EXPECT_EQ(QZUI_BOARD_NODE_OFFSET_Y, 12.0f);
    EXPECT_EQ(QZUI_MIN_WINDOW_WIDTH, 800);
    EXPECT_EQ(QZUI_MIN_WINDOW_HEIGHT, 600);
    return;
  }
  // Equal sets show that the listed entries changed and no others did. The lines after it check
  // the new numbers, as this comparison just says that something differs.
  EXPECT_EQ(changedEntries(normal, shown), kWideEntries);
  EXPECT_EQ(QZUI_BOARD_NODE_OFFSET_Y, 0.0f);
  EXPECT_EQ(QZUI_MIN_WINDOW_WIDTH, 800);
  EXPECT_EQ(QZUI_MIN_WINDOW_HEIGHT, 450);

  // 2730 fits a 16:9 screen of the design height: 1536 * 16 / 9 = 2730.67, without the fraction.
  // Half of it, 1365, is where the second list now starts.
  for (int tag : {53, 54, 71, 79, 125, 139}) EXPECT_EQ(shown.getColorFrameParam(tag)->size.width, 2730.0f) << tag;
  EXPECT_EQ(shown.getListLayerParam(76)->size.width, 1365.0f);
  EXPECT_EQ(shown.getListLayerParam(77)->position.x, 1365.0f);
  EXPECT_EQ(shown.getListLayerParam(77)->size.width, 1365.0f);
  for (int tag : {58, 78}) {
    // Besides the width the alpha changes, from 0xFF to 0xCC, so the panels let 20 percent of what
    // lies behind show through.
    EXPECT_TRUE(shown.getColorSlideFrameParam(tag)->color == (D::Color{0xFB, 0xFB, 0xFB, 0xCC})) << tag;
    EXPECT_EQ(shown.getColorSlideFrameParam(tag)->size.width, 2730.0f) << tag;
  }
  // Things near the right edge move by the full gain in width, 2730 - 2048 = 682: menu 55 from
  // 1921 to 2603, menu 108 from 1705 to 2387, radio button 83 from 1450 to 2132. Centred things
  // move by half, 341: menus 116, 122 and 138 go from 584 to 925, which is also (2730 - 880) / 2.
  EXPECT_EQ(shown.getMenuParam(55)->position.x, 2603.0f);
  EXPECT_EQ(shown.getMenuParam(59)->size.width, 2730.0f);
  EXPECT_EQ(shown.getMenuParam(108)->position.x, 2387.0f);
  for (int tag : {116, 122, 138}) EXPECT_EQ(shown.getMenuParam(tag)->position.x, 925.0f) << tag;
  for (int tag : {48, 111, 130}) EXPECT_EQ(shown.getModalLayerOneButtonParam(tag)->size.width, 2730.0f) << tag;
  EXPECT_EQ(shown.getModalLayerTwoButtonParam(118)->size.width, 2730.0f);
  for (int tag : {45, 126}) EXPECT_EQ(shown.getModalLayerIndicatorParam(tag)->size.width, 2730.0f) << tag;
  EXPECT_EQ(shown.getRadioButtonParam(83)->position.x, 2132.0f);
  EXPECT_EQ(shown.getImageParam(127)->position.x, 1265.0f);
  EXPECT_EQ(shown.getImageParam(128)->position.x, 1155.0f);
  EXPECT_EQ(shown.getLabelParam(129)->position.x, 1365.0f);
  for (int tag : {112, 119, 131}) EXPECT_EQ(shown.getModalDialogParam(tag)->position.x, 925.0f) << tag;

  // The normal form's starting values of the same entries.
  EXPECT_EQ(normal.getMenuParam(55)->position.x, 1921.0f);
  EXPECT_EQ(normal.getMenuParam(108)->position.x, 1705.0f);
  EXPECT_EQ(normal.getImageParam(128)->position.x, 814.0f);
  EXPECT_EQ(normal.getImageParam(127)->position.x, 924.0f);

  // Created once: a later screen change does not switch the form back.
  qztest::FakeScreenMetrics square(1600, 1200);
  // 1600 x 1200 by itself would lead to the normal form, so an instance rebuilt or adapted now
  // would show the width 2048 again.
  QZUIScreenMetrics::setInstance(&square);
  EXPECT_EQ(QZUIDesignParam::getInstance(), &shown);
  EXPECT_EQ(shown.getColorFrameParam(53)->size.width, 2730.0f);
  QZUIScreenMetrics::setInstance(nullptr);
}

// The limit lies between two neighbouring cases: 1500 / 1065 = 1.408 is still wide, 1500 / 1072 =
// 1.399 no longer. A screen of 0 x 0 has no ratio at all and has to end up with the normal form.
INSTANTIATE_TEST_SUITE_P(Screens, QZUIDesignParamScreenTest,
                         ::testing::Values(ScreenCase{1920, 1080, true}, ScreenCase{1500, 1065, true},
                                           ScreenCase{1920, 1200, true}, ScreenCase{1600, 1200, false},
                                           ScreenCase{1500, 1072, false}, ScreenCase{1280, 1024, false},
                                           ScreenCase{0, 0, false}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           // Test names may hold letters, digits and underscores, hence the x
                           // between the numbers.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
