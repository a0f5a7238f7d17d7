// QZUISettingLayer: the settings screen's one layer, in three states that share its title bar,
// back button and scrolling list: 0 the settings list (upload quality, version, and the licence
// row where the platform offers licence display), 1 the licence list, 2 one licence's text.
// Back steps 2 -> 1 -> 0 and, in state 0, asks to leave the screen (request 22). Main thread
// only.
#pragma once

#include <string>

#include "Classes/View/QZUILayerColor.h"

namespace cocos2d {
class Ref;
}  // namespace cocos2d

namespace qz_client_ui {

class QZUILabel;
class QZUIListView;
class QZUIMenu;
class QZUIMenuItemImage;
class QZUISettingTitleLayer;

class QZUISettingLayer : public QZUILayerColor {
 public:
  enum State { kSettings = 0, kLicenseList = 1, kLicenseText = 2 };

  // The layer (colour frame 140) placed in `owner`; null (logged) when it cannot be built.
  static QZUISettingLayer* create(cocos2d::Node* owner, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, cocos2d::Node* owner);
  void buttonCallback(cocos2d::Ref* sender);
  // Back from a licence state: 2 -> 1, 1 -> 0; a state other than 0, 1 and 2 is logged.
  void stepBack();
  // Empties the list and fills it for `state`; nothing when the layer is in it already.
  void changeState(int state);
  bool entryDisplaySetting();
  bool entryDisplayLicenseList();
  bool entryDisplayLicenseContent();

  int getState() const { return state_; }
  // The licence file state 2 shows.
  void setLicenseFile(const std::string& fileName) { licenseFile_ = fileName; }
  const std::string& getLicenseFile() const { return licenseFile_; }
  QZUIListView* getListView() const { return list_; }
  QZUISettingTitleLayer* getSettingTitle() const { return settingTitle_; }
  QZUISettingTitleLayer* getLicenseTitle() const { return licenseTitle_; }
  QZUILabel* getFooterLabel() const { return footer_; }
  QZUIMenuItemImage* getBackButton() const { return backButton_; }

 protected:
  explicit QZUISettingLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  static void logUnknownState(const char* function, int line);
  // Appends `row` (none: false) and a separator line (colour frame 186) to the list.
  bool appendRow(cocos2d::Node* row);
  // Title 189 and the footer in state 0, title 190 without footer in the licence states.
  void showTitleFor(int state);

  QZUIMenu* backMenu_ = nullptr;
  QZUIMenuItemImage* backButton_ = nullptr;
  QZUIListView* list_ = nullptr;
  QZUISettingTitleLayer* settingTitle_ = nullptr;
  QZUISettingTitleLayer* licenseTitle_ = nullptr;
  QZUILabel* footer_ = nullptr;
  int state_ = kSettings;
  std::string licenseFile_;
};

}  // namespace qz_client_ui
