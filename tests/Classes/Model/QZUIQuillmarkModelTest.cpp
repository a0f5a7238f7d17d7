// The session model's requests and queries over the real board-control API and control unit
// (the engine stand-in in place of the engine), with a recording controller.
#include "Classes/Model/QZUIQuillmarkModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Common/QZUIQZControlParam.h"
#include "client/QZCCUKRTControl.h"
#include "client/QZCCUQZControl.h"
#include "client/QZSystemInfo.h"
#include "platform/os/OsOnline.h"
#include "tests/Classes/Model/ModelFixture.h"
#include "tests/client/standin/QZCCMStandIn.h"

using namespace qz_client_ui;
using qz_client::QZCCUKRTControl;

namespace {

// The fixed start of the model's error line, up to the line number that follows in the log.
constexpr char kRefusedLine[] = "[QZUI] ERROR Classes/Model/QZUIQuillmarkModel.cpp:";

// Wraps a JSON body in the headers of a board message. The length is the string's size in bytes,
// so a body of {} gives 2.
std::string envelope(const std::string& json) {
  return "Content-Length: " + std::to_string(json.size()) + "\r\nContent-Type: application/json\r\n\r\n" + json;
}

// The body is inserted as it stands and must already be valid JSON, while the type is put between
// quotes.
std::string boardInfo(const char* type, const std::string& body) {
  return envelope(std::string(R"({"version":"1.2","header":{"command":"info","type":")") + type +
                  R"(","from_id":"board"},"body":)" + body + "}");
}

// Hands a board command to the API as the engine's event thread would.
void receiveFromBoard(const std::string& text) {
  // Points into the text without copying and gives the size explicitly. The text outlives the
  // call.
  const CM_ExtCmdData data{int32_t(text.size()), text.data()};
  const qz_client::QZCCUExtCommandEvent event{0, "QZ_EXT_CMD_NOTIRY_RECV", &data, 0};
  // Called on the test's own thread, so the tests read the new board state right afterwards
  // without running a frame.
  QZCCUKRTControl::getInstance()->processExtCommand(&event);
}

// The board-control API's pen state as "mode/colour/width".
std::string boardPen() {
  // These are the board's numbers and not the UI constants. Pen, red and width 60 read as
  // "0/2/10", which lets the tests see the conversion.
  QZCCUKRTControl* krt = QZCCUKRTControl::getInstance();
  return std::to_string(krt->getMode()) + "/" + std::to_string(krt->getPenColor()) + "/" +
         std::to_string(krt->getPenWidth());
}

// Writes board numbers past the model, to give a test its starting point. Each value is narrowed
// to a byte, so 255 is the largest that arrives unchanged.
void setBoardPen(int mode, int color, int width) {
  QZCCUKRTControl* krt = QZCCUKRTControl::getInstance();
  krt->setMode(uint8_t(mode));
  krt->setPenColor(uint8_t(color));
  krt->setPenWidth(uint8_t(width));
}

// Makes a parameter with one field set and the rest at their defaults. The value's type is deduced
// from the field and from the argument and the two must agree, hence the int and std::string
// conversions at the calls.
template <class Param, class Value>
Param with(Value Param::*field, Value value) {
  Param param;
  param.*field = value;
  return param;
}

class QZUIQuillmarkModelTest : public qztest::ModelFixture {
 protected:
  // The lines logged since the last call.
  std::string lines() { return log_.takeLines(); }
};

// What a request may leave in the log: no error at all, the model's error line, or the plain line
// that names the request code.
enum class Logged { kQuiet, kRefused, kTypeLine };

struct RequestCase {
  const char* name;
  int code;
  // Not owned. It points to a local of the test, or is null for a request sent without a
  // parameter.
  QZUIControlParam* param;
  bool result;
  // The exact view codes in the order they must be sent; empty means that no view update is
  // allowed.
  std::vector<int> views;
  Logged logged;
  const char* penAfter;  // the board's "mode/colour/width" after the request, or null
};

