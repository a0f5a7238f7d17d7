/*
 * Steps scene transitions by hand, without drawing, and checks positions, life-cycle order and
 * input. Test scenes write what happens to them into one shared journal, so the order between
 * scenes can be compared as well as the calls on each. The fixture starts with scene A running and
 * B ready to slide in. `replaceScene` only asks for a change; the next `mainLoop` call carries it
 * out, and its argument is the time that passes, so zero performs a switch without moving the
 * slide.
 */
#include "platform/cocos/CCTransition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cocos2d.h"

using namespace cocos2d;

namespace {

// The design width, and so the distance a slide covers.
const float kWidth = 2048.0f;

// Records its life-cycle calls, and those of its own actions, into a shared journal.
class JournalScene : public Scene {
 public:
  static JournalScene* create(const std::string& name, std::vector<std::string>* journal) {
    auto* scene = new JournalScene(name, journal);
    scene->init();
    scene->autorelease();
    return scene;
  }
  // Noted on destruction, so the journal also shows when the last reference went.
  ~JournalScene() override { note("freed"); }
  // As in the other overrides, the base class runs first, so a note means that the step is
  // complete.
  void onEnter() override {
    Scene::onEnter();
    note("enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    note("arrived");
  }
  void onExitTransitionDidStart() override {
    Scene::onExitTransitionDidStart();
    note("leaving");
  }
  void onExit() override {
    Scene::onExit();
    note("exit");
  }
  void cleanup() override {
    Scene::cleanup();
    note("cleanup");
  }
  // An action of the scene's own: a note after `delay` seconds.
  void noteAfter(float delay, const std::string& what) {
    // The action belongs to the scene, so it advances only while the scene is running, which shows
    // whether an incoming scene is live during the slide.
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, what] { note(what); }), nullptr));
  }

 private:
  JournalScene(const std::string& name, std::vector<std::string>* journal) : _name(name), _journal(journal) {}
  void note(const std::string& what) { _journal->push_back(_name + " " + what); }
  std::string _name;
  // Not owned; the scenes of a test write to the same vector.
  std::vector<std::string>* _journal;
};

class CCTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GLView* view = GLView::create();
    view->setDesignResolutionSize(kWidth, 1536, ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    first = JournalScene::create("A", &journal);
    director->runWithScene(first);
    director->mainLoop(0.0f);
    // Made after the first frame drained the autorelease pool, as a screen change makes it.
    second = JournalScene::create("B", &journal);
    // Drops A's own start, so a test's journal begins with the change it asks for.
    journal.clear();
  }

  Director* director = Director::getInstance();
  std::vector<std::string> journal;
  JournalScene* first = nullptr;
  // Held by nothing but the autorelease pool until a test passes it to a transition, which must
  // happen before the next frame.
  JournalScene* second = nullptr;
  JournalScene* third = nullptr;

  std::vector<std::string> replaceHalfWay(const std::function<Scene*(Scene*)>& makeReplacement);
};

TransitionScene* slideIn(bool fromRight, float duration, Scene* scene) {
  if (fromRight) return TransitionSlideInR::create(duration, scene);
  return TransitionSlideInL::create(duration, scene);
}

}  // namespace

// The first round slides A to B from the right, the second B to C from the left, so the second
// also proves that a new slide can start from a scene that arrived by one.
TEST_F(CCTransitionTest, ASlideMovesBothScenesOverItsDurationAndHandsOverAtTheEnd) {
  for (bool fromRight : {true, false}) {
    SCOPED_TRACE(fromRight ? "from the right" : "from the left");
    // The sign of the side the new scene comes from; the old scene leaves towards the opposite
    // one.
    float side = fromRight ? 1.0f : -1.0f;
    JournalScene* incoming = fromRight ? second : JournalScene::create("C", &journal);
    JournalScene* outgoing = static_cast<JournalScene*>(director->getRunningScene());
    // Due half-way through the 0.2 second slide, so its note must appear before the outgoing scene
    // exits.
    incoming->noteAfter(0.1f, "own action");
    director->replaceScene(slideIn(fromRight, 0.2f, incoming));
    // Also removes the first round's entries before the second.
    journal.clear();

    struct Step {
      float dt;
      // After 0.05 of 0.2 seconds a quarter is done: from the right the incoming scene is at 2048
      // * 0.75 = 1536 and the outgoing one at -512.
      float incomingX, outgoingX;
    } steps[] = {{0.0f, side * kWidth, 0.0f},
                 {0.05f, side * kWidth * 0.75f, -side * kWidth * 0.25f},
                 {0.05f, side * kWidth * 0.5f, -side * kWidth * 0.5f}};
    for (const Step& step : steps) {
      director->mainLoop(step.dt);
      EXPECT_NEAR(incoming->getPositionX(), step.incomingX, 0.5f);
      EXPECT_NEAR(outgoing->getPositionX(), step.outgoingX, 0.5f);
      // Until the slide is over, the transition itself is the running scene.
      EXPECT_NE(director->getRunningScene(), incoming);
    }
    // Completes the 0.2 seconds; the handover must happen in this same frame.
    director->mainLoop(0.1f);
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_EQ(incoming->getPosition(), Vec2::ZERO);
    std::string in = fromRight ? "B" : "C", out = fromRight ? "A" : "B";
    // The outgoing scene is told it is leaving before the other enters, and is gone before the
    // other is told it has arrived.
    EXPECT_EQ(journal, (std::vector<std::string>{out + " leaving", in + " enter", in + " own action", out + " exit",
                                                 out + " cleanup", out + " freed", in + " arrived"}));
    director->mainLoop(0.1f);
    EXPECT_EQ(director->getRunningScene(), incoming);
  }
}

