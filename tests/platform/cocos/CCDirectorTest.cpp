/*
 * Steps the director by hand with mainLoop and checks the order in which scenes enter, exit, are
 * cleaned up and are freed. Running, replacing, pushing, popping and ending are requests that take
 * hold in the next mainLoop, so the tests compare state before and after a frame. The scenes write
 * into a vector owned by the test, which puts the order across several scenes into one list.
 */
#include "platform/cocos/CCDirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cocos/CCGLView.h"
#include "platform/cocos/CCScene.h"

using namespace cocos2d;

namespace {

// Records its life-cycle calls into a shared journal.
class JournalScene : public Scene {
 public:
  // The scene starts with one reference, which autorelease hands to the pool; after the pool
  // drains it lives only as long as something else, here the director, holds it.
  static JournalScene* create(const std::string& name, std::vector<std::string>* journal) {
    JournalScene* scene = new JournalScene(name, journal);
    scene->init();
    scene->autorelease();
    return scene;
  }
  ~JournalScene() override { _journal->push_back(_name + " freed"); }
  void onEnter() override {
    Scene::onEnter();
    _journal->push_back(_name + " enter");
  }
  void onExit() override {
    Scene::onExit();
    _journal->push_back(_name + " exit");
  }
  void cleanup() override {
    Scene::cleanup();
    _journal->push_back(_name + " cleanup");
  }

 private:
  JournalScene(const std::string& name, std::vector<std::string>* journal) : _name(name), _journal(journal) {}
  std::string _name;
  std::vector<std::string>* _journal;
};

// A window that records being closed.
class ClosingView : public GLView {
 public:
  explicit ClosingView(bool* closed) : _closed(closed) {}
  // Only sets the flag, without calling the base class; the flag belongs to the test and must
  // outlive the view.
  void end() override { *_closed = true; }

 private:
  bool* _closed;
};

TEST(CCDirectorTest, ReplacingTakesEffectAtTheNextFrameAndCleansUpTheOldScene) {
  Director* director = Director::getInstance();
  std::vector<std::string> journal;
  JournalScene* first = JournalScene::create("first", &journal);
  director->runWithScene(first);
  EXPECT_EQ(director->getRunningScene(), nullptr);
  director->mainLoop(0.016f);
  EXPECT_EQ(director->getRunningScene(), first);

  JournalScene* second = JournalScene::create("second", &journal);
  director->replaceScene(second);
  EXPECT_EQ(director->getRunningScene(), first);
  EXPECT_EQ(journal, (std::vector<std::string>{"first enter"}));
  director->mainLoop(0.016f);
  EXPECT_EQ(director->getRunningScene(), second);
  // The old scene has left and been freed before the new one enters.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"first enter", "first exit", "first cleanup", "first freed", "second enter"}));
}

TEST(CCDirectorTest, PushedScenesStayUntilPopped) {
  Director* director = Director::getInstance();
  std::vector<std::string> journal;
  director->runWithScene(JournalScene::create("base", &journal));
  director->mainLoop(0.016f);
  director->pushScene(JournalScene::create("top", &journal));
  director->mainLoop(0.016f);
  director->popScene();
  director->mainLoop(0.016f);
  // A push makes base exit but neither cleans it up nor frees it, so after the pop the same object
  // enters a second time; top gets the full exit, cleanup and free.
  EXPECT_EQ(journal, (std::vector<std::string>{"base enter", "base exit", "top enter", "top exit", "top cleanup",
                                               "top freed", "base enter"}));
}

TEST(CCDirectorTest, EndIsDeferredToTheNextFrameAndClosesTheWindow) {
  Director* director = Director::getInstance();
  bool closed = false;
  ClosingView* view = new ClosingView(&closed);
  director->setOpenGLView(view);
  // Gives up the creation reference, leaving the view to the director.
  view->release();
  std::vector<std::string> journal;
  director->runWithScene(JournalScene::create("only", &journal));
  director->mainLoop(0.016f);
  int ticks = 0;
  director->getScheduler()->schedule([&](float) { ++ticks; }, &ticks, 0.0f, false, "tick");

  director->end();
  EXPECT_FALSE(director->isEnded());
  director->mainLoop(0.016f);
  EXPECT_TRUE(director->isEnded());
  EXPECT_TRUE(closed);
  // The frame that carries out the end does not run the scheduler, though a callback with interval
  // 0 was due in it.
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(director->getRunningScene(), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"only enter", "only exit", "only cleanup", "only freed"}));
  director->mainLoop(0.016f);
  EXPECT_EQ(ticks, 0);
}

TEST(CCDirectorTest, StoppedAnimationRunsNoFrames) {
  Director* director = Director::getInstance();
  director->runWithScene(Scene::create());
  int ticks = 0;
  director->getScheduler()->schedule([&](float) { ++ticks; }, &ticks, 0.0f, false, "tick");
  director->mainLoop(0.016f);
  director->stopAnimation();
  EXPECT_FALSE(director->isAnimating());
  director->mainLoop(0.016f);
  director->startAnimation();
  director->mainLoop(0.016f);
  // Three mainLoop calls, but the middle one falls while animation is stopped, so the callback ran
  // twice.
  EXPECT_EQ(ticks, 2);
  director->setAnimationInterval(1.0 / 60);
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
  // An interval of 0 is ignored and 1/60 stays in force.
  director->setAnimationInterval(0);
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
  director->setDisplayStats(false);
  EXPECT_FALSE(director->isDisplayStats());
}

}  // namespace
