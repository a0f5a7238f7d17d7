/*
 * Runs the application's delegate through its start-up and frames of the main loop, and judges it
 * by recorded screens, the log and the exit code. The first test stays in this process and follows
 * one URL out to a browser and one file URL into the current scene state. The other two let a
 * forked child run the program to its end without a connect screen, then read from the parent what
 * the child left in the fixture's folders.
 */
#include "Classes/AppDelegate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Common/QZUISceneController.h"
#include "Classes/Common/QZUISceneControllerState.h"
#include "app/QZAppExit.h"
#include "cocos2d.h"
#include "platform/win/QZWinUrlOpener.h"
#include "tests/Classes/Common/RecordingScreens.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/support/TestSupport.h"

namespace {

using qztest::ScreenKind;

// A scene state that keeps the files handed to it, with the frame each came in.
class FileRecordingState : public qz_client_ui::QZUISceneControllerState {
 public:
  bool updateModel(qz_client_ui::QZUISceneController*, int, qz_client_ui::QZUIControlParam*) override { return false; }
  void entry(qz_client_ui::QZUISceneController*, int, bool) override {}
  void exit(qz_client_ui::QZUISceneController*) override {}
  void receiveOpenFile(qz_client_ui::QZUISceneController*, const std::string& path) override {
    paths.push_back(path);
    frames.push_back(cocos2d::Director::getInstance()->getTotalFrames());
  }

