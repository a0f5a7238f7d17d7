/*
 * Runs whole applications through their main loop and checks how run ends and what it answers. The
 * test applications open a window and a scene in applicationDidFinishLaunching, then queue an idle
 * callback that acts as the user once the loop is turning. That callback feeds made-up GDK events
 * to GTK or ends the director through the view, and results are left in public fields that the
 * test reads after run has returned. The locale and URL tests only construct the application and
 * never run it.
 */
#include "platform/cocos/CCApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "DisplayHarness.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

// Delivers a change of the window's iconified state as the window manager would report it.
void reportIconified(GLViewImpl* view, bool iconified) {
  GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
  // gdk_event_free drops a reference to the event's window, so the event has to own one.
  event->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view->getWindow()))));
  event->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
  event->window_state.new_window_state = iconified ? GDK_WINDOW_STATE_ICONIFIED : static_cast<GdkWindowState>(0);
  // Dispatch is synchronous: the window's handlers have run when this returns, which lets the
  // caller look at the result at once.
  gtk_main_do_event(event);
  gdk_event_free(event);
}

class TestApplication : public Application {
 public:
  bool applicationDidFinishLaunching() override {
    // Refusing to launch makes run answer 1, before a window is opened or a callback queued.
    if (!launches) return false;
    view = qztest::openWindow(320, 240, 320, 240);
    Scene* scene = Scene::create();
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](EventKeyboard::KeyCode code, Event*) {
      if (code != EventKeyboard::KeyCode::KEY_ESCAPE) return;
      // Noted at the moment of the key so that the test can tell whether further frames were
      // counted before the director ended.
      framesAtEnd = Director::getInstance()->getTotalFrames();
      if (exitCodeAtEnd) setExitCode(*exitCodeAtEnd);
      Director::getInstance()->end();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    Director::getInstance()->runWithScene(scene);
    // The callback must wait for the loop, because the launch has to return before run can start
    // turning it.
    g_idle_add(&TestApplication::script, this);
    return true;
  }
  void applicationDidEnterBackground() override {
    ++backgrounds;
    Director::getInstance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    ++foregrounds;
    Director::getInstance()->startAnimation();
  }

  bool launches = true;
  std::optional<int> exitCodeAtEnd;
  GLViewImpl* view = nullptr;
  int backgrounds = 0;
  int foregrounds = 0;
  bool animatingWhileIconified = true;
  unsigned int framesAtEnd = 0;

 private:
  // Iconifies, restores and then presses Escape, in that order: the animation has to be running
  // again for a frame to carry out the end that the key asks for.
  static gboolean script(gpointer data) {
    auto* app = static_cast<TestApplication*>(data);
    reportIconified(app->view, true);
    // Read between the two events, while the window still counts as iconified. The field starts as
    // true, so the test passes only if this line really saw a stopped animation.
    app->animatingWhileIconified = Director::getInstance()->isAnimating();
    reportIconified(app->view, false);
    GdkEvent* escape = gdk_event_new(GDK_KEY_PRESS);
    escape->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(app->view->getWindow()))));
    escape->key.keyval = GDK_KEY_Escape;
    // An event made by hand carries no device, so the seat's keyboard is filled in before GTK
    // handles the key.
    gdk_event_set_device(escape, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(escape);
    gdk_event_free(escape);
    return G_SOURCE_REMOVE;
  }
};

// Ends the director through its view once the loop runs, with the window hidden or the
// animation stopped: states in which no frame is drawn by itself. A time-out ends it instead
// of letting run wait for ever.
class EndingApplication : public Application {
 public:
  enum class Before { kHideWindow, kStopAnimation };

  // The chosen state is only stored here; endFromTheLoop brings it about once the loop runs.
  explicit EndingApplication(Before before) : before(before) {}

  bool applicationDidFinishLaunching() override {
    view = qztest::openWindow(320, 240, 320, 240);
    Director::getInstance()->runWithScene(Scene::create());
    g_idle_add(&EndingApplication::endFromTheLoop, this);
    g_timeout_add_seconds(20, &EndingApplication::giveUp, this);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}