// Runs the request codes one after another on the same model, so rows build on each other and
// their order matters. Each row checks the answer, the view updates, the log and, where given, the
// board's pen state.
TEST_F(QZUIQuillmarkModelTest, EveryRequestCodeAnswersActsAndRefusesAsItsTableRowSays) {
  QZUIControlParamConfig penRed60;
  penRed60.mode = E_QZUI_MODE_PEN;
  penRed60.color = E_QZUI_PEN_COLOR_RED;
  penRed60.width = E_QZUI_PEN_WIDTH_60;
  // None of the three values is in the conversion tables. They are not refused: the board ends up
  // with 4/0/0.
  QZUIControlParamConfig outOfRange;
  outOfRange.mode = 7;
  outOfRange.color = 9;
  outOfRange.width = 5;
  auto eraser = with(&QZUIControlParamMode::mode, int(E_QZUI_MODE_ERASER));
  auto blue = with(&QZUIControlParamPenColor::color, int(E_QZUI_PEN_COLOR_BLUE));
  auto width44 = with(&QZUIControlParamPenWidth::width, int(E_QZUI_PEN_WIDTH_44));
  auto previousPage = with(&QZUIControlParamTopMenu::item, int(E_QZUI_TOP_MENU_PREVIOUS_PAGE));
  auto nextPage = with(&QZUIControlParamTopMenu::item, int(E_QZUI_TOP_MENU_NEXT_PAGE));
  auto addPage = with(&QZUIControlParamTopMenu::item, int(E_QZUI_TOP_MENU_ADD_PAGE));
  auto changeInput = with(&QZUIControlParamTopMenu::item, int(E_QZUI_TOP_MENU_CHANGE_INPUT));
  auto letterBox = with(&QZUIControlParamTopMenu::item, int(E_QZUI_TOP_MENU_ASPECT_RATIO_LETTERBOX));
  auto noItem = with(&QZUIControlParamTopMenu::item, int(E_QZUI_TOP_MENU_NONE));
  // Another class than the plain top-menu parameter. With the upload item it is declined quietly
  // and not refused as a wrong class.
  QZUIControlParamTopMenuWithPosition imageUpload;
  imageUpload.item = E_QZUI_TOP_MENU_IMAGE_UPLOAD;
  auto address = with(&QZUIControlParamIPAddress::ip, std::string("10.0.0.5"));
  auto passcode = with(&QZUIControlParamPasscode::passcode, std::string("pass-1234"));
  auto menusOut = with(&QZUIControlParamMenuChangeType::type, 1);
  auto menusIn = with(&QZUIControlParamMenuChangeType::type, 0);
  auto menusOther = with(&QZUIControlParamMenuChangeType::type, 2);
  QZUIControlParamSetting qualityOn;
  qualityOn.key = QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY;
  qualityOn.value = "ON";
  // A valid value type under a key that this request does not store.
  QZUIControlParamSetting addressSetting;
  addressSetting.key = QZ_CONFIG_KEY_SERVER_ADDRESS;
  addressSetting.value = "10.0.0.9";
  // Starts from the accepted setting, so the value is the one difference.
  QZUIControlParamSetting qualityMaybe = qualityOn;
  qualityMaybe.value = "MAYBE";
  QZUIControlParamFrameActionPinch pinch;
  QZUIControlParamTouch touch;

  using L = Logged;
  const std::vector<int> none;
  const std::vector<int> bottom = {E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU};
  const std::vector<int> viewMode = {E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIEW_MODE};
  // The pen column carries over from row to row: 0/2/10 is replaced by 4/0/0, then the eraser
  // makes it 2/0/0, blue 2/4/0 and width 44 2/4/5. A refused row repeats the value before it,
  // which shows that it changed nothing. A row moved or removed here changes what later rows must
  // expect.
  const RequestCase cases[] = {
      {"0 sets the converted pen state", 0, &penRed60, true, none, L::kQuiet, "0/2/10"},
      {"0 with values outside the tables", 0, &outOfRange, true, none, L::kQuiet, "4/0/0"},
      {"0 with another class", 0, &eraser, false, none, L::kRefused, "4/0/0"},
      {"0 without a parameter", 0, nullptr, false, none, L::kRefused, "4/0/0"},
      {"1 refreshes the top menu, then the bottom menu",
       1,
       nullptr,
       false,
       {E_QZUI_VIEW_PARAM_UPDATE_TYPE_TOP_MENU, E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU},
       L::kQuiet,
       "4/0/0"},
      {"2 sets the mode", 2, &eraser, true, bottom, L::kQuiet, "2/0/0"},
      {"2 with another class still refreshes", 2, &penRed60, false, bottom, L::kRefused, "2/0/0"},
      {"2 without a parameter still refreshes", 2, nullptr, false, bottom, L::kRefused, "2/0/0"},
      {"3 sets the colour", 3, &blue, true, bottom, L::kQuiet, "2/4/0"},
      {"3 with another class", 3, &eraser, false, none, L::kRefused, "2/4/0"},
      {"4 sets the width", 4, &width44, true, bottom, L::kQuiet, "2/4/5"},
      {"4 without a parameter", 4, nullptr, false, none, L::kRefused, "2/4/5"},
      {"5 previous page", 5, &previousPage, true, none, L::kQuiet, nullptr},
      {"5 next page", 5, &nextPage, true, none, L::kQuiet, nullptr},
      {"5 add page", 5, &addPage, true, none, L::kQuiet, nullptr},
      {"5 change input", 5, &changeInput, true, none, L::kQuiet, nullptr},
      {"5 letter box is not the model's", 5, &letterBox, false, none, L::kQuiet, nullptr},
      {"5 no item", 5, &noItem, false, none, L::kQuiet, nullptr},
      {"5 an upload button is not the model's", 5, &imageUpload, false, none, L::kQuiet, nullptr},
      {"5 with another class", 5, &blue, false, none, L::kRefused, nullptr},
      {"6 without a parameter", 6, nullptr, false, none, L::kRefused, nullptr},
      {"6 pinch without a video node", 6, &pinch, false, none, L::kQuiet, nullptr},
      {"7 touch without a stroke node", 7, &touch, false, none, L::kQuiet, nullptr},
      {"7 with another class", 7, &pinch, false, none, L::kRefused, nullptr},
      {"8 stores the address", 8, &address, true, none, L::kQuiet, nullptr},
      {"8 with another class", 8, &passcode, false, none, L::kRefused, nullptr},
      {"9 keeps the passcode", 9, &passcode, true, none, L::kQuiet, nullptr},
      {"9 with another class", 9, &address, false, none, L::kRefused, nullptr},
      {"12 is the controller state's", 12, nullptr, true, none, L::kQuiet, nullptr},
      {"15 is the controller state's", 15, nullptr, true, none, L::kQuiet, nullptr},
      {"21 is the controller state's", 21, nullptr, true, none, L::kQuiet, nullptr},
      {"14 text event", 14, nullptr, false, none, L::kTypeLine, nullptr},
      {"17 back", 17, nullptr, false, none, L::kTypeLine, nullptr},
      {"18 licence", 18, nullptr, false, none, L::kTypeLine, nullptr},
      {"20 none", 20, nullptr, false, none, L::kTypeLine, nullptr},
      {"22 back from the settings", 22, nullptr, false, none, L::kTypeLine, nullptr},
      {"24 history choice", 24, nullptr, false, none, L::kTypeLine, nullptr},
      {"26 past the last code", 26, nullptr, false, none, L::kTypeLine, nullptr},
      {"-1 before the first code", -1, nullptr, false, none, L::kTypeLine, nullptr},
      {"16 slides the menus out", 16, &menusOut, true, viewMode, L::kQuiet, nullptr},
      {"16 out again changes nothing", 16, &menusOut, true, none, L::kQuiet, nullptr},
      {"16 brings them back", 16, &menusIn, true, viewMode, L::kQuiet, nullptr},
      {"16 another type", 16, &menusOther, false, none, L::kQuiet, nullptr},
      {"16 without a parameter", 16, nullptr, false, none, L::kRefused, nullptr},
      {"19 without a parameter", 19, nullptr, false, none, L::kRefused, nullptr},
      {"23 the upload quality", 23, &qualityOn, true, none, L::kQuiet, nullptr},
      {"23 another key", 23, &addressSetting, false, none, L::kRefused, nullptr},
      {"23 another value", 23, &qualityMaybe, false, none, L::kRefused, nullptr},
      {"23 without a parameter", 23, nullptr, false, none, L::kRefused, nullptr},
      {"25 the history", 25, nullptr, true, none, L::kQuiet, nullptr},
  };
  // Discards what was logged before the first request.
  lines();
  for (const RequestCase& c : cases) {
    // Starts each row with an empty recorder, so the view codes belong to that row alone.
    controller_.clear();
    EXPECT_EQ(model_->update(c.code, c.param), c.result) << c.name;
    EXPECT_EQ(controller_.viewCodes, c.views) << c.name;
    // None of these requests may lead to a board event.
    EXPECT_TRUE(controller_.krtEvents.empty()) << c.name;
    if (c.penAfter != nullptr) {
      EXPECT_EQ(boardPen(), c.penAfter) << c.name;
    }
    const std::string logged = lines();
    switch (c.logged) {
      case Logged::kQuiet:
        // Looks for the bare word, so an error from another source fails the row too.
        EXPECT_EQ(logged.find("ERROR"), std::string::npos) << c.name << "\n" << logged;
        break;
      case Logged::kRefused:
        EXPECT_NE(logged.find(kRefusedLine), std::string::npos) << c.name << "\n" << logged;
        break;
      case Logged::kTypeLine:
        // The line break after the number keeps code 1 from matching a line about code 14.
        EXPECT_NE(logged.find("[QZUI] type = " + std::to_string(c.code) + "\n"), std::string::npos) << c.name << "\n"
                                                                                                    << logged;
        break;
    }
  }
  EXPECT_EQ(controller_.viewModes, std::vector<int>{});
  EXPECT_EQ(configValue(QZ_CONFIG_KEY_SERVER_ADDRESS), "10.0.0.5");
  EXPECT_EQ(configValue(QZ_CONFIG_KEY_APP_PASSWORD), "pass-1234");
  EXPECT_EQ(configValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY), "ON");
}

