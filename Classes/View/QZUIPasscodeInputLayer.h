// QZUIPasscodeInputLayer: the connect screen's passcode input: the passcode field, shown in
// bullets, beside its left-edge picture. It tells the screen when editing of the passcode
// begins (7) and ends (6) and passes text changes (2) on; every other request of its children
// stops here. Main thread only.
#pragma once

#include <string>

#include "Classes/View/QZUIInputBox.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUISprite.h"
#include "platform/cocos/ui/UIEditBox.h"

namespace qz_client_ui {

class QZUIPasscodeInputLayer : public QZUILayerColor, public cocos2d::ui::EditBoxDelegate {
 public:
  // Colour frame 10 in `screen`; null (logged) when it cannot be built.
  static QZUIPasscodeInputLayer* create(cocos2d::Node* screen, QZUIViewCommon* screenView);

  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);
  bool notifyQZUI(int requestCode, QZUIControlParam* param) override;

  // The committed passcode.
  std::string getText() const;

  // Where a text widget of the engine lies over the field (not on this platform).
  void editBoxEditingDidBegin(cocos2d::ui::EditBox* editBox) override;
  void editBoxTextChanged(cocos2d::ui::EditBox* editBox, const std::string& text) override;
  void editBoxEditingDidEnd(cocos2d::ui::EditBox* editBox) override;
  void editBoxReturn(cocos2d::ui::EditBox* editBox) override;

  QZUIInputBox* getInputBox() const { return _field; }

 protected:
  explicit QZUIPasscodeInputLayer(QZUIViewCommon* screenView) : QZUILayerColor(screenView) {}

 private:
  QZUISprite* _edge = nullptr;
  QZUIInputBox* _field = nullptr;
};

}  // namespace qz_client_ui
