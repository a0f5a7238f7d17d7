// QZUIModalDialog: a dialog's face: its background picture with up to two labels, either the
// record's labels with their own texts or chosen labels with given texts. Main thread only.
#pragma once

#include <string>

#include "Classes/View/QZUISprite.h"

namespace qz_client_ui {

class QZUILabel;

class QZUIModalDialog : public QZUISprite {
 public:
  // Dialog frame `tag` with the two labels its record names (both must exist), placed in
  // `parentNode`; null (logged) when it cannot be built.
  static QZUIModalDialog* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);
  // Dialog frame `tag` with labels `labelTag1` and `labelTag2` (202: none), each showing its
  // given text, or its own when the given one is empty.
  static QZUIModalDialog* createWithLabel(int tag, int labelTag1, const std::string& text1, int labelTag2,
                                          const std::string& text2, cocos2d::Node* parentNode,
                                          QZUIViewCommon* parentView);

  using QZUISprite::initWithParam;
  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);
  virtual bool initWithLabel(int tag, int labelTag1, const std::string& text1, int labelTag2, const std::string& text2,
                             cocos2d::Node* parentNode);

  QZUILabel* getFirstLabel() const { return firstLabel_; }
  QZUILabel* getSecondLabel() const { return secondLabel_; }

 protected:
  explicit QZUIModalDialog(QZUIViewCommon* parentView) : QZUISprite(parentView) {}

 private:
  bool initFrame(int tag, cocos2d::Node* parentNode, const char* function);
  // Label `tag` with `text` (its own when empty), fitted again to its maximum width; null
  // (logged) when it cannot be built.
  QZUILabel* addLabel(int tag, const std::string& text);

  QZUILabel* firstLabel_ = nullptr;
  QZUILabel* secondLabel_ = nullptr;
};

}  // namespace qz_client_ui