// The request table checks just that a view update was sent; here its content is checked. Type 1
// gives pan-scan and type 0 letter box.
TEST_F(QZUIQuillmarkModelTest, MenuChangesSendTheNewViewMode) {
  auto menusOut = with(&QZUIControlParamMenuChangeType::type, 1);
  auto menusIn = with(&QZUIControlParamMenuChangeType::type, 0);
  EXPECT_TRUE(model_->update(16, &menusOut));
  EXPECT_TRUE(model_->update(16, &menusIn));
  EXPECT_EQ(controller_.viewModes, (std::vector<int>{E_QZUI_VIEW_MODE_PAN_SCAN, E_QZUI_VIEW_MODE_LETTER_BOX}));
}

TEST_F(QZUIQuillmarkModelTest, MenuRefreshesCarryTheBoardsPenStateAndPermissions) {
  // Eraser, colour 3 and width 10 in board numbers. The view below must show them as eraser, green
  // and width 60.
  setBoardPen(qz_client::QZCCU_KRT_MODE_ERASER, 3, 10);
  // Permissions are mixed on purpose: with page addition off and page switching on, two fields
  // mapped the wrong way round would fail.
  receiveFromBoard(boardInfo("operation_condition", R"({"page_addition":false,"page_switching":true,"marker":true,)"
                                                    R"("pen":true,"external_input_switching":false,)"
                                                    R"("file_upload":true})"));
  // Request 1 answers false although both menus are refreshed, so the result says nothing about
  // the view updates.
  EXPECT_FALSE(model_->update(1, nullptr));
  ASSERT_EQ(controller_.topMenus.size(), 1u);
  const QZUIViewParamTopMenu& top = controller_.topMenus[0];
  EXPECT_FALSE(top.page_add);
  EXPECT_TRUE(top.page_sw);
  EXPECT_FALSE(top.input_sw);
  ASSERT_EQ(controller_.bottomMenus.size(), 1u);
  const QZUIViewParamBottomMenu& bottom = controller_.bottomMenus[0];
  // Marker and pen are both allowed, so the bottom-menu model has no reason to change the eraser.
  EXPECT_EQ(bottom.mode, E_QZUI_MODE_ERASER);
  EXPECT_EQ(bottom.color, E_QZUI_PEN_COLOR_GREEN);
  EXPECT_EQ(bottom.width, E_QZUI_PEN_WIDTH_60);
  EXPECT_TRUE(bottom.markerEnabled);
  EXPECT_TRUE(bottom.penEnabled);
}

