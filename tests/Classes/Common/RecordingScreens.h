// Test helper: screens that record what the scene controller does to them, made through the
// controller's screen factory, and a status bar that records its changes. One journal holds,
// in order: "+connect2" (a screen made; screens of a kind are numbered from 1), "connect2 15"
// (a view update; a file name is added after the code), "status bar on" / "status bar off".
// A chosen kind of screen can be made to fail, or be the program's own. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Common/QZUISceneFactorySeam.h"
#include "Classes/OSSpecific/QZUIStatusBar.h"
#include "Classes/View/QZUIScene.h"
#include "cocos2d.h"

namespace qztest {

enum class ScreenKind { kConnect, kSetting, kBoard };

class RecordingScreen : public cocos2d::Scene, public qz_client_ui::QZUIScene {
 public:
  using ViewHook = std::function<void(RecordingScreen* screen, int viewUpdateCode)>;

  // The board screen shows the two nodes, as the real one does, until view update 16.
  static RecordingScreen* create(ScreenKind kind, const std::string& name, std::vector<std::string>* journal,
                                 const ViewHook& hook, cocos2d::Node* videoNode = nullptr,
                                 cocos2d::Node* strokeNode = nullptr);

  void updateView(int viewUpdateCode, qz_client_ui::QZUIViewParam* param) override;
  int getNetworkLimitTime() override;
  int getSceneType() override;

  const std::string& getName() const { return name_; }
  ScreenKind getKind() const { return kind_; }
  bool showsNodes() const { return videoNode_ != nullptr && videoNode_->getParent() == this; }

 private:
  RecordingScreen(ScreenKind kind, const std::string& name, std::vector<std::string>* journal, const ViewHook& hook);

  ScreenKind kind_;
  std::string name_;
  std::vector<std::string>* journal_;
  ViewHook hook_;
  cocos2d::Node* videoNode_ = nullptr;
  cocos2d::Node* strokeNode_ = nullptr;
};

// The program's own screen seen through the journal: each view update is recorded, then passed
// on to the screen.
class RecordedFace : public qz_client_ui::QZUIScene {
 public:
  RecordedFace(const std::string& name, std::vector<std::string>* journal, qz_client_ui::QZUIScene* screen)
      : name_(name), journal_(journal), screen_(screen) {}
  void updateView(int viewUpdateCode, qz_client_ui::QZUIViewParam* param) override;
  int getNetworkLimitTime() override { return screen_->getNetworkLimitTime(); }
  int getSceneType() override { return screen_->getSceneType(); }
  qz_client_ui::QZUIScene* getScreen() const { return screen_; }

 private:
  std::string name_;
  std::vector<std::string>* journal_;
  qz_client_ui::QZUIScene* screen_;
};

class RecordingScreens : public qz_client_ui::QZUIStatusBar {
 public:
  // Installs the recording makers and the status bar.
  RecordingScreens();
  // Puts the screens' own makers and the platform's status bar back.
  ~RecordingScreens() override;
  RecordingScreens(const RecordingScreens&) = delete;
  RecordingScreens& operator=(const RecordingScreens&) = delete;

  // From now on screens of `kind` are the program's own, their view updates still recorded.
  void useOwnScreen(ScreenKind kind);
  // The program's own screen behind the current scene's face; null for a recording screen.
  static qz_client_ui::QZUIScene* currentOwnScreen();
  // From now on screens of `kind` cannot be made (or can again).
  void setFailing(ScreenKind kind, bool failing);
  // Runs inside every view update any screen receives, after it is recorded.
  void setViewHook(const RecordingScreen::ViewHook& hook) { hook_ = hook; }

  // The journal since the last call.
  std::vector<std::string> take();
  bool has(const std::string& line) const;
  // The screen made last, any kind; null before the first.
  RecordingScreen* latest() const { return latest_; }

  void setVisible(bool visible) override;

 private:
  cocos2d::Scene* make(ScreenKind kind, qz_client_ui::QZUIScene** face, cocos2d::Node* videoNode = nullptr,
                       cocos2d::Node* strokeNode = nullptr);
  // The journal's name for the next screen of `kind`, recorded as made.
  std::string nameMade(ScreenKind kind);
  cocos2d::Scene* recordOwn(ScreenKind kind, cocos2d::Scene* scene, qz_client_ui::QZUIScene* screen,
                            qz_client_ui::QZUIScene** face);

  qz_client_ui::QZUISceneMakers makers_;
  std::vector<std::string> journal_;
  size_t taken_ = 0;
  int made_[3] = {0, 0, 0};
  bool failing_[3] = {false, false, false};
  RecordingScreen::ViewHook hook_;
  RecordingScreen* latest_ = nullptr;
  std::vector<std::unique_ptr<RecordedFace>> faces_;
};

}  // namespace qztest
