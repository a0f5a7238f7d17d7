// The rows of the design tables, one block per screen in the order the screen builds its
// widgets. Rectangles: top-left corner from the parent's top-left (y down); labels: centre
// from the parent's bottom-left (y up). Canvas 2048 x 1536 (the board frame is 2730 wide on
// wide screens, see applyWideScreenLayout).
#include "Classes/Common/QZUIDesignParam.h"

namespace qz_client_ui {

namespace {

using D = QZUIDesignParam;

constexpr D::Color kClear{0x00, 0x00, 0x00, 0x00};
constexpr D::Color kListClear{0x00, 0x00, 0x0C, 0x00};
constexpr D::Color kDim{0x00, 0x00, 0x00, 0x9A};
constexpr D::Color kWhite{0xFF, 0xFF, 0xFF, 0xFF};
constexpr D::Color kBlack{0x00, 0x00, 0x00, 0xFF};
constexpr D::Color kScreenGrey{0x4C, 0x4C, 0x4C, 0xFF};
constexpr D::Color kBarGrey{0x35, 0x35, 0x35, 0xFF};
constexpr D::Color kSeparatorGrey{0x6C, 0x6C, 0x6C, 0xFF};
constexpr D::Color kPanelWhite{0xFB, 0xFB, 0xFB, 0xFF};
constexpr D::Color kPanelLine{0xCC, 0xCC, 0xCC, 0xFF};
constexpr D::Color kPlaceholderGrey{0xCC, 0xCC, 0xCC, 0xFF};
constexpr D::Color kRowText{0x4C, 0x4C, 0x4C, 0xFF};
constexpr D::Color kStatusRed{0xFF, 0x8A, 0x80, 0xFF};
constexpr D::Color kDialogBlue{0x15, 0x7E, 0xFB, 0xFF};
constexpr D::Color kConnectDisabledText{0xC7, 0xD2, 0xEE, 0xFF};
constexpr D::Color kFooterWhite{0xFF, 0xFF, 0xFF, 0xB3};

constexpr D::Size kNoBox{0.0f, 0.0f};
// Buttons of the top menu are placed by their aligned menu.
constexpr D::Vec2 kPlacedByMenu{-1.0f, -1.0f};
constexpr D::Size kTopButton{92.0f, 140.0f};
constexpr D::Vec2 kFullFrameOrigin{0.0f, 0.0f};
constexpr D::Size kFullFrame{2048.0f, 1536.0f};

// Every dialog frame and its row of buttons just below it.
constexpr D::Vec2 kDialogPosition{584.0f, 512.0f};
constexpr D::Size kDialogSize{880.0f, 426.0f};
constexpr D::Vec2 kDialogMenuPosition{584.0f, 938.0f};
constexpr D::Size kDialogMenuSize{880.0f, 86.0f};
constexpr D::Vec2 kDialogTitleCentre{440.0f, 305.0f};
constexpr D::Vec2 kDialogMessageCentre{440.0f, 192.0f};
constexpr D::Vec2 kDialogOnlyMessageCentre{440.0f, 213.0f};
constexpr D::Size kDialogTextBox{800.0f, 0.0f};

constexpr char kDialogFrameImage[] = "Popup_bg.png";
constexpr char kCopyrightLine[] = "Copyright (C) Mardo. All rights reserved.";
constexpr char kVersionText[] = "1.3.2";

D::FontParam regular(float size, D::Color color, float maxWidth = 0.0f) { return {"Meiryo UI", size, color, maxWidth}; }
D::FontParam bold(float size, D::Color color, float maxWidth = 0.0f) {
  return {"Meiryo UI-Bold", size, color, maxWidth};
}

// The buttons under a dialog frame: one label, the disabled image is the normal one.
D::LabelButtonParam dialogButton(int textId, const char* normal, const char* selected, const D::FontParam& font,
                                 D::Vec2 position, D::Size size) {
  return {textId, normal, normal, selected, font, font, position, size, 1};
}
// Two-button dialogs: cancel on the left, the action (bold) on the right.
D::LabelButtonParam leftDialogButton(int textId) {
  return dialogButton(textId, "Popup_2btn_L.png", "Popup_2btn_onL.png", regular(32, kDialogBlue), {0, 0}, {441, 86});
}
D::LabelButtonParam rightDialogButton(int textId) {
  return dialogButton(textId, "Popup_2btn_R.png", "Popup_2btn_onR.png", bold(32, kDialogBlue), {439, 0}, {441, 86});
}
D::LabelButtonParam singleDialogButton(int textId) {
  return dialogButton(textId, "Popup_1btn_n.png", "Popup_1btn_on.png", regular(32, kDialogBlue), {0, 0}, {880, 86});
}

// The disabled image is the normal one.
D::ButtonParam imageButton(const char* normal, const char* selected, D::Vec2 position, D::Size size) {
  return {normal, normal, selected, position, size};
}

D::RadioButtonParam radioButton(const std::string& name, D::Vec2 position, D::Size size) {
  return {name + "_h.png", name + "_n.png", position, size};
}

}  // namespace

QZUIDesignParam::QZUIDesignParam() {
  addConnectScreen();
  addInputs();
  addConnectDialogs();
  addSettingsScreen();
  addLicenceScreens();
  addBoardScreen();
  addTopMenu();
  addBottomMenu();
  addBoardDialogs();
}

void QZUIDesignParam::addConnectScreen() {
  colorFrames_[1] = {kScreenGrey, kFullFrameOrigin, kFullFrame};
  labels_[2] = {0, {1024, 1440}, regular(42, kWhite), kNoBox};
  // The network-error panel: a bar hidden above the top edge, shown just below it.
  slideFrames_[24] = {kBarGrey, {0, 60}, {0, -72}, {2048, 72}, 0.5f};
  labels_[25] = {8, {1024, 36}, regular(32, kWhite, 1900), kNoBox};
  labels_[26] = {9, {1024, 36}, regular(32, kWhite, 1900), kNoBox};
  images_[18] = {"icon_caution.png", {40, 12}, {48, 48}};
  // Status lines 1 to 5, one place, at most one shown.
  labels_[19] = {4, {1024, 586}, regular(34, kStatusRed, 1800), kNoBox};
  labels_[20] = {7, {1024, 586}, regular(34, kStatusRed, 1800), kNoBox};
  labels_[21] = {10, {1024, 586}, regular(34, kStatusRed, 1800), kNoBox};
  labels_[22] = {15, {1024, 586}, regular(34, kStatusRed, 1800), kNoBox};
  labels_[23] = {14, {1024, 586}, regular(34, kStatusRed, 1800), kNoBox};
  labels_[3] = {1, {1024, 1330}, regular(36, kWhite, 1800), kNoBox};
  // Where to read the address and the passcode on the board; 14 replaces 13 while the
  // passcode is edited.
  images_[13] = {"img_login_IPaddress.png", {724, 270}, {600, 360}};
  images_[14] = {"img_login_passcode.png", {724, 270}, {600, 360}};
  images_[15] = {"img_login_use.png", {524, 1150}, {1000, 250}};
  // Inputs (addInputs) and the history list lie between the pictures and Connect.
  menus_[17] = {{712, 1010}, {624, 92}};
  labelButtons_[16] = {3,
                       "bt_login_connect.png",
                       "bt_login_connect_disable.png",
                       "bt_login_connect.png",
                       regular(42, kWhite),
                       regular(42, kConnectDisabledText),
                       {0, 0},
                       {624, 92},
                       1};
  menus_[27] = {{1900, 1400}, {128, 128}};
  buttons_[28] = {"bt_info.png", "bt_info.png", "bt_info.png", {0, 0}, {128, 128}};
}

void QZUIDesignParam::addInputs() {
  // Address field: left edge, the field, the clear button at its right end.
  colorFrames_[4] = {kClear, {712, 670}, {624, 88}};
  images_[6] = {"bt_login_ipaddress_1.png", {0, 0}, {17, 88}};
  images_[5] = {"bt_login_ipaddress_2.png", {17, 0}, {523, 88}};
  editBoxes_[7] = {"bt_login_ipaddress_2.png", "bt_delete.png", 255,       255, regular(42, kPlaceholderGrey), 2,
                   regular(42, kBlack),        {17, 0},         {523, 88}, 1};
  menus_[9] = {{540, 0}, {84, 88}};
  buttons_[8] = {
      "bt_login_ipaddress_3_cl.png", "bt_login_ipaddress_3_n.png", "bt_login_ipaddress_3_cl.png", {0, 0}, {84, 88}};
  // Passcode field, centred under the address field.
  colorFrames_[10] = {kClear, {820, 800}, {408, 88}};
  images_[11] = {"bt_passcode_1.png", {0, 0}, {62, 88}};
  editBoxes_[12] = {"bt_passcode_2.png", "bt_delete.png", 10,        10, regular(42, kPlaceholderGrey, 340), 5,
                    regular(42, kBlack), {62, 0},         {346, 88}, 0};
  // History list under the address field; it grows downward by one row per address,
  // between two 20-unit spacers.
  colorFrames_[195] = {kPanelLine, {716, 758}, {608, 48}};
  listViews_[196] = {{4, 4}, {600, 40}};
  colorFrames_[201] = {kWhite, {0, 0}, {600, 20}};
  colorFrames_[197] = {kWhite, {0, 0}, {600, 72}};
  labelsWithText_[198] = {"", {24, 5}, regular(40, kRowText), 0.0f, 0.0f};
  colorFrames_[199] = {kWhite, {530, 0}, {70, 72}};
  labelsWithText_[200] = {"...", {540, 5}, regular(40, kRowText), 0.0f, 0.0f};
}

void QZUIDesignParam::addConnectDialogs() {
  // Client update.
  twoButtonLayers_[29] = {kFullFrameOrigin, kFullFrame, kDim, 30, 36, 35, 34};
  modalDialogs_[30] = {kDialogPosition, kDialogSize, kDialogFrameImage, 31, 32};
  labels_[31] = {16, kDialogTitleCentre, bold(42, kBlack, 800), kNoBox};
  labels_[32] = {17, kDialogMessageCentre, regular(32, kBlack, 750), kNoBox};
  menus_[34] = {kDialogMenuPosition, kDialogMenuSize};
  labelButtons_[36] = leftDialogButton(18);
  labelButtons_[35] = rightDialogButton(19);
  // Version warning.
  twoButtonLayers_[37] = {kFullFrameOrigin, kFullFrame, kDim, 38, 43, 44, 42};
  modalDialogs_[38] = {kDialogPosition, kDialogSize, kDialogFrameImage, 39, 40};
  labels_[39] = {20, kDialogTitleCentre, bold(42, kBlack), kDialogTextBox};
  labels_[40] = {21, kDialogMessageCentre, regular(32, kBlack), kDialogTextBox};
  menus_[42] = {kDialogMenuPosition, kDialogMenuSize};
  labelButtons_[43] = leftDialogButton(23);
  labelButtons_[44] = rightDialogButton(22);
  // Connecting indicator: the spinner turns about its own centre over the box.
  indicators_[45] = {kFullFrameOrigin, kFullFrame, kDim, 46, 47, kNoElement};
  images_[47] = {"img_progress_bg.png", {924, 668}, {200, 200}};
  images_[46] = {"img_progress.png", {1024, 768}, {200, 200}};
  // A file handed over while not connected.
  oneButtonLayers_[48] = {kFullFrameOrigin, kFullFrame, kDim, 49, 50, 51};
  modalDialogs_[49] = {kDialogPosition, kDialogSize, kDialogFrameImage, kNoElement, kNoElement};
  labels_[52] = {35, kDialogOnlyMessageCentre, regular(32, kBlack), kDialogTextBox};
  menus_[51] = {kDialogMenuPosition, kDialogMenuSize};
  labelButtons_[50] = singleDialogButton(13);
}

void QZUIDesignParam::addSettingsScreen() {
  colorFrames_[139] = {kScreenGrey, kFullFrameOrigin, kFullFrame};
  // The settings layer, its top edge at the top of the screen.
  colorFrames_[140] = {kScreenGrey, {0, 0}, {2048, 5000}};
  // Title bars: "Settings" in state 0, the licence title in states 1 and 2.
  colorFrames_[141] = {kBarGrey, {0, 0}, {2048, 132}};
  labels_[189] = {32, {1024, 66}, bold(42, kWhite, 1500), kNoBox};
  labels_[190] = {34, {1024, 66}, bold(42, kWhite, 1500), kNoBox};
  colorFrames_[187] = {kSeparatorGrey, {0, 132}, {2048, 2}};
  labelsWithText_[188] = {kCopyrightLine, {622, 1442}, regular(30, kFooterWhite, 2048), 0.0f, 0.0f};
  listViews_[183] = {{0, 134}, {2048, 1402}};
  // Upload-quality row: caption and check box in a one-row inner list.
  colorFrames_[182] = {kScreenGrey, {0, 0}, {2048, 174}};
  listViews_[193] = {{0, 0}, {2048, 174}};
  labels_[184] = {33, {700, 87}, regular(40, kWhite, 1200), kNoBox};
  checkBoxes_[kCheckBoxTag] = {
      "icon_settingscreen_checkbox_off.png", "", "icon_settingscreen_checkbox_on.png", "", "", {1915, 45}, {84, 84}};
  colorFrames_[186] = {kSeparatorGrey, {0, 0}, {2048, 2}};
  // Version row.
  labels_[145] = {25, {400, 87}, regular(40, kWhite, 700), kNoBox};
  labelsWithText_[147] = {kVersionText, {1928, 70}, regular(34, kWhite, 2048), 0.0f, 0.0f};
  // Licence row (only where the platform offers licence display).
  labels_[149] = {24, {400, 87}, regular(40, kWhite, 700), kNoBox};
  images_[194] = {"icon_settingscreen_arrow_r.png", {1940, 55}, {40, 64}};
  menus_[192] = {{0, 0}, {132, 132}};
  buttons_[191] = {
      "icon_settingscreen_back.png", "icon_settingscreen_back.png", "icon_settingscreen_back.png", {0, 0}, {132, 132}};
}

void QZUIDesignParam::addLicenceScreens() {
  // Licence list rows and the licence text view (inside the settings layer's list).
  colorFrames_[153] = {kScreenGrey, {0, 0}, {2048, 174}};
  copyrightCommons_[kCopyrightCommonTag] = {"Version ",
                                            kScreenGrey,
                                            kSeparatorGrey,
                                            bold(36, kWhite),
                                            regular(36, kWhite),
                                            regular(36, kWhite),
                                            bold(36, kWhite),
                                            1928.0f,
                                            0.0f,
                                            0.0f,
                                            0.0f};
  // The same screens as free-standing layers (title bar, separator, rows, tall layers and
  // the copyright line); no screen of this platform builds them.
  labels_[142] = {0, {1024, 66}, bold(42, kWhite, 1500), kNoBox};
  colorFrames_[143] = {kBarGrey, {0, 0}, {2048, 132}};
  colorFrames_[144] = {kSeparatorGrey, {0, 132}, {2048, 2}};
  colorFrames_[146] = {kScreenGrey, {0, 0}, {2048, 174}};
  colorFrames_[148] = {kScreenGrey, {0, 0}, {2048, 5000}};
  colorFrames_[150] = {kScreenGrey, {0, 0}, {2048, 174}};
  colorFrames_[151] = {kScreenGrey, {0, 0}, {2048, 5000}};
  labels_[152] = {24, {400, 87}, regular(40, kWhite, 700), kNoBox};
  colorFrames_[154] = {kSeparatorGrey, {0, 0}, {2048, 2}};
  labelsWithText_[155] = {kCopyrightLine, {100, 0}, regular(36, kWhite, 2048), 0.0f, 0.0f};
  colorFrames_[181] = {kScreenGrey, {0, 0}, {2048, 5000}};
}

void QZUIDesignParam::addBoardScreen() {
  // The board frame (the board screen's design resolution) and its transparent UI layer.
  colorFrames_[53] = {kClear, kFullFrameOrigin, kFullFrame};
  colorFrames_[54] = {kClear, kFullFrameOrigin, kFullFrame};
}

void QZUIDesignParam::addTopMenu() {
  slideFrames_[58] = {kPanelWhite, {0, 0}, {0, -180}, {2048, 180}, 0.2f};
  // Right half, laid out from the right edge: pages | input | uploads.
  listLayers_[77] = {kListClear, {1024, 40}, {1024, 140}, 1};
  alignedMenus_[72] = {{0, 0}, {0, 140}, 0, 0, 40, 36, 20, 3};
  buttons_[66] = imageButton("bt_pagec_Add2_n.png", "bt_pagec_Add2_on.png", kPlacedByMenu, kTopButton);
  buttons_[65] = imageButton("bt_pagec_Left_n.png", "bt_pagec_Left_on.png", kPlacedByMenu, kTopButton);
  buttons_[64] = imageButton("bt_pagec_Rightt_n.png", "bt_pagec_Rightt_on.png", kPlacedByMenu, kTopButton);
  images_[63] = {"sys_shortbar_top.png", {0, 30}, {4, 80}};
  alignedMenus_[73] = {{0, 0}, {0, 140}, 0, 0, 40, 40, 20, 3};
  buttons_[67] = imageButton("bt_screenswitching.png", "bt_screenswitching_on.png", kPlacedByMenu, kTopButton);
  alignedMenus_[74] = {{0, 0}, {0, 140}, 0, 0, 40, 40, 20, 3};
  buttons_[70] = imageButton("icon_pdf.png", "icon_pdf_on.png", kPlacedByMenu, kTopButton);
  buttons_[69] = imageButton("icon_photo.png", "icon_photo_on.png", kPlacedByMenu, kTopButton);
  buttons_[68] = imageButton("icon_camera.png", "icon_camera_on.png", kPlacedByMenu, kTopButton);
  // Left half, laid out from the left edge: logout.
  listLayers_[76] = {kListClear, {0, 40}, {1024, 140}, 0};
  alignedMenus_[75] = {{0, 0}, {0, 140}, 0, 0, 36, 40, 20, 2};
  buttons_[60] = imageButton("icon_logout.png", "icon_logout_on.png", kPlacedByMenu, kTopButton);
  // The aspect-ratio buttons, which no view offers.
  buttons_[61] = imageButton("bt_wide4_3.png", "bt_wide4_3_on.png", kPlacedByMenu, kTopButton);
  buttons_[62] = imageButton("bt_wide16_9.png", "bt_wide16_9_on.png", kPlacedByMenu, kTopButton);
  colorFrames_[71] = {kPanelLine, {0, 178}, {2048, 2}};
  menus_[59] = {{0, 0}, {2048, 180}};
}

void QZUIDesignParam::addBottomMenu() {
  slideFrames_[78] = {kPanelWhite, {0, 1332}, {0, 1536}, {2048, 204}, 0.2f};
  // Pen pop-up, right of the pen and marker buttons: colours | widths | eraser.
  colorFrames_[84] = {kPanelWhite, {336, 38}, {940, 128}};
  menus_[101] = {{0, 0}, {432, 128}};
  radioButtons_[102] = radioButton("bt_pencolor_black", {0, 0}, {108, 128});
  radioButtons_[103] = radioButton("bt_pencolor_red", {108, 0}, {108, 128});
  radioButtons_[105] = radioButton("bt_pencolor_blue", {216, 0}, {108, 128});
  radioButtons_[104] = radioButton("bt_pencolor_green", {324, 0}, {108, 128});
  images_[85] = {"sys_shortbar_under.png", {444, 24}, {4, 80}};
  menus_[88] = {{456, 0}, {324, 128}};
  const char* const colours[] = {"black", "red", "blue", "green"};
  const int widths[] = {30, 44, 60};
  for (int w = 0; w < 3; ++w) {
    for (int c = 0; c < 4; ++c) {
      const std::string name = "bt_pensize_" + std::to_string(widths[w]) + "_" + colours[c];
      radioButtons_[89 + w * 4 + c] = radioButton(name, {108.0f * w, 0}, {108, 128});
    }
  }
  images_[86] = {"sys_shortbar_under.png", {792, 24}, {4, 80}};
  menus_[106] = {{804, 0}, {108, 128}};
  radioButtons_[107] = radioButton("bt_eraser", {0, 0}, {108, 128});
  images_[87] = {"sys_shortbar_under.png", {924, 24}, {4, 80}};
  // Tools: pen and marker on the left, move on the right before the zoom buttons.
  menus_[80] = {{0, 38}, {2048, 128}};
  radioButtons_[82] = radioButton("bt_pen", {40, 0}, {128, 128});
  radioButtons_[81] = radioButton("bt_pointer", {188, 0}, {128, 128});
  radioButtons_[83] = radioButton("bt_move", {1450, 0}, {128, 128});
  menus_[108] = {{1705, 38}, {216, 128}};
  buttons_[109] = imageButton("bt_zoom_in.png", "bt_zoom_in_on.png", {0, 0}, {108, 128});
  buttons_[110] = imageButton("bt_zoom_out.png", "bt_zoom_out_on.png", {108, 0}, {108, 128});
  colorFrames_[79] = {kPanelLine, {0, 0}, {2048, 2}};
  // The tool menu stays in the bottom-right corner while the panels slide.
  menus_[55] = {{1921, 1366}, {127, 128}};
  buttons_[56] = imageButton("bt_tool_down.png", "bt_tool_down_on.png", {0, 0}, {127, 128});
  buttons_[57] = imageButton("bt_tool_up.png", "bt_tool_up_on.png", {0, 0}, {127, 128});
}

void QZUIDesignParam::addBoardDialogs() {
  // Video delay.
  oneButtonLayers_[111] = {kFullFrameOrigin, kFullFrame, kDim, 112, 117, 116};
  modalDialogs_[112] = {kDialogPosition, kDialogSize, kDialogFrameImage, 113, 114};
  labels_[113] = {11, kDialogTitleCentre, bold(42, kBlack, 800), kNoBox};
  labels_[114] = {12, kDialogMessageCentre, regular(32, kBlack, 750), kNoBox};
  menus_[116] = {kDialogMenuPosition, kDialogMenuSize};
  labelButtons_[117] = singleDialogButton(13);
  // Confirmation of a file handed to the application.
  twoButtonLayers_[118] = {kFullFrameOrigin, kFullFrame, kDim, 119, 120, 121, 122};
  modalDialogs_[119] = {kDialogPosition, kDialogSize, kDialogFrameImage, 123, 124};
  labels_[123] = {38, kDialogTitleCentre, bold(42, kBlack, 800), kNoBox};
  labels_[124] = {39, kDialogMessageCentre, regular(32, kBlack, 750), kNoBox};
  menus_[122] = {kDialogMenuPosition, kDialogMenuSize};
  labelButtons_[120] = leftDialogButton(37);
  labelButtons_[121] = rightDialogButton(36);
  // Cover while the file picker is open.
  colorFrames_[125] = {kDim, kFullFrameOrigin, kFullFrame};
  // Uploading indicator: box, caption at its top, spinner below the caption.
  indicators_[126] = {kFullFrameOrigin, kFullFrame, kDim, 127, 128, 129};
  images_[128] = {"Pop_bg_sending.png", {814, 568}, {420, 400}};
  labels_[129] = {26, {1024, 894}, bold(48, kBlack, 400), kNoBox};
  images_[127] = {"img_progress_2.png", {924, 700}, {200, 200}};
  // Upload result and picker errors: one message label chosen per message.
  oneButtonLayers_[130] = {kFullFrameOrigin, kFullFrame, kDim, 131, 137, 138};
  modalDialogs_[131] = {kDialogPosition, kDialogSize, kDialogFrameImage, kNoElement, kNoElement};
  menus_[138] = {kDialogMenuPosition, kDialogMenuSize};
  labelButtons_[137] = singleDialogButton(13);
  labels_[132] = {30, kDialogOnlyMessageCentre, regular(32, kBlack), kDialogTextBox};
  labels_[133] = {28, kDialogOnlyMessageCentre, regular(32, kBlack), kDialogTextBox};
  labels_[134] = {27, kDialogOnlyMessageCentre, regular(32, kBlack), kDialogTextBox};
  labels_[135] = {31, kDialogOnlyMessageCentre, regular(32, kBlack), kDialogTextBox};
  labels_[136] = {29, kDialogOnlyMessageCentre, regular(32, kBlack), kDialogTextBox};
}

}  // namespace qz_client_ui