// The bottom-menu model hands a new tool back through updateQZController.
TEST_F(QZUIQuillmarkModelTest, ABoardThatNoLongerAllowsThePenTurnsTheToolIntoTheMarker) {
  // Pen, red and width 44, set before the board withdraws its permission for the pen.
  setBoardPen(qz_client::QZCCU_KRT_MODE_PEN, 2, 5);
  receiveFromBoard(boardInfo("operation_condition", R"({"page_addition":true,"page_switching":true,"marker":true,)"
                                                    R"("pen":false,"external_input_switching":true,)"
                                                    R"("file_upload":true})"));
  // The refresh is what triggers the change: it passes the pen state and the new permissions to
  // the bottom-menu model, which answers with a new tool.
  EXPECT_FALSE(model_->update(1, nullptr));
  // Just the mode goes from 0 to 1. Red and width 44 stay, unlike on a switch to the pen.
  EXPECT_EQ(boardPen(), "1/2/5");
  ASSERT_EQ(controller_.bottomMenus.size(), 1u);
  // One view update is enough, and it already carries the marker.
  EXPECT_EQ(controller_.bottomMenus[0].mode, E_QZUI_MODE_MARKER);
  EXPECT_FALSE(controller_.bottomMenus[0].penEnabled);
}

// Checks the path by which the bottom-menu model sets the board's pen, including the calls that
// must leave it alone.
TEST_F(QZUIQuillmarkModelTest, OnlyTypeZeroWithTheBottomMenusParameterSetsThePenState) {
  QZUIQZControlParamBottomMenu pen;
  pen.mode = E_QZUI_MODE_MARKER;
  pen.color = E_QZUI_PEN_COLOR_GREEN;
  pen.width = E_QZUI_PEN_WIDTH_44;
  // Shares the base class but not the concrete type, so the model has to tell the two apart at run
  // time.
  class OtherParam : public QZUIQZControlParam {};
  OtherParam other;
  // A known state that differs in each part from the one sent last.
  setBoardPen(0, 1, 2);
  lines();

  // An unknown type is ignored without an error line, even with the right parameter.
  EXPECT_FALSE(model_->updateQZController(1, &pen));
  EXPECT_EQ(boardPen(), "0/1/2");
  EXPECT_EQ(lines().find("ERROR"), std::string::npos);
  EXPECT_FALSE(model_->updateQZController(0, &other));
  // With type 0, a wrong class and a null parameter are both refused, and the pen state stays.
  EXPECT_FALSE(model_->updateQZController(0, nullptr));
  EXPECT_EQ(boardPen(), "0/1/2");
  EXPECT_NE(lines().find(kRefusedLine), std::string::npos);
  // The result is false here as well, although the pen state is set. Success shows on the board:
  // marker, green and 44 become 1/3/5.
  EXPECT_FALSE(model_->updateQZController(0, &pen));
  EXPECT_EQ(boardPen(), "1/3/5");
  // Setting the pen this way sends no view update; the bottom-menu model sends its own.
  EXPECT_TRUE(controller_.viewCodes.empty());
}

TEST_F(QZUIQuillmarkModelTest, ViewUpdatesReachTheReceiverUnchangedAndAreDroppedWithoutOne) {
  QZUIViewParamFileName param;
  EXPECT_TRUE(model_->updateView(19, &param));
  // The model does not check the code or the parameter: an unknown code with a null pointer goes
  // through as well.
  EXPECT_TRUE(model_->updateView(-3, nullptr));
  EXPECT_EQ(controller_.viewCodes, (std::vector<int>{19, -3}));
  // Compares addresses, so a copy handed to the receiver would fail.
  EXPECT_EQ(controller_.params, (std::vector<QZUIViewParam*>{&param, nullptr}));

  QZUIQuillmarkModel::setReceiver(nullptr);
  // Without a receiver the answer is false and the drop is logged under its code.
  EXPECT_FALSE(model_->updateView(19, &param));
  EXPECT_NE(lines().find("[QZUI] view update 19 dropped: no receiver"), std::string::npos);
}

