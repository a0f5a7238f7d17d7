// The board screen's file sending: the upload buttons open the picker behind its cover, the
// picker's results start an upload or end in a dialog, upload outcomes become dialogs, a file
// handed to the application waits for the user's confirmation, and leaving the screen closes
// the picker. Over a recording controller and a recording picker on a headless board frame;
// picker results come through the real picker's queue and posted calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Common/QZUICommon.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUILocalizer.h"
#include "Classes/Common/QZUIViewParam.h"
#include "Classes/OSSpecific/QZUIFilePickerCommon.h"
#include "Classes/OSSpecific/QZUIFilePickerEnumeration.h"
#include "Classes/OSSpecific/QZUIGestureRecognizerCommon.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUIModalDialog.h"
#include "Classes/View/QZUIModalLayer.h"
#include "Classes/View/QZUIModalLayerFileCommunication.h"
#include "Classes/View/QZUIModalLayerOneButton.h"
#include "Classes/View/QZUIModalLayerTwoButton.h"
#include "Classes/View/QZUIQuillmarkScene.h"
#include "Classes/View/QZUIQuillmarkUILayer.h"
#include "tests/Classes/View/BoardSceneFixture.h"
#include "tests/client/LogCapture.h"

namespace qz_client_ui {
namespace {

using Words = std::vector<std::string>;
using Files = std::vector<QZUIFilePickerFile>;

// SetUp calls this before it builds a board, so the static capture already exists when the screen
// first logs. Tests that look for an error line call takeLines and drop the result first, so that
// older lines cannot satisfy the search.
qztest::LogCapture& logCapture() {
  static qztest::LogCapture capture;
  return capture;
}

// The match ends at the colon, so whatever follows it in a log line may change freely. Moving the
// source file to another folder would break it.
constexpr const char* kLayerError = "[QZUI] ERROR Classes/View/QZUIQuillmarkUILayer.cpp:";
constexpr const char* kSceneError = "[QZUI] ERROR Classes/View/QZUIQuillmarkScene.cpp:";

// Stands in for the desktop's dialogs and records what the board screen asks of them.
class RecordingPicker : public QZUIFilePicker {
 public:
  void init() override {}
  void openCamera() override { calls.push_back("camera"); }
  // A call is kept as text: openImage(10, 1500, 1380) becomes "image 10 at 1500,1380", which lets
  // a test compare arguments and call order in one vector.
  void openImage(int maximumCount, float x, float y) override {
    calls.push_back("image " + std::to_string(maximumCount) + " at " + place(x, y));
  }
  void openDocument(float x, float y) override { calls.push_back("document at " + place(x, y)); }
  // Records the call and reports no result, so a cover that waits for the picker stays until the
  // test itself calls report.
  void close() override { calls.push_back("close"); }

  std::vector<std::string> calls;

 private:
  // The casts cut the fraction off, so 1500.7 is written as "1500" and expected strings need no
  // decimals.
  static std::string place(float x, float y) {
    return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
  }
};

// Keeps the order of the paths, which the upload tests rely on, and gives each file the upright
// orientation.
Files named(const Words& paths) {
  Files files;
  for (const std::string& path : paths) files.push_back({path, ORIENTATION_UP});
  return files;
}

// pictures(2) gives /home/u/p0.jpg and /home/u/p1.jpg. The extension is an accepted one, so in the
// eleven-picture case the count alone decides the result.
Files pictures(int count) {
  Words paths;
  for (int i = 0; i < count; ++i) paths.push_back("/home/u/p" + std::to_string(i) + ".jpg");
  return named(paths);
}

// The localized text of label `tag` with its "%s" replaced, as the dialog must show it.
std::string labelText(int tag) {
  // The text comes back as the localizer gives it. Callers pass the texts that have a placeholder
  // through formatInt or formatString; those of 132 and 134 are compared as they are.
  return QZUILocalizer::getLocalizedStringById(QZUIDesignParam::getInstance()->getLabelParam(tag)->textId);
}

// Each test runs with the process-wide picker swapped for a recording one. The real picker is
// parked in platformPicker_ and must be put back, since the singleton outlives the test.
class QZUIQuillmarkFileSendingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the board and the expected texts ask for strings, so that the language does not
    // depend on the machine.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    logCapture();
    auto recording = std::make_unique<RecordingPicker>();
    // The raw pointer is taken before the move, because `recording` is empty afterwards. The
    // singleton owns the recorder from then on and picker_ only borrows it.
    picker_ = recording.get();
    platformPicker_ = QZUIFilePickerCommon::getInstance()->replaceFilePicker(std::move(recording));
    newBoard();
  }
  void TearDown() override {
    // The board goes first, while the recorder is still installed, so anything its layer asks of
    // the picker on the way out reaches the recorder. Putting the real picker back then gives the
    // recorder up, and picker_ must not be used after that.
    board_.reset();
    QZUIFilePickerCommon::getInstance()->replaceFilePicker(std::move(platformPicker_));
  }

