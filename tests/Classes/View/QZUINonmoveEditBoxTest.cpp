// Long texts set in two steps: the first 170 bytes at once, cut on a character boundary, the
// whole text one frame later, also when the box has been released in between.
#include "Classes/View/QZUINonmoveEditBox.h"

#include <gtest/gtest.h>

#include <string>

#include "cocos2d.h"
#include "tests/platform/cocos/RunningScene.h"

namespace qz_client_ui {
namespace {

struct TextCase {
  const char* name;
  std::string text;
  std::string first;  // shown until the next frame
};

// "あ" is three bytes: 57 of them make 171, and the cut at 170 falls inside the 57th.
const std::string kKana = "\xE3\x81\x82";
std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(QZUINonmoveEditBoxTest, ALongTextShowsItsFirstPartThenAllOfItOneFrameLater) {
  const TextCase cases[] = {
      {"170 bytes", std::string(170, 'a'), std::string(170, 'a')},
      {"171 bytes", std::string(171, 'b'), std::string(170, 'b')},
      {"kana", repeated(kKana, 57), repeated(kKana, 56)},
      {"short", "10.0.0.1", "10.0.0.1"},
  };
  cocos2d::Scene* scene = qztest::startRunningScene();
  for (const TextCase& c : cases) {
    QZUINonmoveEditBox* box = QZUINonmoveEditBox::create(cocos2d::Size(523, 88));
    ASSERT_NE(box, nullptr);
    scene->addChild(box);
    box->setTextEx(c.text);
    EXPECT_EQ(box->getText(), c.first) << c.name;
    cocos2d::Director::getInstance()->mainLoop(0.016f);
    EXPECT_EQ(box->getText(), c.text) << c.name;
    box->removeFromParent();
  }
}

TEST(QZUINonmoveEditBoxTest, AShortTextAfterALongOneKeepsNothingOfTheLongOne) {
  cocos2d::Scene* scene = qztest::startRunningScene();
  QZUINonmoveEditBox* box = QZUINonmoveEditBox::create(cocos2d::Size(523, 88));
  scene->addChild(box);
  box->setTextEx(std::string(200, 'x'));
  box->setTextEx("short");
  cocos2d::Director::getInstance()->mainLoop(0.016f);
  EXPECT_STREQ(box->getText(), "short");
}

TEST(QZUINonmoveEditBoxTest, ReleasingTheBoxBeforeTheNextFrameIsClean) {
  cocos2d::Scene* scene = qztest::startRunningScene();
  QZUINonmoveEditBox* box = QZUINonmoveEditBox::create(cocos2d::Size(523, 88));
  scene->addChild(box);
  // After a frame the scene is the box's only owner.
  cocos2d::Director::getInstance()->mainLoop(0.016f);
  box->setTextEx(std::string(300, 'z'));
  // Its screen goes before the rest of the text is set.
  scene->removeChild(box);
  cocos2d::Director::getInstance()->mainLoop(0.016f);
  cocos2d::Director::getInstance()->mainLoop(0.016f);
}

}  // namespace
}  // namespace qz_client_ui