TEST_F(QZUIQuillmarkModelTest, QueryZeroReadsThePenStateBackThroughTheInverseTables) {
  struct Case {
    // What the board holds, followed on the next line by what the query must give back.
    int boardMode, boardColor, boardWidth;
    int mode, color, width;
  };
  // The first four rows cover each known mode, colour and width. The last three hold values
  // without a counterpart, up to the byte limit of 255, and each part must then come back as NONE.
  const Case cases[] = {
      {0, 1, 2, E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_BLACK, E_QZUI_PEN_WIDTH_30},
      {1, 4, 5, E_QZUI_MODE_MARKER, E_QZUI_PEN_COLOR_BLUE, E_QZUI_PEN_WIDTH_44},
      {2, 2, 10, E_QZUI_MODE_ERASER, E_QZUI_PEN_COLOR_RED, E_QZUI_PEN_WIDTH_60},
      {3, 3, 2, E_QZUI_MODE_MOVE, E_QZUI_PEN_COLOR_GREEN, E_QZUI_PEN_WIDTH_30},
      {4, 0, 0, E_QZUI_MODE_NONE, E_QZUI_PEN_COLOR_NONE, E_QZUI_PEN_WIDTH_NONE},
      {9, 5, 3, E_QZUI_MODE_NONE, E_QZUI_PEN_COLOR_NONE, E_QZUI_PEN_WIDTH_NONE},
      {255, 255, 255, E_QZUI_MODE_NONE, E_QZUI_PEN_COLOR_NONE, E_QZUI_PEN_WIDTH_NONE},
  };
  for (const Case& c : cases) {
    setBoardPen(c.boardMode, c.boardColor, c.boardWidth);
    // New for each row, so no value from the row before can pass as an answer.
    QZUIControlParamConfig config;
    EXPECT_TRUE(model_->get(0, &config));
    EXPECT_EQ(config.mode, c.mode) << c.boardMode;
    EXPECT_EQ(config.color, c.color) << c.boardColor;
    EXPECT_EQ(config.width, c.width) << c.boardWidth;
  }
  // Another class is refused without the error line.
  QZUIControlParamMode mode;
  lines();
  // Differs from the queries below, where a wrong class or a null parameter does leave an error
  // line.
  EXPECT_FALSE(model_->get(0, &mode));
  EXPECT_FALSE(model_->get(0, nullptr));
  EXPECT_EQ(lines().find("ERROR"), std::string::npos);
}

TEST_F(QZUIQuillmarkModelTest, QueriesOneAndTwoGiveTheAddressTheOnlineFlagAndTheFreeSpace) {
  config_->setValue(QZ_CONFIG_KEY_SERVER_ADDRESS, "board.example");
  QZUIControlParamIPAddress address;
  EXPECT_TRUE(model_->get(1, &address));
  EXPECT_EQ(address.ip, "board.example");

  QZUIControlParamLoginState login;
  // Preset to the wrong answer, so a query that left the flag alone would fail the comparison.
  login.networkConnected = !qzos::isOnline();
  EXPECT_TRUE(model_->get(2, &login));
  // The expected value is asked from the system and not fixed, so the test passes with and without
  // a network.
  EXPECT_EQ(login.networkConnected, qzos::isOnline());
  EXPECT_GT(login.availableDiskSpace, 0.0f);
  // Other tests write to the same disk meanwhile.
  EXPECT_NEAR(login.availableDiskSpace, qz::QZSystemInfo::getAvailableDiskSize(), 1024.0f);

  // Empties the log, so that the count below covers just the three refused queries.
  lines();
  EXPECT_FALSE(model_->get(1, &login));
  EXPECT_FALSE(model_->get(2, &address));
  EXPECT_FALSE(model_->get(3, nullptr));
  const std::string logged = lines();
  size_t refusals = 0;
  // Each search starts one character after the last hit and so moves on to the next error line.
  for (size_t at = logged.find(kRefusedLine); at != std::string::npos; at = logged.find(kRefusedLine, at + 1)) {
    ++refusals;
  }
  // One line per refusal. Merely finding the text would not show that one of the three was silent.
  EXPECT_EQ(refusals, 3u) << logged;
}

TEST_F(QZUIQuillmarkModelTest, QueryThreeMapsTheBoardsOperationBytesAndTheConnectedInputs) {
  struct Case {
    const char* name;
    const char* conditions;
    // How many connected inputs the board reports. The last flag is 0 for none and 1 from one
    // upwards.
    int inputs;
    // page addition, page switching, input switching, pen, marker, camera, file, document, input
    const char* flags;
  };
  // One upload permission of the board feeds three flags. In the third row it sets camera, file
  // and document, which with pen, marker and two connected inputs gives 000111111.
  const Case cases[] = {
      {"everything refused",
       R"({"page_addition":false,"page_switching":false,"marker":false,"pen":false,)"
       R"("external_input_switching":false,"file_upload":false})",
       0, "000000000"},
      {"pages only",
       R"({"page_addition":true,"page_switching":true,"marker":false,"pen":false,)"
       R"("external_input_switching":false,"file_upload":false})",
       1, "110000001"},
      {"tools and uploads",
       R"({"page_addition":false,"page_switching":false,"marker":true,"pen":true,)"
       R"("external_input_switching":false,"file_upload":true})",
       2, "000111111"},
      {"input switching and the marker",
       R"({"page_addition":false,"page_switching":false,"marker":true,"pen":false,)"
       R"("external_input_switching":true,"file_upload":false})",
       0, "001010000"},
  };
  // The rows share one board state, so each sends both messages in full and replaces what the row
  // before left.
  for (const Case& c : cases) {
    receiveFromBoard(boardInfo("operation_condition", c.conditions));
    std::string inputs = "[";
    // Adds a comma before each name but the first. Two inputs give "in0","in1" and none gives an
    // empty list.
    for (int i = 0; i < c.inputs; ++i) inputs += (i > 0 ? ",\"in" : "\"in") + std::to_string(i) + "\"";
    // Sent for an empty list too: the last row must clear the inputs that the third one reported.
    receiveFromBoard(boardInfo("display_input", R"({"connected_inputs":)" + inputs + "]}"));
    QZUIControlParamOperationState state;
    EXPECT_TRUE(model_->get(3, &state));
    std::string flags;
    // The order must match the digits of the expected string.
    for (bool flag : {state.pageAdditionAllowed, state.pageSwitchingAllowed, state.inputSwitchingAllowed,
                      state.penAllowed, state.markerAllowed, state.cameraUploadAllowed, state.fileUploadAllowed,
                      state.documentUploadAllowed, state.connectedInputExists}) {
      flags += flag ? '1' : '0';
    }
    EXPECT_EQ(flags, c.flags) << c.name;
  }
}