  std::vector<std::string> paths;
  std::vector<unsigned int> frames;
};

// The delegate's start-up in this process, over the engine stand-in and recording screens, with
// a data folder and a temporary folder of the test's own. The death tests fork with no thread
// running, so their child writes into these folders.
class AppDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    qztest::useDataFolder(data.path());
    // Temporary files land in this folder, which lets a death test check that the ended program
    // left none behind.
    setenv("TMPDIR", tmp.path().c_str(), 1);
  }

  std::string logText() const { return qztest::readFile(data.path() + "/Mardo/KRTClient/log.txt"); }

  // A desktop whose only browser for "qzfake:" writes the URL it was given into a file.
  std::string installFakeBrowser() {
    // Desktop applications are looked up in these two places, and the second names a folder the
    // fixture does not create, so browsers installed on the machine stay out of the search.
    setenv("XDG_DATA_HOME", data.file("share").c_str(), 1);
    setenv("XDG_DATA_DIRS", data.file("none").c_str(), 1);
    std::filesystem::create_directories(data.file("share/applications"));
    const std::string browser = data.file("browser");
    // The script writes under a temporary name and renames it at the end: the test waits for the
    // output to exist and reads it at once, so it must not appear half written.
    qztest::writeFile(browser, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n");
    chmod(browser.c_str(), 0755);
    qztest::writeFile(data.file("share/applications/qzfakebrowser.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Fake browser\nExec=" + browser +
                          " %u\nMimeType=x-scheme-handler/qzfake;\n");
    qztest::writeFile(data.file("mimeapps.list"),
                      "[Default Applications]\nx-scheme-handler/qzfake=qzfakebrowser.desktop\n");
    return browser + ".out";
  }

  qztest::TempDir data;
  qztest::TempDir tmp;
};

TEST_F(AppDelegateTest, TheBrowserStaysTheDesktopsAndAFileUrlReachesTheCurrentStateOnTheNextFrame) {
  const std::string browserOutput = installFakeBrowser();
  qztest::RecordingScreens screens;
  AppDelegate app;
  ASSERT_EQ(cocos2d::Application::getInstance(), &app);
  app.initGLContextAttrs();
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  ASSERT_TRUE(qztest::runMainLoopUntil([&screens] { return screens.has("+connect1"); }));
  FileRecordingState state;
  app.getSceneController()->restoreState(&state);

  const std::string url = "qzfake://board.example/download_software.xhtml";
  ASSERT_TRUE(qzwin::QZWinUrlOpener::getInstance()->openUrl(url));
  ASSERT_TRUE(qztest::waitUntil([&] { return qztest::fileExists(browserOutput); }));
  EXPECT_EQ(qztest::readFile(browserOutput), url);
  // A wrong hand-over would need a frame to show itself, so more than two are allowed to pass:
  // from 10 the loop runs on until the count is 13.
  const unsigned int afterBrowser = cocos2d::Director::getInstance()->getTotalFrames();
  ASSERT_TRUE(qztest::runMainLoopUntil(
      [afterBrowser] { return cocos2d::Director::getInstance()->getTotalFrames() > afterBrowser + 2; }));
  EXPECT_TRUE(state.paths.empty()) << "a URL opened in the browser is no file for the client";

  // Equal counts at the end mean that no frame was completed between the call and the hand-over;
  // delivery one frame later would record frame + 1.
  const unsigned int frame = cocos2d::Director::getInstance()->getTotalFrames();
  EXPECT_TRUE(app.openFileURL("file:///tmp/a.pdf"));
  EXPECT_TRUE(state.paths.empty()) << "handed over on the next frame, not at once";
  ASSERT_TRUE(qztest::runMainLoopUntil([&state] { return !state.paths.empty(); }));
  EXPECT_EQ(state.paths, (std::vector<std::string>{"/tmp/a.pdf"}));
  EXPECT_EQ(state.frames, (std::vector<unsigned int>{frame}));
}

// The child's run: the real start-up and main loop, then the exit path. `firstFrame` runs in
// the first frame after start-up.
void runProgram(const std::function<void(AppDelegate&)>& firstFrame) {
  AppDelegate app;
  // The callback is queued first because run() keeps the thread until the loop ends. It holds app
  // by reference, which works as app stays on this stack throughout run().
  cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(
      [&app, firstFrame] { firstFrame(app); });
  qzapp::endProcess(app.run());
}

// The log line holding `text`, empty when there is none.
std::string lineWith(const std::string& log, const std::string& text) {
  size_t at = log.find(text);
  if (at == std::string::npos) return "";
  size_t begin = log.rfind('\n', at);
  begin = begin == std::string::npos ? 0 : begin + 1;
  // Without a newline after the text, find gives npos and the count reaches past the end, which
  // substr cuts to what is left. In a log of the lines "a" and "bc", the text "c" is at 3, so
  // begin is 2 and "bc" comes back.
  return log.substr(begin, log.find('\n', at) - begin);
}

TEST_F(AppDelegateTest, WithoutAConnectScreenAtStartUpTheProgramEndsWithOne) {
  auto run = [] {
    qztest::RecordingScreens screens;
    screens.setFailing(ScreenKind::kConnect, true);
    runProgram([](AppDelegate&) {});
  };
  // The death test runs this call in a child, so the program can really end there while the parent
  // goes on to read the log.
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
  const std::string log = logText();
  EXPECT_EQ(lineWith(log, "[QZUI] No connect screen: end application").rfind("FATAL ", 0), 0u) << log;
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST_F(AppDelegateTest, WithoutAConnectScreenOnTheWayBackTheProgramEndsWithOne) {
  auto run = [] {
    qztest::RecordingScreens screens;
    runProgram([&screens](AppDelegate& app) {
      qz_client_ui::QZUISceneController* controller = app.getSceneController();
      controller->notifyUpdateEvent(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING, nullptr);
      // Start-up needs a working connect screen, so the failure is switched on after the settings
      // are shown, when going back has to create that screen again.
      screens.setFailing(ScreenKind::kConnect, true);
      controller->notifyUpdateEvent(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK, nullptr);
    });
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
  const std::string log = logText();
  EXPECT_NE(log.find("[QZUI] ERROR Failed to create QZUIConnectScene"), std::string::npos) << log;
  EXPECT_EQ(lineWith(log, "[QZUI] No connect screen: end application").rfind("FATAL ", 0), 0u) << log;
  EXPECT_EQ(log.find("[QZUI] End Application"), std::string::npos) << log;
}

}  // namespace
