/*
 * Tests QZWinFileDialog, first its name patterns alone and then the dialog on a real display. The
 * fixture opens a main window, fills a temporary folder with two pictures and a text file, and
 * counts the dialog's answers and the WM_CLOSE messages on the bus. Tests that need the dialog
 * call openDialog and then work through the GTK widget from getDialog or the class's own methods.
 * Effects that reach the window system need a turning main loop, so they are awaited with
 * runMainLoopUntil.
 */
#include "platform/win/QZWinFileDialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "platform/win/QZWinMainWindow.h"
#include "platform/win/QZWinMessageBus.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/support/TestSupport.h"

using namespace qzwin;

namespace {

const std::vector<std::string> kPictures = {"*.jpg", "*.jpeg", "*.png"};

// A pattern has to cover the whole name: a.jpg.txt fails because text follows .jpg, and jpg fails
// because the dot belongs to *.jpg. Case is ignored on both sides, and an empty pattern list
// matches nothing.
TEST(FilePatterns, MatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    bool matches;
  } cases[] = {{"photo.jpg", true},  {"PHOTO.JPG", true}, {"Scan.Png", true},   {"a.jpeg", true},
               {"a.jpg.txt", false}, {"jpg", false},      {"notes.txt", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(QZWinFileDialog::matches(kPictures, c.name), c.matches) << c.name;
  EXPECT_TRUE(QZWinFileDialog::matches({"*.PDF"}, "report.pdf"));
  EXPECT_FALSE(QZWinFileDialog::matches({}, "report.pdf"));
}

// Asks xdotool for visible windows with exactly this title and returns their ids, one per line. An
// empty string means that none was found; a failed popen gives the same.
std::string visibleWindow(const std::string& title) {
  std::string output;
  FILE* pipe = popen(("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[128];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = qztest::openWindow(640, 360, 640.0f, 360.0f);
    QZWinMainWindow::attach(view);
    qztest::startRunningScene();
    for (const char* name : {"B.JPG", "a.png", "notes.txt"}) qztest::writeFile(folder.file(name), "x");
    // The process id keeps visibleWindow from finding the dialog of another test process.
    options.title = "Pick pictures " + std::to_string(getpid());
    options.multiple = true;
    options.filters = {{"JPG/PNG(*.jpg,*.png)", kPictures}, {"PNG(*.png)", {"*.png"}}};
    options.startFolder = folder.path();
    // The bus outlives the fixture and the lambda holds this, so TearDown has to take the listener
    // off again.
    closeListener = QZWinMessageBus::getInstance()->addListener([this](HWND, UINT message, WPARAM, LPARAM) {
      if (message == WM_CLOSE) ++closes;
    });
  }

  void TearDown() override {
    QZWinMessageBus::getInstance()->removeListener(closeListener);
    // A director that has ended has let its view go already.
    if (!cocos2d::Director::getInstance()->isEnded()) view->end();
    // The condition never holds, so the loop turns for the whole limit and pending window events
    // are handled before the next test.
    qztest::runMainLoopUntil([] { return false; }, 50);
  }

  // The close button as the window manager reports it: a delete event in GDK's queue.
  void pressCloseButton() {
    GdkEvent* close = gdk_event_new(GDK_DELETE);
    // gdk_event_free drops a reference on the event's window, so the event needs one of its own.
    close->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view->getWindow()))));
    // gdk_event_put queues a copy; the event made here still has to be freed.
    gdk_event_put(close);
    gdk_event_free(close);
  }

  bool openDialog() {
    return QZWinFileDialog::getInstance()->open(options, [this](bool accepted, const std::vector<std::string>& paths) {
      ++answers;
      this->accepted = accepted;
      picked = paths;
    });
  }

  cocos2d::GLViewImpl* view = nullptr;
  qztest::TempDir folder;
  QZWinFileDialogOptions options;
  int answers = 0;
  bool accepted = false;
  std::vector<std::string> picked;
  int closeListener = 0;
  int closes = 0;
};

TEST_F(FileDialogTest, OpensModalOverTheWindowWhileTheFrameLoopRuns) {
  ASSERT_TRUE(openDialog());
  GtkWindow* dialog = GTK_WINDOW(QZWinFileDialog::getInstance()->getDialog());
  EXPECT_EQ(gtk_window_get_transient_for(dialog), view->getWindow());
  EXPECT_TRUE(gtk_window_get_modal(dialog));
  EXPECT_TRUE(qztest::runMainLoopUntil([this] { return !visibleWindow(options.title).empty(); }));
  EXPECT_TRUE(qztest::captureFrame(view).has_value());
  // A second open while the dialog is up is refused, and the refusal does not run the callback.
  EXPECT_FALSE(openDialog());
  EXPECT_EQ(answers, 0);
}

