/*
 * Builds the board's panels and tool menu on a running scene and records what they ask of the
 * screen above them. A tap looks a button up by tag, turns its centre into a touch position and
 * drives the finger there; a menu's reaction comes back through notifyQZUI, where describe puts it
 * into words that a test can compare. Menus query state through notifyGetQZUI, which answers from
 * fields the test sets. Animations move only while step or another main loop call runs frames.
 */
#include "tests/Classes/View/BoardMenusFixture.h"

#include <cstdio>

#include "Classes/Common/QZUIControlParam.h"
#include "tests/platform/cocos/RunningScene.h"

namespace qztest {

namespace {

using namespace qz_client_ui;

// Takes every value as a double, so that enums, integers and floats share one %g, which prints 2
// and not 2.000000. Values beyond those the pattern uses are ignored.
std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0, double e = 0) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b, c, d, e);
  return text;
}

std::string describe(QZUIControlParam* param) {
  if (param == nullptr) return "";
  if (auto* mode = dynamic_cast<QZUIControlParamMode*>(param)) return format(" mode %g", mode->mode);
  if (auto* color = dynamic_cast<QZUIControlParamPenColor*>(param)) return format(" color %g", color->color);
  if (auto* width = dynamic_cast<QZUIControlParamPenWidth*>(param)) return format(" width %g", width->width);
  // Tested before the plain top menu item: if a placed item also matched that type, the plain test
  // would win and the position would be lost.
  if (auto* placed = dynamic_cast<QZUIControlParamTopMenuWithPosition*>(param)) {
    return format(" item %g at %.0f,%.0f", placed->item, placed->position.x, placed->position.y);
  }
  if (auto* item = dynamic_cast<QZUIControlParamTopMenu*>(param)) return format(" item %g", item->item);
  if (auto* pinch = dynamic_cast<QZUIControlParamFrameActionPinch*>(param)) {
    return format(" pinch %g id %g at %.0f,%.0f", pinch->scale, pinch->strokeId, pinch->x, pinch->y) +
           format(" phase %g", pinch->phase) + (pinch->action == E_QZUI_FRAME_ACTION_PINCH ? "" : " (not a pinch)");
  }
  if (auto* change = dynamic_cast<QZUIControlParamMenuChangeType*>(param)) return format(" type %g", change->type);
  // Keeps an unexpected parameter visible, so that it can't pass for a request without one.
  return " (another parameter)";
}

// A new running scene, also when an earlier test of this process left one running.
cocos2d::Scene* freshRunningScene() {
  cocos2d::Director* director = cocos2d::Director::getInstance();
  if (director->getRunningScene() == nullptr) return startRunningScene();
  cocos2d::Scene* scene = cocos2d::Scene::create();
  director->replaceScene(scene);
  // replaceScene only queues the scene; it becomes the running one in the next frame.
  director->mainLoop(0.0f);
  return scene;
}

}  // namespace

bool RecordingBoardScreen::notifyQZUI(int requestCode, QZUIControlParam* param) {
  // Recorded before the refusal is decided, so refused requests appear in the list too.
  requests.push_back(std::to_string(requestCode) + describe(param));
  if (auto* pinch = dynamic_cast<QZUIControlParamFrameActionPinch*>(param)) pinchScales.push_back(pinch->scale);
  return refused.count(requestCode) == 0;
}

bool RecordingBoardScreen::notifyGetQZUI(int queryCode, QZUIControlParam* param) {
  if (queryCode == E_QZUI_CONTROL_PARAM_GET_TYPE_STROKE_STATE && answerStrokeState) {
    // The cast to a reference throws when the query comes with the wrong kind of parameter, which
    // fails the test instead of leaving the answer unset.
    dynamic_cast<QZUIControlParamStrokeState&>(*param).writing = writing;
    return true;
  }
  if (queryCode == E_QZUI_CONTROL_PARAM_GET_TYPE_UI_FRAME_STATE && answerMenuState) {
    dynamic_cast<QZUIControlParamUIFrameState&>(*param).moving =
        slidingPanel != nullptr && slidingPanel->getNumberOfRunningActions() > 0;
    return true;
  }
  return false;
}

cocos2d::Node* findTag(cocos2d::Node* root, int tag) {
  // The root itself counts as a match, and of several nodes with the same tag the first one met
  // wins.
  if (root->getTag() == tag) return root;
  for (cocos2d::Node* child : root->getChildren()) {
    if (cocos2d::Node* found = findTag(child, tag)) return found;
  }
  return nullptr;
}

bool shownOnScreen(const cocos2d::Node* node) {
  for (; node != nullptr; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

cocos2d::Vec2 worldCentre(const cocos2d::Node* node) {
  // The box is in the parent's coordinates, so the parent does the conversion, and the node must
  // have one.
  const cocos2d::Rect box = node->getBoundingBox();
  return node->getParent()->convertToWorldSpace(cocos2d::Vec2(box.getMidX(), box.getMidY()));
}

BoardMenus::BoardMenus(RecordingBoardScreen* screen, float width) {
  scene = freshRunningScene();
  frame = cocos2d::Node::create();
  frame->setContentSize(cocos2d::Size(width, 1536));
  scene->addChild(frame);
  top = QZUITopMenuLayer::create(frame, screen);
  bottom = QZUIBottomMenuLayer::create(frame, screen);
  tool = QZUIToolMenu::create(frame, screen);
  for (cocos2d::Node* part :
       {static_cast<cocos2d::Node*>(top), static_cast<cocos2d::Node*>(bottom), static_cast<cocos2d::Node*>(tool)}) {
    // A part that could not be created is left out here, and built() then reports false.
    if (part != nullptr) frame->addChild(part);
  }
}

bool BoardMenus::tap(int tag) {
  cocos2d::Node* button = findTag(frame, tag);
  if (button == nullptr) return false;
  // Touches use screen coordinates with y running down, while nodes use world coordinates with y
  // running up. Visibility isn't checked, so a hidden button gets its tap position too.
  finger.tap(cocos2d::Director::getInstance()->convertToUI(worldCentre(button)));
  return true;
}

void BoardMenus::step(float seconds) {
  // Ten short frames instead of one long one, so that running actions pass through intermediate
  // states: step(0.5) runs ten frames of 0.05 seconds.
  for (int i = 0; i < 10; ++i) cocos2d::Director::getInstance()->mainLoop(seconds / 10);
}

}  // namespace qztest