TEST_F(QZUIQuillmarkModelTest, QueriesFiveAndAboveAreNotTheModels) {
  QZUIControlParamUIFrameState frame;
  lines();
  // The parameter is valid but the codes are not handled here, so the answer is false without an
  // error line.
  for (int code : {5, 7, 8, -1}) EXPECT_FALSE(model_->get(code, &frame)) << code;
  EXPECT_EQ(lines().find("ERROR"), std::string::npos);
}

TEST_F(QZUIQuillmarkModelTest, TheIPHistoryPutsTheCurrentAddressFirstAndIsFlushed) {
  struct Case {
    const char* name;
    const char* current;
    // The five history entries before the request.
    std::vector<std::string> stored;
    std::vector<std::string> written;
  };
  // The current address goes to the front, its old entry and empty ones are dropped, and the rest
  // keep their order up to five. In the first row B leads, then A, C and the second A follow: a
  // repeated address other than the current one is kept. In the third row E falls off the end.
  const Case cases[] = {
      {"a hand-edited history", "B", {"A", "B", "", "C", "A"}, {"B", "A", "C", "A", ""}},
      {"no history yet", "A", {"", "", "", "", ""}, {"A", "", "", "", ""}},
      {"a full history drops its oldest", "F", {"A", "B", "C", "D", "E"}, {"F", "A", "B", "C", "D"}},
      {"the same address again", "C", {"A", "B", "C", "D", "E"}, {"C", "A", "B", "D", "E"}},
      {"case counts", "a", {"A", "", "", "", ""}, {"a", "A", "", "", ""}},
  };
  // The test relies on the five history keys having consecutive numbers and reaches them by adding
  // 0 to 4.
  const int firstKey = QZ_CONFIG_KEY_IP_HISTORY_1;
  for (const Case& c : cases) {
    config_->setValue(QZ_CONFIG_KEY_SERVER_ADDRESS, c.current);
    // All five entries are written, so nothing from the row before is left over.
    for (int i = 0; i < 5; ++i) config_->setValue(firstKey + i, c.stored[i].c_str());
    EXPECT_TRUE(model_->update(25, nullptr)) << c.name;
    std::vector<std::string> written;
    for (int i = 0; i < 5; ++i) written.push_back(configValue(firstKey + i));
    EXPECT_EQ(written, c.written) << c.name;
    // The file is read right after the request, so the request itself must have written the
    // history.
    const std::string ini = iniText();
    for (int i = 0; i < 5; ++i) {
      // Names in the file count from 1 while the index counts from 0. The line break makes sure
      // the whole value is compared, not just its beginning.
      const std::string line = "QZ_IP_HISTORY_" + std::to_string(i + 1) + "=" + c.written[i] + "\n";
      EXPECT_NE(ini.find(line), std::string::npos) << c.name << ": " << line;
    }
  }
}