TEST_F(FileDialogTest, TheLowerCaseFilterShowsUpperCaseNames) {
  ASSERT_TRUE(openDialog());
  GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(QZWinFileDialog::getInstance()->getDialog()));
  ASSERT_NE(filter, nullptr);
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "JPG/PNG(*.jpg,*.png)");
  struct Case {
    const char* name;
    gboolean shown;
  } cases[] = {{"B.JPG", TRUE}, {"a.png", TRUE}, {"notes.txt", FALSE}};
  for (const Case& c : cases) {
    std::string path = folder.file(c.name);
    GtkFileFilterInfo info{};
    // GTK skips a filter rule when a field it needs is not marked in contains, so both names are
    // filled and marked.
    info.contains = GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME);
    info.filename = path.c_str();
    info.display_name = c.name;
    EXPECT_EQ(gtk_file_filter_filter(filter, &info), c.shown) << c.name;
  }
}

TEST_F(FileDialogTest, ReturnsThePickedFullPaths) {
  ASSERT_TRUE(openDialog());
  auto* chooser = GTK_FILE_CHOOSER(QZWinFileDialog::getInstance()->getDialog());
  // The folder loads in the background; the choice is made once its files are listed.
  auto count = [chooser] {
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    guint n = g_slist_length(files);
    g_slist_free_full(files, g_free);
    return n;
  };
  // The folder is listed in the background; the files are picked in that list, once it is full.
  ASSERT_TRUE(qztest::runMainLoopUntil([&] {
    gchar* current = gtk_file_chooser_get_current_folder(chooser);
    bool there = current != nullptr && folder.path() == current;
    g_free(current);
    return there;
  }));
  // The folder can be current before its files are listed; this condition never holds, so the loop
  // turns for the full limit and gives the listing time.
  qztest::runMainLoopUntil([] { return false; }, 300);
  // Everything the filter shows: the upper-case picture too, the text file not.
  ASSERT_TRUE(qztest::runMainLoopUntil([&] {
    // Selecting is repeated on every pass, because a file listed after one call is not part of
    // that selection. The goal is two: B.JPG and a.png.
    gtk_file_chooser_select_all(chooser);
    return count() == 2;
  })) << count();
  // The response signal runs its handlers before this call returns, so the answer can be checked
  // at once.
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(accepted);
  std::vector<std::string> sorted = picked;
  // std::string compares bytes, so B (66) comes before a (97) whatever order the chooser gave.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{folder.file("B.JPG"), folder.file("a.png")}));
  EXPECT_FALSE(QZWinFileDialog::getInstance()->isOpen());
}

TEST_F(FileDialogTest, ClosingFromCodeIsACancel) {
  ASSERT_TRUE(openDialog());
  QZWinFileDialog::getInstance()->close();
  // The second close finds nothing open and must not give a second answer.
  QZWinFileDialog::getInstance()->close();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(picked.empty());
  EXPECT_TRUE(qztest::runMainLoopUntil([this] { return visibleWindow(options.title).empty(); }));
  ASSERT_TRUE(openDialog());
}

// GTK drops the main window's delete event while the modal dialog holds the grab; the window
// still hears it, once, and the program ends as it does without the dialog.
TEST_F(FileDialogTest, TheCloseButtonClosesOnceWhileTheDialogHoldsTheGrab) {
  ASSERT_TRUE(openDialog());
  // The grab is the condition this test is about, so it is confirmed before the button is pressed.
  ASSERT_NE(gtk_grab_get_current(), nullptr);
  pressCloseButton();
  EXPECT_TRUE(qztest::runMainLoopUntil([this] { return closes > 0; }));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(qztest::runMainLoopUntil([] { return cocos2d::Director::getInstance()->isEnded(); }));
}

TEST_F(FileDialogTest, TheCloseButtonClosesOnceWithoutTheDialog) {
  pressCloseButton();
  EXPECT_TRUE(qztest::runMainLoopUntil([this] { return closes > 0; }));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(qztest::runMainLoopUntil([] { return cocos2d::Director::getInstance()->isEnded(); }));
}

}  // namespace
