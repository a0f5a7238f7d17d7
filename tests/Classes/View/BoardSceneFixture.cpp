/*
 * Puts the complete board scene on the director with a recording controller behind it, and drives
 * it with a finger that takes world coordinates. Touches enter through BoardFinger, pass through
 * the scene and arrive at the controller as requests, which describe turns into text; queries are
 * logged by code and answered from fields the test sets. The BoardScene constructor creates the
 * video and stroke nodes, builds the scene around them and runs its first frames, and the
 * destructor swaps in an empty scene before it lets the nodes go.
 */
#include "tests/Classes/View/BoardSceneFixture.h"

#include <cstdio>

#include "client/QZCCUClientConfig.h"

namespace qztest {

namespace {

using namespace qz_client_ui;

std::string point(const cocos2d::Vec2& p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f,%.0f", p.x, p.y);
  return text;
}

// Starts with the request code and adds what the parameter holds, for example "7 began id 3
// 100,200>110,210" for a touch, previous position first. A null parameter fails every cast, so
// only the code remains; the same happens with a type not handled here.
std::string describe(int requestCode, QZUIControlParam* param) {
  std::string text = std::to_string(requestCode);
  if (auto* config = dynamic_cast<QZUIControlParamConfig*>(param)) {
    return text + " mode " + std::to_string(config->mode) + " width " + std::to_string(config->width) + " color " +
           std::to_string(config->color);
  }
  if (auto* touch = dynamic_cast<QZUIControlParamTouch*>(param)) {
    static const char* const kPhases[] = {"began", "moved", "ended", "none"};
    // The type is used as an index into the names, so a value outside 0 to 3 is caught first and
    // shown as a question mark.
    const char* phase = touch->type >= 0 && touch->type < 4 ? kPhases[touch->type] : "?";
    return text + " " + phase + " id " + std::to_string(touch->strokeId) + " " + point(touch->previousLocation) + ">" +
           point(touch->location);
  }
  if (auto* pinch = dynamic_cast<QZUIControlParamFrameActionPinch*>(param)) {
    return text + " pinch id " + std::to_string(pinch->strokeId) + " phase " + std::to_string(pinch->phase);
  }
  if (auto* pan = dynamic_cast<QZUIControlParamFrameActionPan*>(param)) {
    return text + " pan id " + std::to_string(pan->strokeId) + " phase " + std::to_string(pan->phase);
  }
  if (auto* upload = dynamic_cast<QZUIControlParamFileUpload*>(param)) {
    text += " kind " + std::to_string(upload->kind) + " ";
    // Joins the paths with commas and puts none before the first, as in "kind 1 a.png,b.png".
    for (size_t i = 0; i < upload->files.size(); ++i) text += (i == 0 ? "" : ",") + upload->files[i].path;
    return text;
  }
  if (auto* item = dynamic_cast<QZUIControlParamTopMenu*>(param)) return text + " item " + std::to_string(item->item);
  return text;
}

}  // namespace

bool BoardController::notifyUpdateEvent(int requestCode, QZUIControlParam* param) {
  requests.push_back(describe(requestCode, param));
  return refusedRequests.count(requestCode) == 0;
}

bool BoardController::notifyGetEvent(int queryCode, QZUIControlParam* param) {
  // Logged before any refusal, so a test also sees the queries that got no answer.
  queries.push_back(queryCode);
  if (refusedQueries.count(queryCode) != 0) return false;
  // Code and parameter type must both fit. A known code with another type of parameter falls
  // through to the final false, and the parameter stays untouched.
  if (auto* config = dynamic_cast<QZUIControlParamConfig*>(param); config && queryCode == 0) {
    config->mode = mode;
    return true;
  }
  if (auto* rect = dynamic_cast<QZUIControlParamDrawRect*>(param); rect && queryCode == 4) {
    rect->x = drawRect.origin.x;
    rect->y = drawRect.origin.y;
    rect->width = drawRect.size.width;
    rect->height = drawRect.size.height;
    return true;
  }
  if (auto* stroke = dynamic_cast<QZUIControlParamStrokeState*>(param); stroke && queryCode == 6) {
    stroke->writing = writing;
    return true;
  }
  return false;
}

std::vector<std::string> BoardController::strokes() const {
  std::vector<std::string> touches;
  for (const std::string& request : requests) {
    // Matches only at the start of the text. The space after the 7 keeps out longer codes such as
    // 70.
    if (request.rfind("7 ", 0) == 0) touches.push_back(request);
  }
  return touches;
}

void BoardFinger::press(const cocos2d::Vec2& at) { driver_.press(BoardScene::onScreen(at)); }

void BoardFinger::moveTo(const cocos2d::Vec2& at) { driver_.moveTo(BoardScene::onScreen(at)); }

void BoardFinger::release(const cocos2d::Vec2& at) { driver_.release(BoardScene::onScreen(at)); }

void BoardFinger::cancel(const cocos2d::Vec2& at) { driver_.cancel(BoardScene::onScreen(at)); }

// Presses at the first point, moves through those between and releases at the last, so A, B, C
// gives press A, move B, release C. With two points there is no move, and a single point is
// pressed and released in place. The list must not be empty.
void BoardFinger::stroke(const std::vector<cocos2d::Vec2>& points) {
  press(points.front());
  for (size_t i = 1; i + 1 < points.size(); ++i) moveTo(points[i]);
  release(points.back());
}

void useBoardFrame(float width) {
  cocos2d::GLView* view = cocos2d::GLView::create();
  view->setFrameSize(width, 1536.0f);
  // Frame and design have the same size, so the scale is 1 and there are no bands: distances on
  // the board equal distances in the view.
  view->setDesignResolutionSize(width, 1536.0f, cocos2d::ResolutionPolicy::SHOW_ALL);
  cocos2d::Director::getInstance()->setOpenGLView(view);
}

BoardScene::BoardScene(BoardController* controller, float width) {
  cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(QZ_BINARY_DIR "/Resources/");
  // A view that the test has already set is kept, and the width then has no effect.
  if (cocos2d::Director::getInstance()->getOpenGLView() == nullptr) useBoardFrame(width);
  // As in the program, the configuration exists before the nodes reach the control unit.
  qz_client::QZCCUClientConfig::getInstance();
  videoNode = cocos2d::QZNode::create();
  strokeNode = cocos2d::StrokeNode::createWithKrtControl();
  if (videoNode == nullptr || strokeNode == nullptr) return;
  // Held as the session model holds them.
  videoNode->retain();
  strokeNode->retain();
  scene = QZUIQuillmarkScene::createScene(controller, &sceneFace, videoNode, strokeNode);
  if (scene == nullptr) return;
  root = dynamic_cast<QZUIQuillmarkScene*>(sceneFace);
  cocos2d::Director* director = cocos2d::Director::getInstance();
  // runWithScene is for a director without a scene. Once an earlier test has left one running, the
  // new scene has to replace it.
  if (director->getRunningScene() == nullptr) {
    director->runWithScene(scene);
  } else {
    director->replaceScene(scene);
  }
  // The first frame starts the scene, the second runs the layer's one-time initialisation.
  director->mainLoop(0.0f);
  director->mainLoop(0.0f);
}

BoardScene::~BoardScene() {
  cocos2d::Director* director = cocos2d::Director::getInstance();
  // The board scene is replaced and frames are run while this object still holds its references,
  // so both nodes stay alive until the scene has been swapped out.
  director->replaceScene(cocos2d::Scene::create());
  director->mainLoop(0.0f);
  director->mainLoop(0.0f);
  if (videoNode != nullptr) videoNode->release();
  if (strokeNode != nullptr) strokeNode->release();
}

void BoardScene::step(float seconds) {
  // Adding 0.5 rounds to the nearest number of frames, so a quotient just under 6 still gives 6.
  // Times below 0.025 seconds run no frame at all.
  const int frames = static_cast<int>(seconds / 0.05f + 0.5f);
  for (int i = 0; i < frames; ++i) cocos2d::Director::getInstance()->mainLoop(0.05f);
}

cocos2d::Vec2 BoardScene::onScreen(const cocos2d::Vec2& world) {
  // World y runs up and screen y runs down: in a view 1536 high, y 1446 becomes 90.
  return cocos2d::Director::getInstance()->convertToUI(world);
}

bool BoardScene::tap(int tag) {
  cocos2d::Node* node = findTag(scene, tag);
  if (node == nullptr) return false;
  finger.press(worldCentre(node));
  // The centre is worked out again, so the release follows a button that moves or changes size
  // when pressed.
  finger.release(worldCentre(node));
  return true;
}

}  // namespace qztest