TEST_F(QZUIQuillmarkModelTest, OnlyAHostNameOrIPv4LiteralIsStoredAsTheAddress) {
  struct Case {
    const char* name;
    // A string object and not a plain pointer, because one row has a zero byte in the middle.
    std::string address;
    std::string stored;  // empty: refused
  };
  // Blanks and tabs around the address are cut off before it is stored, but a line break at the
  // end is refused. The length limit lies between 255 and 256 characters. Colon, slash, at sign,
  // equals sign, brackets, control bytes and non-ASCII text are each refused.
  const Case cases[] = {
      {"an IPv4 literal", "192.168.10.20", "192.168.10.20"},
      {"a host name with blanks around", " \tboard-7.example.local \t", "board-7.example.local"},
      {"255 characters", std::string(255, 'a'), std::string(255, 'a')},
      {"256 characters", std::string(256, 'a'), ""},
      {"empty", "", ""},
      {"only blanks", "  \t ", ""},
      {"a port", "10.0.0.1:80", ""},
      {"a URL", "http://10.0.0.1", ""},
      {"a user", "user@10.0.0.1", ""},
      {"a path", "10.0.0.1/api", ""},
      {"a blank inside", "10.0.0 .1", ""},
      {"an equals sign", "QZ_APP_PASSWORD=x", ""},
      {"a header injection", "10.0.0.1\r\nQZ_APP_PASSWORD=x", ""},
      {"a trailing line break", "10.0.0.1\n", ""},
      {"a control byte",
       "\x01"
       "10.0.0.1",
       ""},
      {"a NUL inside", std::string("10.0.0.1\0evil", 13), ""},
      {"non-ASCII", "ボード.example", ""},
      {"an IPv6 literal", "[::1]", ""},
  };
  auto first = with(&QZUIControlParamIPAddress::ip, std::string("10.1.1.1"));
  // Stores a known address first, so refused rows have something to leave unchanged.
  ASSERT_TRUE(model_->update(8, &first));
  std::string current = "10.1.1.1";
  for (const Case& c : cases) {
    const std::string iniBefore = iniText();
    // Confirms in the file that the row before had the expected outcome. For an accepted address
    // this is where its writing is checked.
    ASSERT_NE(iniBefore.find("QZ_SERVER_ADDRESS=" + current + "\n"), std::string::npos) << c.name;
    lines();
    auto param = with(&QZUIControlParamIPAddress::ip, c.address);
    // An empty expectation marks a refusal, which works because an empty address cannot be stored.
    const bool accepted = !c.stored.empty();
    EXPECT_EQ(model_->update(8, &param), accepted) << c.name;
    const std::string logged = lines();
    if (accepted) {
      // From here on the trimmed form is what later rows must find, as in the case of the host
      // name with blanks around it.
      current = c.stored;
      EXPECT_EQ(logged.find("ERROR"), std::string::npos) << c.name;
    } else {
      // The whole file is compared, so an additional line would be noticed as well as a changed
      // address.
      EXPECT_EQ(iniText(), iniBefore) << c.name;
      EXPECT_NE(logged.find(kRefusedLine), std::string::npos) << c.name;
    }
    // The value in memory has to agree with the outcome too, not just the file.
    EXPECT_EQ(configValue(QZ_CONFIG_KEY_SERVER_ADDRESS), current) << c.name;
  }
}

TEST_F(QZUIQuillmarkModelTest, APasscodeWithAControlByteIsRefusedAndNoneIsWrittenToTheFile) {
  struct Case {
    const char* name;
    // Holds its length itself: the last row has nine bytes including the zero in the middle.
    std::string passcode;
    bool accepted;
  };
  // Wider than the rule for addresses: an empty passcode, blanks, symbols and non-ASCII text are
  // accepted. Control bytes are refused, including tab and DEL.
  const Case cases[] = {
      {"plain", "pass-1234", true},
      {"empty", "", true},
      {"blanks and symbols", "a b:c@d/e=f", true},
      {"non-ASCII", "パスコード", true},
      {"a header injection", "x\r\nX-Injected: 1", false},
      {"a tab", "pass\tword", false},
      {"DEL", "pass\x7f", false},
      {"a NUL inside", std::string("pass\0word", 9), false},
  };
  auto address = with(&QZUIControlParamIPAddress::ip, std::string("10.1.1.1"));
  // An accepted address is written to the file at once, which gives a file to compare against at
  // the end.
  ASSERT_TRUE(model_->update(8, &address));
  const std::string iniBefore = iniText();
  // Starts from the configured value and follows the accepted rows.
  std::string current = configValue(QZ_CONFIG_KEY_APP_PASSWORD);
  for (const Case& c : cases) {
    lines();
    auto param = with(&QZUIControlParamPasscode::passcode, c.passcode);
    EXPECT_EQ(model_->update(9, &param), c.accepted) << c.name;
    if (c.accepted) current = c.passcode;
    // A refused passcode leaves the last accepted one in force.
    EXPECT_EQ(configValue(QZ_CONFIG_KEY_APP_PASSWORD), current) << c.name;
    const std::string logged = lines();
    EXPECT_EQ(logged.find(kRefusedLine) != std::string::npos, !c.accepted) << c.name;
    // An empty text is found in any string, so the search below makes no sense for that row.
    if (!c.passcode.empty()) {
      // The passcode must not be logged, neither when it is stored nor in the error line of a
      // refusal.
      EXPECT_EQ(logged.find(c.passcode), std::string::npos) << c.name;
    }
  }
  // Compared once after all rows: accepted passcodes stay in memory and do not reach the file.
  EXPECT_EQ(iniText(), iniBefore);
}

