/*
 * Checks the path of a file pick from the notifying thread to the result listener. A notify call
 * logs the outcome and queues the result, and a later frame of the main loop hands it over with a
 * check code. The tests therefore call the picker, run frames and then read the recorder. The
 * picker is one shared instance, and the recorder is its listener only while it exists, so the
 * recorder's lifetime and the moment of each frame decide what is delivered.
 */
#include "Classes/OSSpecific/QZUIFilePickerCommon.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Classes/Common/QZUIFileType.h"
#include "Classes/OSSpecific/QZUIFilePickerEnumeration.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCScheduler.h"
#include "tests/Classes/OSSpecific/PickRecorder.h"
#include "tests/support/TestSupport.h"

using namespace qz_client_ui;

namespace {

// Every file gets the same folder and an upright orientation; only the names matter to the checks.
std::vector<QZUIFilePickerFile> filesNamed(const std::vector<std::string>& names) {
  std::vector<QZUIFilePickerFile> files;
  for (const std::string& name : names) files.push_back({"/home/user/Pictures/" + name, ORIENTATION_UP});
  return files;
}

// Numbers start at 0: numberedFiles(2, "pdf") gives p0.pdf and p1.pdf.
std::vector<QZUIFilePickerFile> numberedFiles(int count, const std::string& extension) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("p" + std::to_string(i) + "." + extension);
  return filesNamed(names);
}

// Runs one pass of the main loop with a step of 0.016 seconds; posted calls run inside it.
void runFrame() { cocos2d::Director::getInstance()->mainLoop(0.016f); }

class FilePickerCommonTest : public ::testing::Test {
 protected:
  // The data folder is set before the logger opens, so the log lands in this test's temporary
  // folder, where logged() looks for it.
  void SetUp() override {
    qztest::useDataFolder(dataFolder.path());
    QZLogger::getInstance()->open();
  }

  // Reads the file again on each poll, so a line that arrives a little later still counts; false
  // means the wait gave up.
  bool logged(const std::string& line) const {
    return qztest::waitUntil(
        [&] { return qztest::readFile(dataFolder.file("Mardo/KRTClient/log.txt")).find(line) != std::string::npos; });
  }

  QZUIFilePickerCommon* picker = QZUIFilePickerCommon::getInstance();
  qztest::TempDir dataFolder;
};

TEST_F(FilePickerCommonTest, ChecksGiveTheBoardScreensCodes) {
  // The rows fix the order of the checks. The result comes first: code 7 with a good picture is
  // still "other". Then the count, at most ten pictures or one document: eleven GIFs are too many,
  // not unsupported. Extensions come last, and one bad file fails the whole pick. An empty list
  // with RESULT_OK passes.
  struct Case {
    const char* what;
    bool image;
    int result;
    std::vector<QZUIFilePickerFile> files;
    int checkCode;
  } cases[] = {
      {"ten pictures", true, RESULT_OK, numberedFiles(10, "jpg"), CHECK_CODE_OK},
      {"eleven pictures", true, RESULT_OK, numberedFiles(11, "jpg"), CHECK_CODE_TOO_MANY_FILES},
      {"eleven GIFs: the count first", true, RESULT_OK, numberedFiles(11, "gif"), CHECK_CODE_TOO_MANY_FILES},
      {"a GIF", true, RESULT_OK, filesNamed({"anim.gif"}), CHECK_CODE_UNSUPPORTED_EXTENSION},
      {"capitals", true, RESULT_OK, filesNamed({"PHOTO.JPG"}), CHECK_CODE_OK},
      {"every picture type", true, RESULT_OK,
       filesNamed({"a.jpg", "b.jpeg", "c.jpe", "d.jfif", "e.jfi", "f.jif", "g.Png"}), CHECK_CODE_OK},
      {"one bad among good", true, RESULT_OK, filesNamed({"a.png", "b.bmp", "c.jpg"}),
       CHECK_CODE_UNSUPPORTED_EXTENSION},
      {"no extension", true, RESULT_OK, filesNamed({"scan"}), CHECK_CODE_UNSUPPORTED_EXTENSION},
      {"a PDF among pictures", true, RESULT_OK, filesNamed({"a.jpg", "b.pdf"}), CHECK_CODE_UNSUPPORTED_EXTENSION},
      {"no picture", true, RESULT_OK, {}, CHECK_CODE_OK},
      {"cancelled", true, RESULT_CANCEL, {}, CHECK_CODE_CANCEL},
      {"failed", true, RESULT_FAIL, {}, CHECK_CODE_READ_ERROR},
      {"no result", true, RESULT_NONE, {}, CHECK_CODE_OTHER},
      {"unknown result", true, 7, numberedFiles(1, "jpg"), CHECK_CODE_OTHER},
      {"negative result", true, -1, {}, CHECK_CODE_OTHER},
      {"one PDF", false, RESULT_OK, filesNamed({"report.PDF"}), CHECK_CODE_OK},
      {"two PDFs", false, RESULT_OK, numberedFiles(2, "pdf"), CHECK_CODE_TOO_MANY_FILES},
      {"a picture as document", false, RESULT_OK, filesNamed({"a.jpg"}), CHECK_CODE_UNSUPPORTED_EXTENSION},
      {"no document", false, RESULT_OK, {}, CHECK_CODE_OK},
      {"document cancelled", false, RESULT_CANCEL, {}, CHECK_CODE_CANCEL},
      {"document failed", false, RESULT_FAIL, {}, CHECK_CODE_READ_ERROR},
  };
  // Must exist before the frame runs, as results without a listener are dropped.
  qztest::PickRecorder recorder;
  for (const Case& c : cases) {
    if (c.image) {
      picker->notifyImage(c.result, c.files);
    } else {
      picker->notifyDocument(c.result, c.files);
    }
  }
  // One frame delivers the whole table, because each notify call above posted its own call before
  // the frame began.
  runFrame();
  // The loop below indexes deliveries by row, so the sizes must agree before it starts.
  ASSERT_EQ(recorder.delivered.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const qztest::DeliveredPick& pick = recorder.delivered[i];
    EXPECT_EQ(pick.image, cases[i].image) << cases[i].what;
    EXPECT_EQ(pick.checkCode, cases[i].checkCode) << cases[i].what;
    // Files are handed over whatever the check says: the eleven-picture row delivers all eleven
    // along with its error code.
    EXPECT_EQ(pick.files.size(), cases[i].files.size()) << cases[i].what;
  }
}

