// Test helper for the board menus: a stand-in for the board screen above the panels, which
// records every request in words, answers the stroke-state and menu-state queries and can
// refuse requests; a board frame on a running scene holding both panels and the tool menu;
// and taps on a menu button found by its design tag. Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Classes/View/QZUIBottomMenuLayer.h"
#include "Classes/View/QZUIToolMenu.h"
#include "Classes/View/QZUITopMenuLayer.h"
#include "Classes/View/QZUIViewCommon.h"
#include "cocos2d.h"
#include "tests/platform/cocos/TouchDriver.h"

namespace qztest {

class RecordingBoardScreen : public qz_client_ui::QZUIViewCommon {
 public:
  RecordingBoardScreen() : QZUIViewCommon(nullptr) {}

  bool notifyQZUI(int requestCode, qz_client_ui::QZUIControlParam* param) override;
  bool notifyGetQZUI(int queryCode, qz_client_ui::QZUIControlParam* param) override;

  // Requests in words, e.g. "2 mode 0", "5 item 7 at 826,1446", "6 pinch 1.2 id 0 at 1024,768
  // phase 1", "13"; cleared by the test.
  std::vector<std::string> requests;
  // Request codes answered false.
  std::set<int> refused;
  // Query 6's answer; query 6 is refused while answerStrokeState is false.
  bool writing = false;
  bool answerStrokeState = true;
  // The panel whose running slide query 5 reports, as the board screen does; null: not
  // moving. Query 5 is refused while answerMenuState is false.
  cocos2d::Node* slidingPanel = nullptr;
  bool answerMenuState = true;
  // The exact scale of every pinch request.
  std::vector<float> pinchScales;
};

// Node `tag` under `root`, depth first; null when there is none.
cocos2d::Node* findTag(cocos2d::Node* root, int tag);
// Whether `node` and all its ancestors are visible.
bool shownOnScreen(const cocos2d::Node* node);
// The middle of `node`'s box in world coordinates.
cocos2d::Vec2 worldCentre(const cocos2d::Node* node);

// The board frame (`width` x 1536) on a fresh running scene (the director's view is the
// test's), holding the top panel, the bottom panel and the tool menu as the board screen adds them, all
// below `screen`.
class BoardMenus {
 public:
  BoardMenus(RecordingBoardScreen* screen, float width);
  BoardMenus(const BoardMenus&) = delete;
  BoardMenus& operator=(const BoardMenus&) = delete;

  bool built() const { return top != nullptr && bottom != nullptr && tool != nullptr; }
  // A tap in the middle of node `tag`; false (and no tap) when there is no such node.
  bool tap(int tag);
  void step(float seconds);

  cocos2d::Scene* scene = nullptr;
  cocos2d::Node* frame = nullptr;
  qz_client_ui::QZUITopMenuLayer* top = nullptr;
  qz_client_ui::QZUIBottomMenuLayer* bottom = nullptr;
  qz_client_ui::QZUIToolMenu* tool = nullptr;
  TouchDriver finger;
};

}  // namespace qztest
