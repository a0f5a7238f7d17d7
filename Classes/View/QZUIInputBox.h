// QZUIInputBox: a text field of the screens, made from an edit-box record: a transparent frame
// at the record's place whose content is this platform's field (the label and, while edited,
// the native text box). Its text events go to the parent view. Main thread only.
#pragma once

#include <string>

#include "Classes/OSSpecific/Win/QZUIInputBoxImpl.h"
#include "Classes/View/QZUILayerColor.h"

namespace qz_client_ui {

class QZUIInputBox : public QZUILayerColor {
 public:
  // Edit box `tag`, placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIInputBox* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode);

  std::string getText() const;
  void setText(const std::string& text);
  // Bullets in place of the characters (a passcode).
  void setSecret(bool secret);

  QZUIInputBoxImpl* getImpl() const { return _impl; }

 protected:
  explicit QZUIInputBox(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  QZUIInputBoxImpl* _impl = nullptr;
};

}  // namespace qz_client_ui
