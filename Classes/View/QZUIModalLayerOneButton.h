// QZUIModalLayerOneButton: a dialog with one button under its face; a tap reports to the
// callback, when one is set, and the dialog stays until its screen removes it. Main thread
// only.
#pragma once

#include <string>

#include "Classes/View/QZUIModalLayer.h"
#include "Classes/View/QZUIModalLayerCallback.h"

namespace qz_client_ui {

class QZUILabelButton;
class QZUIMenu;
class QZUIModalDialog;

class QZUIModalLayerOneButton : public QZUIModalLayer {
 public:
  // The video-delay dialog (record 111); null (logged) when it cannot be built.
  static QZUIModalLayerOneButton* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);
  // One-button record `tag` whose face shows labels `labelTag1` and `labelTag2` (202: none)
  // with the given texts (their own when empty).
  static QZUIModalLayerOneButton* createWithDialogLabel(int tag, int labelTag1, const std::string& text1, int labelTag2,
                                                        const std::string& text2, cocos2d::Node* parentNode,
                                                        QZUIViewCommon* parentView);

  using QZUIModalLayer::initWithParam;
  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  virtual bool initWithDialogLabel(int tag, int labelTag1, const std::string& text1, int labelTag2,
                                   const std::string& text2, cocos2d::Node* parentNode);
  // Not owned; the screen that sets it outlives the dialog.
  virtual void setCallback(QZUIModalLayerOneButtonCallback* callback) { callback_ = callback; }

  QZUIModalDialog* getDialog() const { return dialog_; }
  QZUILabelButton* getButton() const { return button_; }

 protected:
  explicit QZUIModalLayerOneButton(QZUIViewCommon* parentView) : QZUIModalLayer(parentView) {}

 private:
  // The record's cover, the face made by `makeDialog` from its dialog-frame tag, the button.
  template <class MakeDialog>
  bool build(int tag, cocos2d::Node* parentNode, MakeDialog makeDialog, const char* function);

  QZUIModalDialog* dialog_ = nullptr;
  QZUIMenu* menu_ = nullptr;
  QZUILabelButton* button_ = nullptr;
  QZUIModalLayerOneButtonCallback* callback_ = nullptr;
};

}  // namespace qz_client_ui