  void newBoard() {
    // Without this reset, make_unique would build the new board while the old one still lived, and
    // both layers would compete for the picker's one result listener.
    board_.reset();
    board_ = std::make_unique<qztest::BoardScene>(&controller_);
    // An ASSERT in a helper leaves only the helper. The calling test goes on, with the two clears
    // below skipped.
    ASSERT_TRUE(board_->built());
    // Building the board may already send requests; clearing them lets a test compare exactly what
    // it causes itself.
    controller_.requests.clear();
    picker_->calls.clear();
  }
  QZUIQuillmarkUILayer* ui() const { return board_->ui(); }
  QZUIQuillmarkScene* root() const { return board_->root; }

  // Request 5 for an upload button, as the top menu sends it.
  bool pressUpload(int item, bool withPosition = true) {
    // Both parameters are filled in but one is sent: the plain class has no position, which is how
    // a test provokes the refusal.
    QZUIControlParamTopMenuWithPosition placed;
    QZUIControlParamTopMenu plain;
    placed.item = plain.item = item;
    placed.position = cocos2d::Vec2(1500, 1380);
    // The cast gives the two branches of the conditional a common type, the base pointer. The
    // answer returned is the layer's own.
    return ui()->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOP_MENU,
                            withPosition ? static_cast<QZUIControlParam*>(&placed) : &plain);
  }
  // What the picker reports, through its queue and the posted call.
  void report(bool image, int result, const Files& files) {
    // The notify call does not reach the layer at once. The step that follows runs the posted
    // call, so a check made before it would still see the old state.
    QZUIFilePickerCommon* picker = QZUIFilePickerCommon::getInstance();
    image ? picker->notifyImage(result, files) : picker->notifyDocument(result, files);
    board_->step(0.1f);
  }
  int childrenTagged(cocos2d::Node* parent, int tag) const {
    int count = 0;
    // Each match adds 1, as the comparison is a bool. Direct children alone are counted, so the
    // parent passed in must be the node that holds the dialog itself.
    for (cocos2d::Node* child : parent->getChildren()) count += child->getTag() == tag;
    return count;
  }
  // The result dialog's label as "<tag>: <text>", or "none".
  std::string resultDialog() const {
    // While a dialog exists, the count of children tagged 130 must be exactly 1. That catches a
    // second dialog stacked behind the one the getter returns.
    QZUIModalLayerOneButton* dialog = ui()->getResultDialog();
    if (dialog == nullptr) return "none";
    EXPECT_EQ(childrenTagged(ui(), 130), 1);
    QZUILabel* label = dialog->getDialog()->getFirstLabel();
    return std::to_string(label->getTag()) + ": " + label->getString();
  }
  Words uploads() const {
    Words sent;
    for (const std::string& request : controller_.requests) {
      // rfind with position 0 tests for a prefix. The blank after 19 belongs to it, so a request
      // such as "190 ..." would not be taken for an upload.
      if (request.rfind("19 ", 0) == 0) sent.push_back(request);
    }
    return sent;
  }
  // Goes the whole way from the button to the started upload. With acceptable pictures it leaves
  // the indicator shown, which is the state the outcome tests start from.
  void upload(const Files& files) {
    pressUpload(E_QZUI_TOP_MENU_IMAGE_UPLOAD);
    report(true, RESULT_OK, files);
  }
  // Takes a parameter of any class, so that a test can also send one that does not fit the update
  // type.
  void fileResult(QZUIViewParam* param) {
    board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_FILE_COMMUNICATION_RESULT, param);
  }
  void fileResult(int result) {
    QZUIViewParamFileCommunicationResult outcome;
    outcome.result = result;
    // The pointer selects the other overload, so this is no recursion.
    fileResult(&outcome);
  }
  // The parameter dies when this returns, yet tests read the name and confirm the dialog later, so
  // the scene has to keep its own copy.
  void openFile(const std::string& name) {
    QZUIViewParamFileName file;
    file.fileName = name;
    board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE, &file);
  }

  // Declared before board_ and therefore destroyed after it: the board holds a pointer to this
  // controller.
  qztest::BoardController controller_;
  std::unique_ptr<qztest::BoardScene> board_;
  RecordingPicker* picker_ = nullptr;
  std::unique_ptr<QZUIFilePicker> platformPicker_;
};