TEST_F(FilePickerCommonTest, LogsTheOutcomeAndEachFileByName) {
  // No frame runs in this test, so these lines come from the notify calls themselves. Orientation
  // 9 and result 8 have no name of their own and are logged with the DEFAULT texts.
  picker->notifyImage(RESULT_OK, {{"/p/a.jpg", ORIENTATION_UP}, {"/p/b.png", 9}, {"/p/c.jpg", ORIENTATION_NONE}});
  picker->notifyDocument(8, {{"/d/report.pdf", ORIENTATION_RIGHT_MIRRORED}});
  picker->notifyDocument(RESULT_CANCEL, {});
  // Each text ends in its newline, so a match must reach the end of the log line and not just its
  // beginning.
  for (const char* line : {
           "[Internal] Notify Image from OS::FilePicker : RESULT_OK\n",
           "[Internal] Notify Image from OS::FilePicker : file[0]: path = /p/a.jpg, orientation = ORIENTAION_UP\n",
           "[Internal] Notify Image from OS::FilePicker : file[1]: path = /p/b.png, orientation = ORIENTATION "
           "DEFAULT\n",
           "[Internal] Notify Image from OS::FilePicker : file[2]: path = /p/c.jpg, orientation = ORIENTATION_NONE\n",
           "[Internal] Notify Document from OS::FilePicker : RESULT DEFAULT\n",
           "[Internal] Notify Document from OS::FilePicker : file[0]: path = /d/report.pdf, "
           "orientation = ORIENTATIN_RIGHT_MIRRORED\n",
           "[Internal] Notify Document from OS::FilePicker : RESULT_CANCEL\n",
       }) {
    EXPECT_TRUE(logged(line)) << line;
  }
}

