// QZUIIPInputLayer: the connect screen's address input: the field for the board's address
// between its left-edge picture and the clear button. It tells the screen when editing of the
// address begins (5) and ends (4), passes text changes (2) on and reports the clear (3); every
// other request of its children stops here. Main thread only.
#pragma once

#include <string>

#include "Classes/View/QZUIInputBox.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIMenu.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUISprite.h"
#include "platform/cocos/ui/UIEditBox.h"

namespace qz_client_ui {

class QZUIIPInputLayer : public QZUILayerColor, public cocos2d::ui::EditBoxDelegate {
 public:
  // Colour frame 4 in `screen`; null (logged) when it cannot be built.
  static QZUIIPInputLayer* create(cocos2d::Node* screen, QZUIViewCommon* screenView);

  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);
  bool notifyQZUI(int requestCode, QZUIControlParam* param) override;

  // The committed address.
  std::string getText() const;
  void setText(const std::string& text);

  // Where a text widget of the engine lies over the field (not on this platform).
  void editBoxEditingDidBegin(cocos2d::ui::EditBox* editBox) override;
  void editBoxTextChanged(cocos2d::ui::EditBox* editBox, const std::string& text) override;
  void editBoxEditingDidEnd(cocos2d::ui::EditBox* editBox) override;
  void editBoxReturn(cocos2d::ui::EditBox* editBox) override;

  QZUIInputBox* getInputBox() const { return _field; }
  QZUIMenuItemImage* getClearButton() const { return _clearButton; }

 protected:
  explicit QZUIIPInputLayer(QZUIViewCommon* screenView) : QZUILayerColor(screenView) {}

 private:
  void onClear(cocos2d::Ref* sender);

  QZUISprite* _edge = nullptr;
  QZUIMenu* _clearMenu = nullptr;
  QZUIMenuItemImage* _clearButton = nullptr;
  QZUIInputBox* _field = nullptr;
  cocos2d::ui::EditBox* _editBox = nullptr;
};

}  // namespace qz_client_ui