// One pick and the state it must leave. An empty `sent` demands two things: no upload request, and
// no uploading indicator.
struct PickCase {
  const char* name;
  bool image;
  int result;
  Files files;
  std::string dialog;  // "none", or "<label tag>: <text>"
  Words sent;
};

// The limits are 10 pictures and 1 document, and the dialog names the limit, not the number
// picked: eleven pictures give the text with 10. One unsupported file refuses the whole pick, so
// /a.jpg is not sent alongside /b.gif. Extensions match in either case, as /a.JPG shows, and the
// files go out in the order picked.
TEST_F(QZUIQuillmarkFileSendingTest, PickerResultsStartTheUploadOrEndInTheirDialogAndAlwaysTakeTheCoverAway) {
  const std::string tooMany = labelText(133);
  const PickCase cases[] = {
      {"eleven pictures", true, RESULT_OK, pictures(11), "133: " + QZUICommon::formatInt(tooMany, 10), {}},
      {"two documents", false, RESULT_OK, named({"/a.pdf", "/b.pdf"}), "133: " + QZUICommon::formatInt(tooMany, 1), {}},
      {"an unsupported picture",
       true,
       RESULT_OK,
       named({"/a.jpg", "/b.gif"}),
       "136: " + QZUICommon::formatString(labelText(136), "JPG/PNG"),
       {}},
      {"an unsupported document",
       false,
       RESULT_OK,
       named({"/a.png"}),
       "136: " + QZUICommon::formatString(labelText(136), "PDF"),
       {}},
      {"a failed dialog", true, RESULT_FAIL, {}, "134: " + labelText(134), {}},
      {"cancelled", false, RESULT_CANCEL, {}, "none", {}},
      {"another outcome", true, RESULT_NONE, {}, "none", {}},
      {"pictures", true, RESULT_OK, named({"/z.png", "/a.JPG"}), "none", {"19 kind 0 /z.png,/a.JPG"}},
      {"a document", false, RESULT_OK, named({"/doc.pdf"}), "none", {"19 kind 0 /doc.pdf"}},
  };
  // The expected texts are built with the same formatter the screen uses, so a placeholder left in
  // place could match on both sides. These two checks look at the expected text itself.
  EXPECT_NE(cases[0].dialog.find("10"), std::string::npos);
  EXPECT_EQ(cases[0].dialog.find("%s"), std::string::npos);
  for (const PickCase& c : cases) {
    // A result dialog left by one case would keep the next one from showing, so each case gets its
    // own board.
    newBoard();
    ASSERT_TRUE(pressUpload(c.image ? E_QZUI_TOP_MENU_IMAGE_UPLOAD : E_QZUI_TOP_MENU_DOCUMENT_UPLOAD)) << c.name;
    ASSERT_NE(ui()->getPickerCover(), nullptr) << c.name;
    report(c.image, c.result, c.files);
    // Getter and child list are checked separately, because a cleared pointer could still leave
    // the node on the screen, swallowing taps.
    EXPECT_EQ(ui()->getPickerCover(), nullptr) << c.name;
    EXPECT_EQ(childrenTagged(ui(), 125), 0) << c.name;
    EXPECT_EQ(resultDialog(), c.dialog) << c.name;
    EXPECT_EQ(uploads(), c.sent) << c.name;
    EXPECT_EQ(ui()->getUploadingIndicator() != nullptr, !c.sent.empty()) << c.name;
  }
}