// Pictures come from a worker thread and from the main thread at once; each reaches the
// listener on a later frame, once, and each thread's in the order it queued them.
TEST_F(FilePickerCommonTest, ResultsFromAnyThreadReachTheListenerOnLaterFramesInQueueOrder) {
  constexpr int kEach = 40;
  qztest::PickRecorder recorder;
  // The lambda captures only this: kEach is a constant expression, and reading its value needs no
  // capture.
  std::thread worker([this] {
    for (int i = 0; i < kEach; ++i) picker->notifyImage(RESULT_OK, filesNamed({"worker" + std::to_string(i) + ".jpg"}));
  });
  for (int i = 0; i < kEach; ++i) {
    picker->notifyImage(RESULT_OK, filesNamed({"main" + std::to_string(i) + ".png"}));
    picker->notifyDocument(RESULT_OK, filesNamed({"main" + std::to_string(i) + ".pdf"}));
  }
  // Even the main thread's own calls deliver nothing directly; no frame has run yet, however far
  // the worker has come.
  EXPECT_TRUE(recorder.delivered.empty());
  // Frames run while the worker may still be queueing, so their number is not fixed. The target is
  // 3 * 40 = 120: 40 from the worker, plus 40 pictures and 40 documents from here.
  ASSERT_TRUE(qztest::waitUntil([&] {
    runFrame();
    return recorder.delivered.size() >= size_t(3 * kEach);
  }));
  worker.join();
  // After the join nothing new can be queued, so this extra frame would bring out any result
  // delivered twice.
  runFrame();
  ASSERT_EQ(recorder.delivered.size(), size_t(3 * kEach));

  // The threads interleave differently from run to run, so the deliveries are sorted by source and
  // kind, and order is compared within each list.
  std::vector<std::string> fromWorker, mainImages, mainDocuments;
  for (const qztest::DeliveredPick& pick : recorder.delivered) {
    ASSERT_EQ(pick.files.size(), 1u);
    EXPECT_EQ(pick.checkCode, CHECK_CODE_OK);
    const std::string& path = pick.files[0].path;
    if (!pick.image) {
      mainDocuments.push_back(path);
    } else if (path.find("worker") != std::string::npos) {
      fromWorker.push_back(path);
    } else {
      mainImages.push_back(path);
    }
  }
  // Rebuilds the paths in queue order, from number 0 to 39; comparing whole vectors catches a
  // lost, repeated or swapped item.
  auto expected = [](const std::string& prefix, const std::string& extension) {
    std::vector<std::string> paths;
    for (int i = 0; i < kEach; ++i) paths.push_back("/home/user/Pictures/" + prefix + std::to_string(i) + extension);
    return paths;
  };
  EXPECT_EQ(fromWorker, expected("worker", ".jpg"));
  EXPECT_EQ(mainImages, expected("main", ".png"));
  EXPECT_EQ(mainDocuments, expected("main", ".pdf"));
}

TEST_F(FilePickerCommonTest, OnePostedCallTakesOneItem) {
  qztest::PickRecorder recorder;
  picker->notifyDocument(RESULT_OK, filesNamed({"first.pdf"}));
  runFrame();
  ASSERT_EQ(recorder.delivered.size(), 1u);
  // A call queued while the frame runs its functions waits for the next frame.
  cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(
      [this] { picker->notifyDocument(RESULT_CANCEL, {}); });
  runFrame();
  // The frame ran the posted function, which only queued the cancel; its delivery is a separate
  // call. The counts go 1, 1, 2.
  EXPECT_EQ(recorder.delivered.size(), 1u);
  runFrame();
  ASSERT_EQ(recorder.delivered.size(), 2u);
  EXPECT_EQ(qztest::PickRecorder::paths(recorder.delivered[0]),
            std::vector<std::string>{"/home/user/Pictures/first.pdf"});
  EXPECT_EQ(recorder.delivered[1].checkCode, CHECK_CODE_CANCEL);
}

TEST_F(FilePickerCommonTest, ResultsWithoutAListenerAreDropped) {
  picker->notifyImage(RESULT_OK, filesNamed({"early.jpg"}));
  // The posted call runs here and finds no listener. The result is used up, not kept for one that
  // registers later.
  runFrame();
  {
    // A recorder registered now must not receive early.jpg, even after another frame.
    qztest::PickRecorder recorder;
    runFrame();
    EXPECT_TRUE(recorder.delivered.empty());
    // Queued while a listener exists, but the recorder's destructor clears it at the closing
    // brace. What counts is the listener at the time of the frame.
    picker->notifyImage(RESULT_OK, filesNamed({"late.jpg"}));
  }
  // The listener went away before the posted call ran.
  runFrame();
  qztest::PickRecorder recorder;
  picker->notifyImage(RESULT_CANCEL, {});
  runFrame();
  // A second frame would show late.jpg if it were still waiting behind the cancel.
  runFrame();
  ASSERT_EQ(recorder.delivered.size(), 1u);
  EXPECT_EQ(recorder.delivered[0].checkCode, CHECK_CODE_CANCEL);
  EXPECT_EQ(picker->getResultListener(), &recorder);
}

// Uses no fixture: the check is a static function of a file list and an extension list.
TEST(FilePickerExtensions, AnEmptyListPassesAndEachFileMustMatch) {
  EXPECT_TRUE(QZUIFilePickerCommon::checkExtensions({}, QZUI_DOCUMENT_FILE_EXTENSIONS));
  EXPECT_TRUE(QZUIFilePickerCommon::checkExtensions(filesNamed({"a.JFIF", "b.jpe"}), QZUI_IMAGE_FILE_EXTENSIONS));
  // The last extension decides, so b.jpg.txt is a txt file, and the good file before it does not
  // help.
  EXPECT_FALSE(QZUIFilePickerCommon::checkExtensions(filesNamed({"a.jpg", "b.jpg.txt"}), QZUI_IMAGE_FILE_EXTENSIONS));
  // The extension must match as a whole: pdff only begins with pdf.
  EXPECT_FALSE(QZUIFilePickerCommon::checkExtensions(filesNamed({"a.pdff"}), QZUI_DOCUMENT_FILE_EXTENSIONS));
}

}  // namespace