TEST_F(CCTransitionTest, InputIsOffWhileASlideRuns) {
  int heard = 0;
  auto* keys = EventListenerKeyboard::create();
  // The listener refers to a local counter, so it is removed before the test returns.
  keys->onKeyPressed = [&heard](EventKeyboard::KeyCode, Event*) { ++heard; };
  director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
  EventKeyboard escape(EventKeyboard::KeyCode::KEY_ESCAPE, true);

  director->replaceScene(TransitionSlideInR::create(0.2f, second));
  director->mainLoop(0.0f);
  director->mainLoop(0.1f);
  // Half-way through the slide the key must be dropped, not kept for later; the count of exactly 1
  // after the slide confirms that.
  director->getEventDispatcher()->dispatchEvent(&escape);
  EXPECT_EQ(heard, 0);
  director->mainLoop(0.1f);
  director->getEventDispatcher()->dispatchEvent(&escape);
  EXPECT_EQ(heard, 1);
  director->getEventDispatcher()->removeEventListener(keys);
}

// Starts A -> B, then half-way asks for C (made by `makeReplacement`), and returns the
// journal of the next frame.
std::vector<std::string> CCTransitionTest::replaceHalfWay(const std::function<Scene*(Scene*)>& makeReplacement) {
  director->replaceScene(TransitionSlideInR::create(0.2f, second));
  director->mainLoop(0.0f);
  director->mainLoop(0.1f);
  // "A leaving" and "B enter" are already noted by now, which is why the expected lists do not
  // contain them.
  journal.clear();
  third = JournalScene::create("C", &journal);
  director->replaceScene(makeReplacement(third));
  director->mainLoop(0.0f);
  // Copied here because the following steps go on writing to the journal.
  std::vector<std::string> frame = journal;
  // Half a second in all, enough for a second 0.2 second slide to finish.
  for (int step = 0; step < 5; ++step) director->mainLoop(0.1f);
  EXPECT_EQ(director->getRunningScene(), third);
  EXPECT_EQ(third->getPosition(), Vec2::ZERO);
  EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
  return frame;
}

// B must arrive before it may leave, so its life cycle stays complete; C then enters and arrives
// within the same frame.
TEST_F(CCTransitionTest, APlainReplaceDuringASlideEndsTheSlideFirst) {
  EXPECT_EQ(replaceHalfWay([](Scene* scene) { return scene; }),
            (std::vector<std::string>{"A exit", "A cleanup", "A freed", "B arrived", "B leaving", "B exit", "B cleanup",
                                      "B freed", "C enter", "C arrived"}));
}

// There is no "B exit" yet, as B is still on screen at the start of the second slide.
TEST_F(CCTransitionTest, ASlideAskedForDuringASlideStartsFromTheArrivedScene) {
  EXPECT_EQ(replaceHalfWay([](Scene* scene) { return static_cast<Scene*>(TransitionSlideInL::create(0.2f, scene)); }),
            (std::vector<std::string>{"A exit", "A cleanup", "A freed", "B arrived", "B leaving", "C enter"}));
  EXPECT_EQ(journal.back(), "C arrived");
}

TEST_F(CCTransitionTest, EndingDuringASlideLeavesBothScenes) {
  director->replaceScene(TransitionSlideInR::create(0.2f, second));
  director->mainLoop(0.0f);
  journal.clear();
  director->end();
  director->mainLoop(0.0f);
  // Both scenes have entered, so both must exit. Neither "arrived" nor "leaving" appears, because
  // the slide is abandoned, not finished.
  EXPECT_EQ(journal, (std::vector<std::string>{"A exit", "B exit", "A cleanup", "B cleanup", "A freed", "B freed"}));
  // The slide had switched input off, and ending must switch it back on.
  EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}
