// Sending files to the board as a user does: the picture and PDF buttons of the board screen,
// the open-file dialog driven with keys (Ctrl+A and Return, or a name typed into its location
// field), and the board's file API in the simulator, whose answers each test fixes before the
// start. The screen is read at the overlays' design places: the cover and the uploading
// indicator dim the board, the indicator and the result dialog show their faces. Every flow
// ends with the close button and a clean exit.
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Common/QZUIDesignParam.h"
#include "tests/e2e/ClientFixture.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/e2e/FileSendFixtures.h"
#include "tests/support/TestSupport.h"

namespace qze2e {
namespace {

using boardsim::FileApiRequest;
using boardsim::FileApiStep;
using qz_client_ui::QZUIDesignParam;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kResultLine = "[View] Show file communication result message (";
constexpr const char* kImageNotice = "[Internal] Notify Image from OS::FilePicker : ";
constexpr const char* kDocumentNotice = "[Internal] Notify Document from OS::FilePicker : ";
constexpr const char* kUploadStarted = "[View] Show uploading message";  // after the picked files' lines

const Rgb kBoardWhite = {0xFF, 0xFF, 0xFF};
const Rgb kDimmedWhite = {0x65, 0x65, 0x65};  // the board under black at alpha 154

const QZUIDesignParam& design() { return *QZUIDesignParam::getInstance(); }

// ---- Places on the board frame (y downward from its top) ----

// Probes: the board left of every dialog face and between the panels; the uploading
// indicator's face (128) above its spinner; the result dialog's face (131) left of the indicator's.
DesignRect boardProbe() {
  const DesignRect picture = boardScreen::betweenPanels();
  return {picture.x + picture.width * 0.1f, picture.centreY(), 1, 1};
}

DesignRect indicatorFaceProbe() {
  const QZUIDesignParam::ImageParam* face = design().getImageParam(128);
  return {face->position.x + face->size.width / 2, face->position.y + 40, 1, 1};
}

DesignRect dialogFaceProbe() {
  const QZUIDesignParam::ModalDialogParam* face = design().getModalDialogParam(131);
  const float indicatorLeft = design().getImageParam(128)->position.x;
  return {(face->position.x + indicatorLeft) / 2, face->position.y + face->size.height / 2, 1, 1};
}

// The result dialog's face above its button row.
DesignRect dialogMessageArea() {
  const QZUIDesignParam::ModalDialogParam* face = design().getModalDialogParam(131);
  return {face->position.x + 40, face->position.y + 40, face->size.width - 80, face->size.height / 2};
}

// What covers the board screen, as a user sees it.
enum class Overlay { kNone, kCover, kIndicator, kResultDialog, kOther };

const char* nameOf(Overlay overlay) {
  switch (overlay) {
    case Overlay::kNone:
      return "nothing";
    case Overlay::kCover:
      return "the picker cover";
    case Overlay::kIndicator:
      return "the uploading indicator";
    case Overlay::kResultDialog:
      return "a result dialog";
    default:
      return "something else";
  }
}

bool isDimmed(const Rgb& colour) { return near(colour, kDimmedWhite, 16); }
bool isDark(const Rgb& colour) { return colour.size() == 3 && colour[0] + colour[1] + colour[2] < 200; }
bool isLight(const Rgb& colour) { return colour.size() == 3 && colour[0] > 200 && colour[1] > 200 && colour[2] > 200; }

std::vector<std::string> pathsIn(const std::string& log, const std::string& notice) {
  std::vector<std::string> paths;
  const std::string marker = notice + "file[";
  for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
    const size_t from = log.find("path = ", at) + 7;
    paths.push_back(log.substr(from, log.find(", orientation", from) - from));
  }
  return paths;
}

// The header lines of a request that begin with `name`.
std::vector<std::string> headers(const FileApiRequest& request, const std::string& name) {
  std::vector<std::string> lines;
  for (const std::string& header : request.headers) {
    if (header.rfind(name, 0) == 0) lines.push_back(header);
  }
  return lines;
}

class ClientFileSendTest : public ClientFixture {
 protected:
  static ClientSetup englishSetup() {
    ClientSetup setup;
    setup.environment["LC_ALL"] = "C.UTF-8";  // the program's texts and the dialog's in English
    return setup;
  }

