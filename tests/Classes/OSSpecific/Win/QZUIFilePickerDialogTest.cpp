/*
 * Runs the picture and document pickers against a real GTK file dialog, from the open call to the
 * pick the listener receives. The fixture opens the main window and fills a temporary folder; each
 * test then opens a dialog through the shared picker and ends it with an accept or a close. The
 * result does not come with the closing of the dialog: the main loop has to run before the
 * recorder holds it, so the tests wait on the loop before they read the pick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/OSSpecific/QZUIFilePickerCommon.h"
#include "Classes/OSSpecific/QZUIFilePickerEnumeration.h"
#include "cocos2d.h"
#include "platform/win/QZWinFileDialog.h"
#include "platform/win/QZWinMainWindow.h"
#include "tests/Classes/OSSpecific/PickRecorder.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/support/TestSupport.h"

using namespace qz_client_ui;

namespace {

// A picture dialog over a real main window, pointed at a folder of three pictures and a text.
class FilePickerDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = qztest::openWindow(640, 360, 640.0f, 360.0f);
    qzwin::QZWinMainWindow::attach(view);
    qztest::startRunningScene();
    // The names give the picture filter three endings to accept, one of them in upper case, and a
    // text file to leave out.
    for (const char* name : {"a.jpg", "B.PNG", "c.jpeg", "notes.txt"}) qztest::writeFile(folder.file(name), "x");
  }

  void TearDown() override {
    view->end();
    // The condition stays false, so the loop runs its full time and works through the window's
    // closing before the next test opens its own.
    qztest::runMainLoopUntil([] { return false; }, 50);
  }

  static GtkFileChooser* chooser() { return GTK_FILE_CHOOSER(qzwin::QZWinFileDialog::getInstance()->getDialog()); }

  static guint selectedCount() {
    // GTK hands over both the list and its strings, so they are freed together once counted.
    GSList* files = gtk_file_chooser_get_filenames(chooser());
    guint count = g_slist_length(files);
    g_slist_free_full(files, g_free);
    return count;
  }

  // Moves the open dialog to the test folder and selects what its filter shows.
  bool selectEverythingShown(guint expected) {
    gtk_file_chooser_set_current_folder(chooser(), folder.path().c_str());
    bool listed = qztest::runMainLoopUntil([this] {
      gchar* current = gtk_file_chooser_get_current_folder(chooser());
      bool there = current != nullptr && folder.path() == current;
      g_free(current);
      return there;
    });
    // The folder's files are listed in the background after the folder changes.
    return listed && qztest::runMainLoopUntil([expected] {
             // Selects again on each turn, because a selection made before the listing is complete
             // misses the files that arrive later.
             gtk_file_chooser_select_all(chooser());
             return selectedCount() == expected;
           });
  }

  QZUIFilePicker* platform = QZUIFilePickerCommon::getInstance()->getFilePicker();
  cocos2d::GLViewImpl* view = nullptr;
  qztest::TempDir folder;
  qztest::PickRecorder recorder;
};

TEST_F(FilePickerDialogTest, PickedPicturesReachTheListenerOnceOnALaterFrame) {
  platform->openImage(10, 0.0f, 0.0f);
  ASSERT_TRUE(qzwin::QZWinFileDialog::getInstance()->isOpen());
  // A second open while the first is showing opens nothing and reports nothing.
  platform->openImage(10, 0.0f, 0.0f);
  platform->openDocument(0.0f, 0.0f);
  ASSERT_TRUE(selectEverythingShown(3)) << selectedCount();
  EXPECT_TRUE(recorder.delivered.empty());

  gtk_dialog_response(GTK_DIALOG(chooser()), GTK_RESPONSE_ACCEPT);
  EXPECT_FALSE(qzwin::QZWinFileDialog::getInstance()->isOpen());
  // Accepting closes the dialog at once, but the pick is held back until the loop runs.
  EXPECT_TRUE(recorder.delivered.empty());
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return !recorder.delivered.empty(); }));
  // Gives a second delivery time to appear, so that the count of one means something.
  qztest::runMainLoopUntil([] { return false; }, 200);
  ASSERT_EQ(recorder.delivered.size(), 1u);
  EXPECT_TRUE(recorder.delivered[0].image);
  EXPECT_EQ(recorder.delivered[0].checkCode, CHECK_CODE_OK);
  std::vector<std::string> paths = qztest::PickRecorder::paths(recorder.delivered[0]);
  std::sort(paths.begin(), paths.end());
  // Plain string order puts capital letters first, so B.PNG sorts before a.jpg.
  EXPECT_EQ(paths, (std::vector<std::string>{folder.file("B.PNG"), folder.file("a.jpg"), folder.file("c.jpeg")}));
  for (const QZUIFilePickerFile& file : recorder.delivered[0].files) EXPECT_EQ(file.orientation, ORIENTATION_UP);
}

TEST_F(FilePickerDialogTest, ClosingTheDocumentDialogIsACancel) {
  platform->openDocument(0.0f, 0.0f);
  ASSERT_TRUE(qzwin::QZWinFileDialog::getInstance()->isOpen());
  EXPECT_FALSE(gtk_file_chooser_get_select_multiple(chooser()));
  platform->close();
  EXPECT_FALSE(qzwin::QZWinFileDialog::getInstance()->isOpen());
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return !recorder.delivered.empty(); }));
  qztest::runMainLoopUntil([] { return false; }, 200);
  ASSERT_EQ(recorder.delivered.size(), 1u);
  EXPECT_FALSE(recorder.delivered[0].image);
  EXPECT_EQ(recorder.delivered[0].checkCode, CHECK_CODE_CANCEL);
  EXPECT_TRUE(recorder.delivered[0].files.empty());
}

}  // namespace