TEST_F(QZUIQuillmarkFileSendingTest, TheUploadButtonsOpenThePickerBehindOneCover) {
  // The picture button of the top panel, tapped: the picker opens at the button.
  ASSERT_TRUE(board_->tap(69));
  ASSERT_EQ(picker_->calls.size(), 1u);
  // The button's place comes from the layout, so the prefix alone is fixed here. The requests
  // below carry their own position and are compared in full.
  EXPECT_EQ(picker_->calls[0].rfind("image 10 at ", 0), 0u) << picker_->calls[0];
  ASSERT_NE(ui()->getPickerCover(), nullptr);
  // The cover swallows the next tap; the request itself, sent again, reuses the cover.
  EXPECT_TRUE(pressUpload(E_QZUI_TOP_MENU_IMAGE_UPLOAD));
  EXPECT_TRUE(pressUpload(E_QZUI_TOP_MENU_DOCUMENT_UPLOAD));
  // The camera is accepted without a position, unlike the picture and document pickers, because
  // openCamera takes none.
  EXPECT_TRUE(pressUpload(E_QZUI_TOP_MENU_CAMERA_UPLOAD, false));
  // Four openings, the tap and three requests, must still share a single cover; a second one would
  // stay behind when the result removes the first.
  EXPECT_EQ(childrenTagged(ui(), 125), 1);
  // The first entry is compared with itself, to fill its place in the list; the other three are
  // the real check.
  EXPECT_EQ(picker_->calls, (Words{picker_->calls[0], "image 10 at 1500,1380", "document at 1500,1380", "camera"}));
  // Upload items end in the layer and the picker. Nothing goes to the controller until files have
  // been picked.
  EXPECT_TRUE(controller_.requests.empty());
}

TEST_F(QZUIQuillmarkFileSendingTest, UploadRequestsWithoutAPositionOrOfAnotherClassAreRefused) {
  for (int item : {E_QZUI_TOP_MENU_IMAGE_UPLOAD, E_QZUI_TOP_MENU_DOCUMENT_UPLOAD}) {
    // Emptied for each item, or the line logged for the first one would satisfy the check for the
    // second.
    logCapture().takeLines();
    EXPECT_FALSE(pressUpload(item, false)) << item;
    EXPECT_NE(logCapture().takeLines().find(kLayerError), std::string::npos) << item;
    EXPECT_EQ(ui()->getPickerCover(), nullptr) << item;
  }
  // A parameter of this class carries no menu item to act on, so the layer must refuse it with an
  // error line before it touches the picker.
  QZUIControlParamMode wrong;
  EXPECT_FALSE(ui()->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOP_MENU, &wrong));
  EXPECT_NE(logCapture().takeLines().find(kLayerError), std::string::npos);
  EXPECT_TRUE(picker_->calls.empty());
  // Other items go up to the controller with its answer.
  controller_.refusedRequests = {E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOP_MENU};
  // The recorder notes a request even when it refuses it, so the test sees both that item 4 was
  // passed on and that the refusal came back.
  EXPECT_FALSE(pressUpload(E_QZUI_TOP_MENU_ADD_PAGE, false));
  EXPECT_EQ(controller_.requests, (Words{"5 item 4"}));
}

// An upload result and the dialog it must leave, written in the form resultDialog returns.
struct OutcomeCase {
  int result;
  std::string dialog;
};

// Three results have a dialog of their own. OK, UNKNOWN, NONE and the unlisted value 17 end
// quietly, but they too must take the indicator away, or the screen would stay covered.
TEST_F(QZUIQuillmarkFileSendingTest, UploadOutcomesTakeTheIndicatorAwayAndShowOnlyTheErrors) {
  const OutcomeCase cases[] = {
      {E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_OK, "none"},
      {E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SEND_ERROR, "132: " + labelText(132)},
      {E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_READ_ERROR, "134: " + labelText(134)},
      {E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SIZE_OVER,
       "135: " + QZUICommon::formatString(labelText(135), "100MB")},
      {E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_UNKNOWN, "none"},
      {E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_NONE, "none"},
      {17, "none"},
  };
  // Index 3 is the size-over row; a row inserted above it shifts this check to another case.
  EXPECT_NE(cases[3].dialog.find("100MB"), std::string::npos);
  for (const OutcomeCase& c : cases) {
    newBoard();
    upload(pictures(1));
    // Without an indicator at this point, the checks after the result would pass although nothing
    // had been removed.
    ASSERT_NE(ui()->getUploadingIndicator(), nullptr) << c.result;
    fileResult(c.result);
    EXPECT_EQ(ui()->getUploadingIndicator(), nullptr) << c.result;
    EXPECT_EQ(childrenTagged(ui(), 126), 0) << c.result;
    EXPECT_EQ(resultDialog(), c.dialog) << c.result;
  }
  // A parameter of another class only takes the indicator away.
  newBoard();
  upload(pictures(1));
  QZUIViewParamViewMode wrong;
  fileResult(&wrong);
  EXPECT_EQ(ui()->getUploadingIndicator(), nullptr);
  EXPECT_EQ(resultDialog(), "none");
}