  std::string picturesFolder() { return client().home() + "/Pictures"; }

  // Presses an upload button until the open-file dialog shows (the cover swallows a press too
  // many), then moves the dialog right of the main window, which stays in sight, and focuses it.
  unsigned long openDialog(const DesignRect& uploadButton) {
    const WindowPoint button = boardCanvas().centreOf(uploadButton);
    unsigned long dialog = 0;
    for (int attempt = 0; attempt < 3 && dialog == 0; ++attempt) {
      click(button);
      dialog = waitForDialog(seconds(5));
    }
    if (dialog == 0) return 0;
    client().xdotool({"windowmove", "--sync", std::to_string(dialog), std::to_string(geometry().width + 20), "0"});
    client().xdotool({"windowfocus", "--sync", std::to_string(dialog)});
    return dialog;
  }

  bool dialogClosed() {
    return qztest::waitUntil([&] { return visibleWindows().size() == 1; }, seconds(5));
  }

  // Ctrl+A and Return in the file list; again while the folder may still be loading.
  bool chooseAll() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      client().xdotool({"key", "ctrl+a"});
      client().xdotool({"key", "Return"});
      if (dialogClosed()) return true;
    }
    return false;
  }

  // A name typed into the location field (Ctrl+L) and Return.
  bool chooseByName(const std::string& name) {
    client().xdotool({"key", "ctrl+l"});
    client().xdotool({"type", name});
    client().xdotool({"key", "Return"});
    return dialogClosed();
  }

  Overlay overlayOn(const qztest::Screenshot& shot) {
    const ShowAllMapping board = boardCanvas();
    const Rgb outside = colourAt(shot, board.centreOf(boardProbe()));
    if (near(outside, kBoardWhite)) return Overlay::kNone;
    if (!isDimmed(outside)) return Overlay::kOther;
    const bool dialogFace = isLight(colourAt(shot, board.centreOf(dialogFaceProbe())));
    const bool indicatorFace = isLight(colourAt(shot, board.centreOf(indicatorFaceProbe())));
    if (dialogFace) return Overlay::kResultDialog;
    return indicatorFace ? Overlay::kIndicator : Overlay::kCover;
  }

  // Screenshots until the board shows `expected`; the last is kept as <name>.png.
  bool waitForOverlay(const std::string& name, Overlay expected, milliseconds limit = seconds(10)) {
    Overlay seen = Overlay::kOther;
    const bool shown = qztest::waitUntil(
        [&] {
          std::optional<qztest::Screenshot> shot = screenshot(name);
          seen = shot ? overlayOn(*shot) : Overlay::kOther;
          return seen == expected;
        },
        limit);
    if (!shown) ADD_FAILURE() << "the board shows " << nameOf(seen) << ", not " << nameOf(expected);
    return shown;
  }

  // The text of the first result dialog the program showed (empty when none); it may run over
  // lines, and the log line ends with its closing parenthesis.
  std::string resultText() const {
    const std::string after = logAfter(kResultLine);
    return after.substr(0, after.find(")\n"));
  }

  std::vector<FileApiRequest> requests() { return simulator().fileApi()->requests(); }

  // The files the program keeps in its TMPDIR while it runs (the JPEG copies and the PDF of an
  // upload), waited for until none is left.
  bool noFilesLeftInTmpDir() {
    return qztest::waitUntil(
        [&] {
          for (const auto& entry : std::filesystem::recursive_directory_iterator(client().tmpDir())) {
            if (!entry.is_directory()) return false;
          }
          return true;
        },
        seconds(5));
  }
};

// The requests of one upload in order, and which carry the passcode.
struct ExpectedRequest {
  FileApiStep step;
  const char* method;
  const char* target;
  bool authorised;
};

const ExpectedRequest kUploadRequests[] = {
    {FileApiStep::kCapability, "GET", "/api/capability", false},
    {FileApiStep::kServices, "POST", "/api/v1/storage/services", false},
    {FileApiStep::kDisplay, "POST", "/api/v1/storage/services/svc-0001/display", true},
    {FileApiStep::kPut, "PUT", "/upload/svc-0001", true},
    {FileApiStep::kDelete, "DELETE", "/api/v1/storage/services", false},
};

