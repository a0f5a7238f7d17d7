/*
 * Replaces the screen factory's makers and the status bar with ones that write to a journal. A
 * screen is either a RecordingScreen, which is scene and face in one, or the program's own screen
 * behind a RecordedFace that records an update and then passes it on. Both kinds share the
 * journal, the counters used for names and the failure switches. Since the makers hold a pointer
 * to the RecordingScreens object, its destructor puts the default makers back.
 */
#include "tests/Classes/Common/RecordingScreens.h"

#include <algorithm>

#include "Classes/Common/QZUIViewParam.h"
#include "nodes/QZNode.h"
#include "nodes/StrokeNode.h"

namespace qztest {

namespace {

// This table and the two below are indexed by ScreenKind, so their order must follow the enum:
// connect, setting, board.
const char* const kKindNames[] = {"connect", "settings", "board"};

constexpr int kSceneTypes[] = {0, 3, 1};
constexpr int kNetworkLimits[] = {0, 0, 10};

int index(ScreenKind kind) { return static_cast<int>(kind); }

std::string journalLine(const std::string& name, int viewUpdateCode, qz_client_ui::QZUIViewParam* param) {
  std::string line = name + " " + std::to_string(viewUpdateCode);
  // The cast is null for a null parameter and for other parameter types, which leaves just name
  // and code, as in "connect1 2".
  if (auto* fileName = dynamic_cast<qz_client_ui::QZUIViewParamFileName*>(param)) line += " " + fileName->fileName;
  return line;
}

}  // namespace

RecordingScreen::RecordingScreen(ScreenKind kind, const std::string& name, std::vector<std::string>* journal,
                                 const ViewHook& hook)
    : kind_(kind), name_(name), journal_(journal), hook_(hook) {}

RecordingScreen* RecordingScreen::create(ScreenKind kind, const std::string& name, std::vector<std::string>* journal,
                                         const ViewHook& hook, cocos2d::Node* videoNode, cocos2d::Node* strokeNode) {
  auto* screen = new RecordingScreen(kind, name, journal, hook);
  screen->init();
  screen->autorelease();
  for (cocos2d::Node* node : {videoNode, strokeNode}) {
    // The connect and settings makers pass no nodes, so null is normal here.
    if (node != nullptr) screen->addChild(node);
  }
  screen->videoNode_ = videoNode;
  screen->strokeNode_ = strokeNode;
  return screen;
}

// The order is fixed: record, take the nodes off, call the hook. A hook therefore finds its own
// update in the journal and the nodes already gone.
void RecordingScreen::updateView(int viewUpdateCode, qz_client_ui::QZUIViewParam* param) {
  journal_->push_back(journalLine(name_, viewUpdateCode, param));
  if (viewUpdateCode == qz_client_ui::E_QZUI_VIEW_PARAM_UPDATE_TYPE_REMOVE_BOARD_NODES) {
    for (cocos2d::Node* node : {videoNode_, strokeNode_}) {
      // A node that has since been added to another parent is left where it is.
      if (node != nullptr && node->getParent() == this) node->removeFromParent();
    }
  }
  if (hook_) hook_(this, viewUpdateCode);
}

int RecordingScreen::getNetworkLimitTime() { return kNetworkLimits[index(kind_)]; }

int RecordingScreen::getSceneType() { return kSceneTypes[index(kind_)]; }

RecordingScreens::RecordingScreens() {
  qz_client_ui::QZUISceneMakers& makers = makers_;
  makers.connect = [this](qz_client_ui::QZUIViewQuillmarkControlIF*, qz_client_ui::QZUIScene** face) {
    return make(ScreenKind::kConnect, face);
  };
  makers.setting = [this](qz_client_ui::QZUIViewQuillmarkControlIF*, qz_client_ui::QZUIScene** face) {
    return make(ScreenKind::kSetting, face);
  };
  makers.board = [this](qz_client_ui::QZUIViewQuillmarkControlIF*, qz_client_ui::QZUIScene** face,
                        cocos2d::QZNode* videoNode, cocos2d::StrokeNode* strokeNode) {
    return make(ScreenKind::kBoard, face, videoNode, strokeNode);
  };
  qz_client_ui::setSceneMakers(makers_);
  qz_client_ui::QZUIStatusBar::setInstance(this);
}

void RecordedFace::updateView(int viewUpdateCode, qz_client_ui::QZUIViewParam* param) {
  journal_->push_back(journalLine(name_, viewUpdateCode, param));
  screen_->updateView(viewUpdateCode, param);
}

// Swaps one maker for a wrapper around the program's own. The wrapper starts from the default
// makers, not from makers_, so it does not end up calling the recording maker it replaces.
void RecordingScreens::useOwnScreen(ScreenKind kind) {
  const qz_client_ui::QZUISceneMakers own = qz_client_ui::defaultSceneMakers();
  switch (kind) {
    case ScreenKind::kConnect:
      // `own` is captured by value because the local is gone when the maker runs.
      makers_.connect = [this, own](qz_client_ui::QZUIViewQuillmarkControlIF* controller,
                                    qz_client_ui::QZUIScene** face) {
        // The program's maker reports its screen here instead of in `face`, so that recordOwn()
        // can put a recording face in between.
        qz_client_ui::QZUIScene* screen = nullptr;
        cocos2d::Scene* scene = own.connect(controller, &screen);
        return recordOwn(ScreenKind::kConnect, scene, screen, face);
      };
      break;
    case ScreenKind::kSetting:
      makers_.setting = [this, own](qz_client_ui::QZUIViewQuillmarkControlIF* controller,
                                    qz_client_ui::QZUIScene** face) {
        qz_client_ui::QZUIScene* screen = nullptr;
        cocos2d::Scene* scene = own.setting(controller, &screen);
        return recordOwn(ScreenKind::kSetting, scene, screen, face);
      };
      break;
    case ScreenKind::kBoard:
      makers_.board = [this, own](qz_client_ui::QZUIViewQuillmarkControlIF* controller, qz_client_ui::QZUIScene** face,
                                  cocos2d::QZNode* videoNode, cocos2d::StrokeNode* strokeNode) {
        qz_client_ui::QZUIScene* screen = nullptr;
        cocos2d::Scene* scene = own.board(controller, &screen, videoNode, strokeNode);
        return recordOwn(ScreenKind::kBoard, scene, screen, face);
      };
      break;
  }
  // Applies to screens made from now on; those already made stay as they are.
  qz_client_ui::setSceneMakers(makers_);
}

cocos2d::Scene* RecordingScreens::recordOwn(ScreenKind kind, cocos2d::Scene* scene, qz_client_ui::QZUIScene* screen,
                                            qz_client_ui::QZUIScene** face) {
  // A failure returns before a name is given, so it writes no "+" line, uses up no number and
  // leaves `face` untouched.
  if (failing_[index(kind)] || scene == nullptr || screen == nullptr) return nullptr;
  // faces_ owns the face, while the caller gets a bare pointer. Faces are kept until this object
  // goes, and since each is allocated on its own, the pointer stays good when the vector grows.
  faces_.push_back(std::make_unique<RecordedFace>(nameMade(kind), &journal_, screen));
  *face = faces_.back().get();
  return scene;
}

qz_client_ui::QZUIScene* RecordingScreens::currentOwnScreen() {
  // A RecordingScreen is not a RecordedFace, so the cast gives null for it.
  auto* face = dynamic_cast<RecordedFace*>(qz_client_ui::QZUISceneFactory::getCurrentScene());
  return face != nullptr ? face->getScreen() : nullptr;
}

std::string RecordingScreens::nameMade(ScreenKind kind) {
  // Counts up before use, so the first board is "board1" and the next "board2".
  const std::string name = kKindNames[index(kind)] + std::to_string(++made_[index(kind)]);
  journal_.push_back("+" + name);
  return name;
}

RecordingScreens::~RecordingScreens() {
  qz_client_ui::setSceneMakers(qz_client_ui::defaultSceneMakers());
  qz_client_ui::QZUIStatusBar::setInstance(nullptr);
}

cocos2d::Scene* RecordingScreens::make(ScreenKind kind, qz_client_ui::QZUIScene** face, cocos2d::Node* videoNode,
                                       cocos2d::Node* strokeNode) {
  if (failing_[index(kind)]) return nullptr;
  const std::string name = nameMade(kind);
  // Looks up hook_ at each update instead of copying it, so a hook set later also reaches screens
  // made before it.
  RecordingScreen::ViewHook hook = [this](RecordingScreen* screen, int code) {
    if (hook_) hook_(screen, code);
  };
  latest_ = RecordingScreen::create(kind, name, &journal_, hook, videoNode, strokeNode);
  *face = latest_;
  return latest_;
}

void RecordingScreens::setFailing(ScreenKind kind, bool failing) { failing_[index(kind)] = failing; }

std::vector<std::string> RecordingScreens::take() {
  // Lines stay in the journal and only the mark moves: with 5 lines and taken_ at 2, this returns
  // the last 3 and sets taken_ to 5. A second call right after returns nothing.
  std::vector<std::string> lines(journal_.begin() + taken_, journal_.end());
  taken_ = journal_.size();
  return lines;
}

bool RecordingScreens::has(const std::string& line) const {
  // Searches only the lines not yet taken and leaves the mark alone. Whole lines are compared, so
  // "connect1 1" does not match "connect1 13".
  return std::find(journal_.begin() + taken_, journal_.end(), line) != journal_.end();
}

void RecordingScreens::setVisible(bool visible) { journal_.push_back(visible ? "status bar on" : "status bar off"); }

}  // namespace qztest