TEST_F(QZUIQuillmarkFileSendingTest, OneResultDialogAtATimeUntilItsButtonRemovesIt) {
  // No upload is running here: an error outcome brings its dialog even when there is no indicator
  // to remove.
  fileResult(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SEND_ERROR);
  fileResult(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_READ_ERROR);
  pressUpload(E_QZUI_TOP_MENU_IMAGE_UPLOAD);
  report(true, RESULT_FAIL, {});
  // The first message wins. The read error and the failed picker would both show label 134, but
  // they are dropped while 132 is up, not queued, so after the button the screen is free.
  EXPECT_EQ(resultDialog(), "132: " + labelText(132));
  ASSERT_TRUE(board_->tap(137));
  EXPECT_EQ(resultDialog(), "none");
  fileResult(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_READ_ERROR);
  EXPECT_EQ(resultDialog(), "134: " + labelText(134));
}

TEST_F(QZUIQuillmarkFileSendingTest, AnUploadWhileTheIndicatorIsShownKeepsItAndSendsThePickInOrder) {
  upload(named({"/b.jpg", "/a.jpg"}));
  QZUIModalLayerFileCommunication* indicator = ui()->getUploadingIndicator();
  ASSERT_NE(indicator, nullptr);
  // Picked again while the first send still runs.
  report(true, RESULT_OK, named({"/d.png", "/c.jpg", "/e.jpeg"}));
  // Comparing the pointers shows that the same indicator stayed; the count below rules out a
  // second one on top of it.
  EXPECT_EQ(ui()->getUploadingIndicator(), indicator);
  EXPECT_EQ(childrenTagged(ui(), 126), 1);
  // The names are deliberately unsorted: /b.jpg before /a.jpg proves that the pick's order is
  // sent.
  EXPECT_EQ(uploads(), (Words{"19 kind 0 /b.jpg,/a.jpg", "19 kind 0 /d.png,/c.jpg,/e.jpeg"}));
}

TEST_F(QZUIQuillmarkFileSendingTest, GesturesWaitUnderTheIndicatorAndAResultDialogButNotUnderThePickerCover) {
  // Clears the requests first, so the answer speaks of this one pinch. It goes through the
  // recognizer singleton and reaches the layer as its listener.
  auto pinchSent = [this] {
    controller_.requests.clear();
    QZUIGestureEventParamPinch pinch;
    pinch.phase = QZUI_GESTURE_PHASE_BEGAN;
    QZUIGestureRecognizerCommon::getInstance()->notifyGesture(QZUI_GESTURE_TYPE_PINCH, &pinch);
    return !controller_.requests.empty();
  };
  pressUpload(E_QZUI_TOP_MENU_IMAGE_UPLOAD);
  EXPECT_TRUE(pinchSent());
  // The result swaps the cover for the indicator, and from here on pinches are held back.
  report(true, RESULT_OK, pictures(2));
  EXPECT_FALSE(pinchSent());
  // One update removes the indicator and brings up the error dialog, so there is no gap in which a
  // pinch could get through.
  fileResult(E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SEND_ERROR);
  EXPECT_FALSE(pinchSent());
  board_->tap(137);
  EXPECT_TRUE(pinchSent());
}

