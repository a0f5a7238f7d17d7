// Test helper for the board screen: a controller that records every request and query in
// words and answers the tool mode (query 0), the picture's rectangle (query 4) and the stroke
// state (query 6) as the test sets them; one that hands everything to the real session model;
// and the board scene built over the first with a real video node and stroke node, running
// on the director of a headless view of the board frame. Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIModelQuillmarkControlIF.h"
#include "Classes/Common/QZUIViewQuillmarkControlIF.h"
#include "Classes/Model/QZUIQuillmarkModel.h"
#include "Classes/View/QZUIQuillmarkScene.h"
#include "Classes/View/QZUIQuillmarkUILayer.h"
#include "cocos2d.h"
#include "nodes/QZNode.h"
#include "nodes/StrokeNode.h"
#include "tests/Classes/View/BoardMenusFixture.h"
#include "tests/platform/cocos/TouchDriver.h"

namespace qztest {

class BoardController : public qz_client_ui::QZUIViewQuillmarkControlIF {
 public:
  // Requests in words: "0 mode 1 width 0 color 0", "1", "6 pinch id 2 phase 0", "6 pan id 2
  // phase 1", "7 began id 1 1024,700>1024,700" (from>to), "19 kind 0 a.pdf,b.pdf", or the
  // code alone. Cleared by the test.
  bool notifyUpdateEvent(int requestCode, qz_client_ui::QZUIControlParam* param) override;
  bool notifyGetEvent(int queryCode, qz_client_ui::QZUIControlParam* param) override;

  // Only the touch requests (7), in the words above.
  std::vector<std::string> strokes() const;

  std::vector<std::string> requests;
  std::vector<int> queries;
  std::set<int> refusedRequests;
  std::set<int> refusedQueries;
  int mode = qz_client_ui::E_QZUI_MODE_PEN;
  // The letter-boxed 16:9 picture of the 2048 x 1536 frame: the full width, bands above and
  // below.
  cocos2d::Rect drawRect{0, 192, 2048, 1152};
  bool writing = false;
};

// The controller's two faces as the scene controller wires them around the real session
// model: the views' requests and queries go to the model, its view updates to the running
// board scene.
class ModelBridge : public qz_client_ui::QZUIViewQuillmarkControlIF, public qz_client_ui::QZUIModelQuillmarkControlIF {
 public:
  bool notifyUpdateEvent(int requestCode, qz_client_ui::QZUIControlParam* param) override {
    return model->update(requestCode, param);
  }
  bool notifyGetEvent(int queryCode, qz_client_ui::QZUIControlParam* param) override {
    return model->get(queryCode, param);
  }
  void notifyViewEvent(int viewUpdateCode, qz_client_ui::QZUIViewParam* param) override {
    if (scene != nullptr) scene->updateView(viewUpdateCode, param);
  }
  void notifyKrtEvent(int) override {}

  qz_client_ui::QZUIQuillmarkModel* model = nullptr;
  qz_client_ui::QZUIScene* scene = nullptr;
};

// A finger on the board frame, taking points of the frame (y upwards).
class BoardFinger {
 public:
  explicit BoardFinger(int touchId = 0) : driver_(touchId) {}

  void press(const cocos2d::Vec2& at);
  void moveTo(const cocos2d::Vec2& at);
  void release(const cocos2d::Vec2& at);
  void cancel(const cocos2d::Vec2& at);
  // Presses at the first point, moves through the others and lifts at the last.
  void stroke(const std::vector<cocos2d::Vec2>& points);

 private:
  TouchDriver driver_;
};

class BoardScene {
 public:
  // The board scene over `controller` on the director's view, or on a headless view of
  // `width` x 1536 when there is none, run until its first frame's initialisation is done.
  explicit BoardScene(BoardController* controller, float width = 2048.0f);
  BoardScene(const BoardScene&) = delete;
  BoardScene& operator=(const BoardScene&) = delete;
  // Replaces the board scene and lets it go, as the next screen does.
  ~BoardScene();

  bool built() const { return root != nullptr; }
  qz_client_ui::QZUIQuillmarkUILayer* ui() const { return root->getUILayer(); }
  // Frames of 0.05 s adding up to `seconds`.
  void step(float seconds);
  // Points of the frame (y upwards) as the finger gives them.
  static cocos2d::Vec2 onScreen(const cocos2d::Vec2& world);
  // A tap in the middle of node `tag` under the board scene; false without such a node.
  bool tap(int tag);

  cocos2d::Scene* scene = nullptr;
  qz_client_ui::QZUIQuillmarkScene* root = nullptr;
  qz_client_ui::QZUIScene* sceneFace = nullptr;
  cocos2d::QZNode* videoNode = nullptr;
  cocos2d::StrokeNode* strokeNode = nullptr;
  BoardFinger finger;
};

// Makes the board frame (`width` x 1536) the director's headless view and its design size.
void useBoardFrame(float width);

}  // namespace qztest