  Before before;
  GLViewImpl* view = nullptr;
  bool timedOut = false;

 private:
  // Puts the application into the frameless state first and asks for the end afterwards, so the
  // request itself has to get the loop to finish.
  static gboolean endFromTheLoop(gpointer data) {
    auto* app = static_cast<EndingApplication*>(data);
    if (app->before == Before::kHideWindow) {
      gtk_widget_hide(GTK_WIDGET(app->view->getWindow()));
    } else {
      Director::getInstance()->stopAnimation();
    }
    app->view->endDirector();
    return G_SOURCE_REMOVE;
  }
  // Reached only if run is still waiting after 20 seconds. The flag makes the test fail, and the
  // frame driven by hand lets the pending end take effect.
  static gboolean giveUp(gpointer data) {
    static_cast<EndingApplication*>(data)->timedOut = true;
    Director::getInstance()->mainLoop();
    return G_SOURCE_REMOVE;
  }
};

// One director a process: one case a test.
void expectRunEnds(EndingApplication::Before before) {
  EndingApplication app(before);
  // 5 differs from both 0 and the 1 of a failed launch, so the answer shows that the code set here
  // came through.
  app.setExitCode(5);
  EXPECT_EQ(app.run(), 5);
  EXPECT_FALSE(app.timedOut);
  EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST(CCApplicationTest, AnEndThroughTheViewEndsRunWhileTheWindowIsHidden) {
  expectRunEnds(EndingApplication::Before::kHideWindow);
}

TEST(CCApplicationTest, AnEndThroughTheViewEndsRunWhileTheAnimationIsStopped) {
  expectRunEnds(EndingApplication::Before::kStopAnimation);
}

}  // namespace

TEST(CCApplicationTest, IconifyAndRestoreReachTheDelegateAndAnEndFromAKeyEndsRun) {
  TestApplication app;
  EXPECT_EQ(Application::getInstance(), &app);
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(app.foregrounds, 1);
  EXPECT_FALSE(app.animatingWhileIconified);
  EXPECT_TRUE(Director::getInstance()->isEnded());
  // The frame that ended the director was the next one after the key.
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), app.framesAtEnd);
}

TEST(CCApplicationTest, RunAnswersTheExitCodeSetBeforeTheEnd) {
  TestApplication app;
  app.exitCodeAtEnd = 3;
  EXPECT_EQ(app.run(), 3);
}

TEST(CCApplicationTest, AFailedStartUpEndsRunWithOne) {
  TestApplication app;
  app.launches = false;
  EXPECT_EQ(app.run(), 1);
}

TEST(CCApplicationTest, TheLanguageComesFromTheLocale) {
  // The code and the enum are checked apart because they can differ: sv keeps its own code but
  // maps to ENGLISH, while the C locale gives en for both.
  struct Case {
    const char* locale;
    const char* code;
    LanguageType language;
  } cases[] = {
      {"ja_JP.UTF-8", "ja", LanguageType::JAPANESE},  {"de_DE", "de", LanguageType::GERMAN},
      {"nb_NO.UTF-8", "nb", LanguageType::NORWEGIAN}, {"C", "en", LanguageType::ENGLISH},
      {"zh_TW.UTF-8", "zh", LanguageType::CHINESE},   {"sv_SE", "sv", LanguageType::ENGLISH},
  };
  TestApplication app;
  for (const Case& c : cases) {
    // LC_ALL outranks LANG and the other LC_ variables, so the machine's own settings do not
    // matter.
    setenv("LC_ALL", c.locale, 1);
    EXPECT_STREQ(app.getCurrentLanguageCode(), c.code) << c.locale;
    EXPECT_EQ(app.getCurrentLanguage(), c.language) << c.locale;
  }
  // Keeps the last case's locale from reaching later tests in the same process.
  unsetenv("LC_ALL");
}

TEST(CCApplicationTest, AUrlWithoutAHandlerIsRefused) {
  TestApplication app;
  EXPECT_FALSE(app.openURL("qz-no-such-scheme://nothing"));
}