TEST_F(QZUIQuillmarkFileSendingTest, AFileHandedOverIsSentAfterTheUserConfirmsTheLastName) {
  ASSERT_TRUE(board_->tap(66));
  // Shows that a tap on 66 does reach the controller, so the silence of the same tap under the
  // dialog later on really comes from the cover.
  EXPECT_EQ(controller_.requests, (Words{"5 item 4"}));
  controller_.requests.clear();
  openFile("/first.pdf");
  openFile("/second.pdf");
  // The second file replaces the name but not the dialog, so confirming sends /second.pdf and
  // /first.pdf is dropped.
  QZUIModalLayerTwoButton* dialog = root()->getConfirmationDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getParent(), root());
  EXPECT_EQ(childrenTagged(root(), 118), 1);
  EXPECT_EQ(root()->getFileName(), "/second.pdf");
  // It covers the UI layer: the add-page button under it takes no tap.
  ASSERT_TRUE(board_->tap(66));
  EXPECT_TRUE(controller_.requests.empty());

  ASSERT_TRUE(board_->tap(121));
  EXPECT_EQ(root()->getConfirmationDialog(), nullptr);
  EXPECT_EQ(childrenTagged(root(), 118), 0);
  // The button's handler is not expected to have sent the file itself; the upload is checked after
  // a frame has run.
  board_->step(0.1f);
  EXPECT_EQ(uploads(), (Words{"19 kind 0 /second.pdf"}));
  EXPECT_NE(ui()->getUploadingIndicator(), nullptr);
}

TEST_F(QZUIQuillmarkFileSendingTest, AConfirmationWithoutANameCannotSendAndItsLeftButtonClosesIt) {
  logCapture().takeLines();
  // A parameter that carries no file name still opens the dialog, with an empty name and an error
  // line.
  QZUIViewParamTopMenu notAName;
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE, &notAName);
  ASSERT_NE(root()->getConfirmationDialog(), nullptr);
  EXPECT_EQ(root()->getFileName(), "");
  EXPECT_NE(logCapture().takeLines().find(kSceneError), std::string::npos);

  // The confirm button refuses to go on with an empty name: it logs and leaves the dialog open, so
  // the left button is the way out.
  ASSERT_TRUE(board_->tap(121));
  EXPECT_NE(root()->getConfirmationDialog(), nullptr);
  EXPECT_NE(logCapture().takeLines().find(kSceneError), std::string::npos);
  board_->step(0.1f);
  EXPECT_TRUE(uploads().empty());

  ASSERT_TRUE(board_->tap(120));
  EXPECT_EQ(root()->getConfirmationDialog(), nullptr);
  EXPECT_EQ(childrenTagged(root(), 118), 0);
  // Any other dialog's button only logs.
  root()->onLeftButtonPressed(ui());
  // The UI layer passed to the handler is not the confirmation dialog, so the press must be logged
  // and change nothing.
  EXPECT_NE(logCapture().takeLines().find(kSceneError), std::string::npos);
}

// The file type is not checked when the file is handed over, only after the confirmation. The
// refusal then shows in the UI layer's result dialog, with the same text as for a picked document.
TEST_F(QZUIQuillmarkFileSendingTest, AConfirmedFileThatIsNoPdfEndsInTheFormatDialog) {
  openFile("/notes.txt");
  ASSERT_TRUE(board_->tap(121));
  board_->step(0.1f);
  EXPECT_TRUE(uploads().empty());
  EXPECT_EQ(resultDialog(), "136: " + QZUICommon::formatString(labelText(136), "PDF"));
}

TEST_F(QZUIQuillmarkFileSendingTest, LeavingTheScreenClosesAnOpenPickerWhoseCoverStaysUntilItReports) {
  // With no picker open, leaving must not call close. This update carries no parameter.
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_EXIT_SCENE, nullptr);
  EXPECT_TRUE(picker_->calls.empty());
  pressUpload(E_QZUI_TOP_MENU_DOCUMENT_UPLOAD);
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_EXIT_SCENE, nullptr);
  EXPECT_EQ(picker_->calls, (Words{"document at 1500,1380", "close"}));
  EXPECT_NE(ui()->getPickerCover(), nullptr);
  // Closing alone does not remove the cover; the picker's own cancel report does, and it shows no
  // dialog.
  report(false, RESULT_CANCEL, {});
  EXPECT_EQ(ui()->getPickerCover(), nullptr);
  EXPECT_EQ(resultDialog(), "none");
}

}  // namespace
}  // namespace qz_client_ui