// The five requests of one upload of `document`, as the board's API wants them.
void expectOneUploadOf(const std::vector<FileApiRequest>& seen, const std::string& document) {
  ASSERT_EQ(seen.size(), std::size(kUploadRequests));
  for (size_t i = 0; i < seen.size(); ++i) {
    const ExpectedRequest& expected = kUploadRequests[i];
    SCOPED_TRACE(expected.target);
    EXPECT_EQ(seen[i].step, expected.step);
    EXPECT_EQ(seen[i].method, expected.method);
    EXPECT_EQ(seen[i].target, expected.target);
    const std::vector<std::string> agent = headers(seen[i], "User-Agent:");
    ASSERT_EQ(agent.size(), 1u);
    EXPECT_EQ(agent[0].rfind("User-Agent: KRTClient/", 0), 0u) << agent[0];
    EXPECT_EQ(headers(seen[i], "Authorization:"),
              expected.authorised ? std::vector<std::string>{std::string("Authorization: ") + kPasscode}
                                  : std::vector<std::string>{});
  }
  EXPECT_EQ(seen[2].body, "{\"type\":\"pdf\",\"size\":" + std::to_string(document.size()) + "}");
  EXPECT_EQ(headers(seen[3], "Content-Type:"), std::vector<std::string>{"Content-Type: application/pdf"});
  EXPECT_EQ(seen[3].body, document);
  EXPECT_EQ(seen[4].body, "{\"id\":\"svc-0001\"}");
}