TEST_F(QZUIQuillmarkModelTest, OnlyTheUploadQualitySwitchIsStoredThroughTheSettingRequest) {
  auto address = with(&QZUIControlParamIPAddress::ip, std::string("10.1.1.1"));
  // An address on record, so the rows that try to change it by way of the setting request can be
  // checked.
  ASSERT_TRUE(model_->update(8, &address));
  struct Case {
    int key;
    const char* value;
    bool accepted;
  };
  // Both the key and the value must match exactly. Lower-case "on" is refused, as is an ON
  // followed by more text, and ON does not help under another key or under a number outside the
  // range.
  const Case cases[] = {
      {QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, "ON", true},
      {QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, "OFF", true},
      {QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, "on", false},
      {QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, "ON\nQZ_SERVER_ADDRESS=evil", false},
      {QZ_CONFIG_KEY_SERVER_ADDRESS, "evil:80", false},
      {QZ_CONFIG_KEY_IP_HISTORY_1, "ON", false},
      {-1, "ON", false},
      {99, "ON", false},
  };
  for (const Case& c : cases) {
    const std::string iniBefore = iniText();
    // Read before each row, because the accepted rows change it from ON to OFF.
    const std::string qualityBefore = configValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY);
    QZUIControlParamSetting setting;
    setting.key = c.key;
    setting.value = c.value;
    EXPECT_EQ(model_->update(23, &setting), c.accepted) << c.key << " " << c.value;
    if (c.accepted) {
      EXPECT_EQ(configValue(c.key), c.value);
      // An accepted value is in the file as soon as the request returns. The line break rules out
      // a longer value.
      EXPECT_NE(iniText().find(std::string("QZ_SETTING_UPLOAD_QUALITY=") + c.value + "\n"), std::string::npos);
    } else {
      EXPECT_EQ(iniText(), iniBefore) << c.key << " " << c.value;
      // A refused row must not touch the switch either, whichever key it named.
      EXPECT_EQ(configValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY), qualityBefore);
    }
  }
  EXPECT_EQ(configValue(QZ_CONFIG_KEY_SERVER_ADDRESS), "10.1.1.1");
}

// Start, board commands and logout through the control unit to the engine stand-in.
TEST_F(QZUIQuillmarkModelTest, StartPageRequestsAndLogoutReachTheEngineAndTheEventsComeBack) {
  // The engine's answers are set up before the start, since the control unit picks them up on its
  // own: connected with 200, then the cast started.
  qzstandin::setOnConnect({qzstandin::notification(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200),
                           qzstandin::notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-A")});
  EXPECT_FALSE(model_->isConnectedQZServer());
  EXPECT_TRUE(model_->update(10, nullptr));
  // The connection is reported through the queue to the main thread, so frames have to run until
  // the event is there.
  ASSERT_TRUE(runFramesUntil([&] { return !controller_.krtEvents.empty(); }));
  // The two engine notifications lead to a single board event.
  EXPECT_EQ(controller_.krtEvents, std::vector<int>{E_QZUI_KRT_EVENT_CONNECT_OK});
  EXPECT_TRUE(model_->isConnectedQZServer());
  model_->setNetworkLimitTime(10);

  // Four page and input requests, sent in the order in which the engine's commands are compared
  // below.
  for (int item : {E_QZUI_TOP_MENU_PREVIOUS_PAGE, E_QZUI_TOP_MENU_NEXT_PAGE, E_QZUI_TOP_MENU_ADD_PAGE,
                   E_QZUI_TOP_MENU_CHANGE_INPUT}) {
    auto param = with(&QZUIControlParamTopMenu::item, item);
    EXPECT_TRUE(model_->update(5, &param));
  }
  // Sending happens outside the main loop, so this waits without running frames.
  ASSERT_TRUE(qztest::waitUntil([] { return qzstandin::sentCommands().size() >= 4; }));
  const std::vector<std::string> sent = qzstandin::sentCommands();
  // Exactly four: the wait above would also end with more.
  ASSERT_EQ(sent.size(), 4u);
  const char* const expected[] = {R"("command":"page","type":"prev")", R"("command":"page","type":"next")",
                                  R"("command":"page","type":"add")", R"("command":"switch_display_input")"};
  // The position counts, so a command that overtook another would fail. Just the command and type
  // are compared, not the whole message.
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_NE(sent[i].find(expected[i]), std::string::npos) << sent[i];

  EXPECT_TRUE(model_->update(13, nullptr));
  // The logout returns before the session has ended. The engine's side and the model's flag are
  // therefore waited for one after the other.
  ASSERT_TRUE(qztest::waitUntil([] { return !qzstandin::connected(); }));
  EXPECT_TRUE(qztest::waitUntil([&] { return !model_->isConnectedQZServer(); }));
  const std::string logged = lines();
  // The log shows that request 10 went through the control unit's start and request 13 through its
  // stop.
  EXPECT_NE(logged.find("[Internal] Call CCU::start()"), std::string::npos);
  EXPECT_NE(logged.find("[Internal] Call CCU::stop()"), std::string::npos);
  EXPECT_NE(logged.find("[Internal] Notify from CCU : QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS"), std::string::npos);
}

TEST_F(QZUIQuillmarkModelTest, StopQueuesTheControlUnitsStop) {
  qzstandin::setOnConnect({qzstandin::notification(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200),
                           qzstandin::notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-A")});
  EXPECT_TRUE(model_->update(10, nullptr));
  // Waits without frames: the connected flag does not depend on the queue to the main thread.
  ASSERT_TRUE(qztest::waitUntil([&] { return model_->isConnectedQZServer(); }));
  // The request answers true as soon as the stop is queued, so the disconnect has to be waited
  // for.
  EXPECT_TRUE(model_->update(11, nullptr));
  EXPECT_TRUE(qztest::waitUntil([] { return !qzstandin::connected(); }));
  const std::vector<std::string> calls = qzstandin::calls();
  // The engine must have been asked to disconnect; a connection that ended in another way would
  // not leave this call.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "disconnect"), calls.end());
}

}  // namespace
