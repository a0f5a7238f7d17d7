/*
 * Checks what the Windows picker asks of its dialogs and what it reports when no dialog can be
 * shown. The first test compares the picture and document options field by field; the others call
 * the shared picker without a main window and read the recorder after running frames by hand. A
 * failure travels through a later frame, so runFrame has to come between the open call and the
 * check for the pick.
 */
#include "Classes/OSSpecific/Win/QZUIFilePickerImplWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/OSSpecific/QZUIFilePickerCommon.h"
#include "Classes/OSSpecific/QZUIFilePickerEnumeration.h"
#include "platform/cocos/CCDirector.h"
#include "tests/Classes/OSSpecific/PickRecorder.h"

using namespace qz_client_ui;
using Patterns = std::vector<std::string>;

namespace {

void runFrame() { cocos2d::Director::getInstance()->mainLoop(0.016f); }

TEST(FilePickerDialogOptions, PicturesAreSeveralAndDocumentsOne) {
  qzwin::QZWinFileDialogOptions images = QZUIFilePickerImplWin::imageDialogOptions();
  EXPECT_TRUE(images.multiple);
  EXPECT_EQ(images.startFolder, qzwin::QZWinFileDialog::picturesFolder());
  ASSERT_EQ(images.filters.size(), 3u);
  const Patterns jpeg = {"*.jpg", "*.jpeg", "*.jpe", "*.jfif", "*.jfi", "*.jif"};
  // The combined filter is the JPEG list with PNG added last. Vectors compare in order, so a
  // reordering fails as well, although the shown text names just two endings.
  Patterns jpegAndPng = jpeg;
  jpegAndPng.push_back("*.png");
  EXPECT_EQ(images.filters[0].displayText, "JPG/PNG(*.jpg,*.png)");
  EXPECT_EQ(images.filters[0].patterns, jpegAndPng);
  EXPECT_EQ(images.filters[1].displayText, "JPG(*.jpg)");
  EXPECT_EQ(images.filters[1].patterns, jpeg);
  EXPECT_EQ(images.filters[2].displayText, "PNG(*.png)");
  EXPECT_EQ(images.filters[2].patterns, Patterns{"*.png"});

  qzwin::QZWinFileDialogOptions documents = QZUIFilePickerImplWin::documentDialogOptions();
  EXPECT_FALSE(documents.multiple);
  EXPECT_EQ(documents.startFolder, qzwin::QZWinFileDialog::picturesFolder());
  ASSERT_EQ(documents.filters.size(), 1u);
  EXPECT_EQ(documents.filters[0].displayText, "PDF(*.pdf)");
  EXPECT_EQ(documents.filters[0].patterns, Patterns{"*.pdf"});

  for (const auto& options : {images, documents}) {
    for (const qzwin::QZWinFileFilter& filter : options.filters) {
      for (const std::string& pattern : filter.patterns) EXPECT_FALSE(pattern.empty()) << filter.displayText;
    }
  }
}

// No main window: the dialog cannot be shown, and the board screen hears of it as a read error
// on a later frame, with no file.
TEST(FilePickerWithoutWindow, OpeningReportsAFailureOnALaterFrame) {
  qztest::PickRecorder recorder;
  QZUIFilePicker* platform = QZUIFilePickerCommon::getInstance()->getFilePicker();
  platform->openImage(10, 0.0f, 0.0f);
  platform->openDocument(100.0f, 40.0f);
  // Both calls have returned by now, and neither may call the listener from inside itself.
  EXPECT_TRUE(recorder.delivered.empty());
  runFrame();
  // One frame delivers both failures in the order of the calls, the picture first.
  ASSERT_EQ(recorder.delivered.size(), 2u);
  EXPECT_TRUE(recorder.delivered[0].image);
  EXPECT_FALSE(recorder.delivered[1].image);
  for (const qztest::DeliveredPick& pick : recorder.delivered) {
    EXPECT_EQ(pick.checkCode, CHECK_CODE_READ_ERROR);
    EXPECT_TRUE(pick.files.empty());
  }
}

TEST(FilePickerWithoutWindow, CameraAndCloseWithoutDialogReportNothing) {
  qztest::PickRecorder recorder;
  QZUIFilePicker* platform = QZUIFilePickerCommon::getInstance()->getFilePicker();
  platform->openCamera();
  platform->close();
  runFrame();
  // A failed open is reported after one frame; the second frame leaves room for a late report.
  runFrame();
  EXPECT_TRUE(recorder.delivered.empty());
}

}  // namespace