TEST_F(ClientFileSendTest, TwoPicturesReachTheBoardAsOnePdfInTheDialogsOrder) {
  ClientSetup setup = englishSetup();
  setup.simulator.fileApi.answer(FileApiStep::kPut).held = true;  // the indicator stays until released
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  const std::map<std::string, std::vector<unsigned char>> colours = {{"b-blue.png", {30, 30, 220}},
                                                                     {"a-red.png", {220, 30, 30}}};
  for (const auto& [name, rgb] : colours) writeColourPng(picturesFolder() + "/" + name, 320, 240, rgb);
  ASSERT_NO_FATAL_FAILURE(connectToBoard());

  ASSERT_NE(openDialog(boardScreen::imageUploadButton()), 0u) << "no open-file dialog";
  EXPECT_TRUE(waitForOverlay("cover", Overlay::kCover));
  ASSERT_TRUE(chooseAll()) << "Ctrl+A and Return left the dialog open";
  // Chosen without moving: the dialog opened in the pictures folder.
  ASSERT_TRUE(waitForLog(kUploadStarted));
  const std::vector<std::string> picked = pathsIn(logText(), kImageNotice);
  ASSERT_EQ(picked.size(), 2u) << logText();
  for (const std::string& path : picked) EXPECT_EQ(std::filesystem::path(path).parent_path(), picturesFolder());

  ASSERT_TRUE(simulator().fileApi()->waitForRequests(4, seconds(20)));
  EXPECT_TRUE(waitForOverlay("sending", Overlay::kIndicator));
  simulator().fileApi()->releaseHeld();
  ASSERT_TRUE(simulator().fileApi()->waitForRequests(5, seconds(10)));
  EXPECT_TRUE(waitForOverlay("sent", Overlay::kNone));
  EXPECT_EQ(logText().find(kResultLine), std::string::npos) << resultText();
  EXPECT_TRUE(noFilesLeftInTmpDir()) << "the upload's copies or document stay behind";

  const std::vector<FileApiRequest> seen = requests();
  ASSERT_NO_FATAL_FAILURE(expectOneUploadOf(seen, seen.size() > 3 ? seen[3].body : ""));
  const std::vector<fctest::DecodedJpeg> pages = pdfPictures(seen[3].body, client().folder());
  ASSERT_EQ(pages.size(), 2u);
  for (size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE(picked[page]);
    EXPECT_TRUE(fctest::isRgbJpegOfSize(pages[page], 320, 240));
    EXPECT_TRUE(fctest::isNear(pages[page].upper, colours.at(std::filesystem::path(picked[page]).filename()), 24));
    EXPECT_EQ(fctest::libjpegQualityOf(pages[page]), 70) << "the default upload quality";
  }
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

TEST_F(ClientFileSendTest, WithTheQualitySettingOnTheBoardReceivesASmallerPdf) {
  ClientSetup setup = englishSetup();
  setup.ini = {{"QZ_SETTING_UPLOAD_QUALITY", "ON"}};
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  const std::vector<std::string> pictures = {picturesFolder() + "/photo-1.png", picturesFolder() + "/photo-2.png"};
  for (const std::string& picture : pictures) writeNoisePng(picture, 400, 300);
  ASSERT_NO_FATAL_FAILURE(connectToBoard());

  ASSERT_NE(openDialog(boardScreen::imageUploadButton()), 0u) << "no open-file dialog";
  ASSERT_TRUE(chooseAll()) << "Ctrl+A and Return left the dialog open";
  ASSERT_TRUE(simulator().fileApi()->waitForRequests(5, seconds(30)));
  const std::vector<FileApiRequest> seen = requests();
  ASSERT_NO_FATAL_FAILURE(expectOneUploadOf(seen, seen.size() > 3 ? seen[3].body : ""));

  // What the default setting sends: the same pictures assembled at its quality.
  const std::string byDefault = client().folder() + "/default.pdf";
  ASSERT_TRUE(writePdf(byDefault, pictures, 70));
  EXPECT_LT(seen[3].body.size(), std::filesystem::file_size(byDefault));
  const std::vector<fctest::DecodedJpeg> pages = pdfPictures(seen[3].body, client().folder());
  ASSERT_EQ(pages.size(), 2u);
  for (const fctest::DecodedJpeg& page : pages) EXPECT_EQ(fctest::libjpegQualityOf(page), 30);
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

TEST_F(ClientFileSendTest, APutAnsweredWith500ShowsTheSendErrorDialog) {
  ClientSetup setup = englishSetup();
  setup.simulator.fileApi.answer(FileApiStep::kPut).status = 500;
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  writeColourPng(picturesFolder() + "/picture.png", 320, 240, {30, 160, 30});
  ASSERT_NO_FATAL_FAILURE(connectToBoard());

  ASSERT_NE(openDialog(boardScreen::imageUploadButton()), 0u) << "no open-file dialog";
  ASSERT_TRUE(chooseAll()) << "Ctrl+A and Return left the dialog open";
  ASSERT_TRUE(waitForOverlay("send-error", Overlay::kResultDialog, seconds(30)));
  // The send error shows its label's own text, so the log line carries none.
  EXPECT_TRUE(waitForLog(kResultLine));
  EXPECT_EQ(resultText(), "");
  std::optional<qztest::Screenshot> shot = screenshot("send-error");
  ASSERT_TRUE(shot);
  EXPECT_GT(countPixels(*shot, boardCanvas(), dialogMessageArea(), isDark), 30) << "no text in the dialog";
  // The storage service is still deleted, and the upload's files go.
  EXPECT_TRUE(simulator().fileApi()->waitForRequests(5, seconds(10)));
  EXPECT_TRUE(noFilesLeftInTmpDir()) << "the upload's copies or document stay behind";
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

// A pick the program refuses, or none: a dialog or nothing, and nothing sent either way.
struct RefusedPick {
  const char* name;
  std::vector<std::string> pictures;  // made in the pictures folder
  std::string typedName;              // empty: Ctrl+A; "Escape": cancel
  Overlay after;
  const char* text;  // of the result dialog
};

void PrintTo(const RefusedPick& pick, std::ostream* out) { *out << pick.name; }

std::vector<std::string> elevenPictures() {
  std::vector<std::string> names;
  for (int i = 1; i <= 11; ++i) names.push_back("picture-" + std::to_string(100 + i) + ".png");
  return names;
}

class ClientRefusedPickTest : public ClientFileSendTest, public ::testing::WithParamInterface<RefusedPick> {};

TEST_P(ClientRefusedPickTest, ShowsItsDialogOrNothingAndSendsNothing) {
  const RefusedPick& pick = GetParam();
  ASSERT_NO_FATAL_FAILURE(launch(englishSetup()));
  for (const std::string& name : pick.pictures) {
    const std::string path = picturesFolder() + "/" + name;
    if (std::filesystem::path(name).extension() == ".gif") {
      writeGif(path);
    } else {
      writeColourPng(path, 64, 48, {200, 120, 40});
    }
  }
  ASSERT_NO_FATAL_FAILURE(connectToBoard());

  ASSERT_NE(openDialog(boardScreen::imageUploadButton()), 0u) << "no open-file dialog";
  if (pick.typedName.empty()) {
    ASSERT_TRUE(chooseAll()) << "Ctrl+A and Return left the dialog open";
  } else if (pick.typedName == "Escape") {
    client().xdotool({"key", "Escape"});
    ASSERT_TRUE(dialogClosed());
  } else {
    ASSERT_TRUE(chooseByName(pick.typedName)) << "the typed name left the dialog open";
  }
  EXPECT_TRUE(waitForOverlay(pick.name, pick.after));
  EXPECT_TRUE(waitForLog(*pick.text != '\0' ? kResultLine : "RESULT_CANCEL"));
  EXPECT_EQ(resultText(), pick.text);
  EXPECT_TRUE(simulator().fileApi()->requests().empty());
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

INSTANTIATE_TEST_SUITE_P(Picks, ClientRefusedPickTest,
                         ::testing::Values(RefusedPick{"eleven", elevenPictures(), "", Overlay::kResultDialog,
                                                       "Too many files selected (maximum: 10)."},
                                           RefusedPick{
                                               "gif",
                                               {"picture.png", "drawing.gif"},
                                               "drawing.gif",
                                               Overlay::kResultDialog,
                                               "This file format is not supported.\nSupported formats: JPG/PNG"},
                                           RefusedPick{"cancel", {"picture.png"}, "Escape", Overlay::kNone, ""}),
                         [](const ::testing::TestParamInfo<RefusedPick>& info) { return info.param.name; });

TEST_F(ClientFileSendTest, ThePdfButtonSendsThePickedDocumentUnchanged) {
  ASSERT_NO_FATAL_FAILURE(launch(englishSetup()));
  const std::string source = client().folder() + "/page.png";
  writeColourPng(source, 320, 240, {90, 40, 160});
  const std::string document = picturesFolder() + "/handout.pdf";
  ASSERT_TRUE(writePdf(document, {source, source}, 90));
  const std::string bytes = qztest::readFile(document);
  ASSERT_NO_FATAL_FAILURE(connectToBoard());

  ASSERT_NE(openDialog(boardScreen::documentUploadButton()), 0u) << "no open-file dialog";
  ASSERT_TRUE(chooseByName("handout.pdf")) << "the typed name left the dialog open";
  ASSERT_TRUE(waitForLog(kUploadStarted));
  EXPECT_EQ(pathsIn(logText(), kDocumentNotice), std::vector<std::string>{document});
  ASSERT_TRUE(simulator().fileApi()->waitForRequests(5, seconds(20)));
  ASSERT_NO_FATAL_FAILURE(expectOneUploadOf(requests(), bytes));
  EXPECT_TRUE(waitForOverlay("sent", Overlay::kNone));
  EXPECT_EQ(qztest::readFile(document), bytes) << "the user's document changed or went";
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

TEST_F(ClientFileSendTest, LeavingWhileThePutHangsEndsCleanly) {
  ClientSetup setup = englishSetup();
  setup.simulator.fileApi.answer(FileApiStep::kPut).hang = true;
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  writeNoisePng(picturesFolder() + "/photo.png", 400, 300);
  ASSERT_NO_FATAL_FAILURE(connectToBoard());

  ASSERT_NE(openDialog(boardScreen::imageUploadButton()), 0u) << "no open-file dialog";
  ASSERT_TRUE(chooseAll()) << "Ctrl+A and Return left the dialog open";
  ASSERT_TRUE(simulator().fileApi()->waitForRequests(4, seconds(20)));
  ASSERT_TRUE(waitForOverlay("sending", Overlay::kIndicator));
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit(seconds(10)));
}

}  // namespace
}  // namespace qze2e
