// QZUIInputLabel: what a text field shows while it is not edited, and what a tap on it opens:
// a menu item of the field's size (anchored at its top-left corner) showing the field's frame
// picture with the placeholder or the committed text over it, left-aligned and centred
// vertically; the placeholder shows exactly while the text is empty. Main thread only.
#pragma once

#include <string>

#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUIMenuItemImage.h"

namespace qz_client_ui {

class QZUIInputLabel : public QZUIMenuItemImage {
 public:
  // The field of edit-box record `tag`, placed in `menu`; null (logged) when it cannot be built.
  static QZUIInputLabel* create(int tag, cocos2d::Node* menu, QZUIViewCommon* menuView);

  bool initWithParam(int tag, cocos2d::Node* menu);

  void setText(const std::string& text);
  std::string getText() const;
  void updatePlaceholder();

  QZUILabel* getPlaceholderLabel() const { return _placeholder; }
  QZUILabel* getTextLabel() const { return _text; }

 protected:
  explicit QZUIInputLabel(QZUIViewCommon* menuView) : QZUIMenuItemImage(menuView) {}

 private:
  QZUILabel* _placeholder = nullptr;
  QZUILabel* _text = nullptr;
};

}  // namespace qz_client_ui
