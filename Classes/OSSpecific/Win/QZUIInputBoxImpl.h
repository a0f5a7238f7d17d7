// QZUIInputBoxImpl: the content of a text field on this platform: the committed text shown in
// a tappable label and, from the first tap on, the native text box laid over it while it is
// edited. What the box reports climbs the view chain as text events (request 14): 0 editing
// began, 2 the text changed, 1 editing ended. A secret field shows one bullet per character in
// label and box and keeps its text here. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Classes/OSSpecific/Win/QZUIInputLabel.h"
#include "Classes/OSSpecific/Win/QZUIInputWindow.h"
#include "Classes/OSSpecific/Win/QZUIInputWindowListener.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIMenu.h"

namespace qz_client_ui {

class QZUIInputBoxImpl : public QZUILayerColor, public QZUIInputWindowListener {
 public:
  // The field of edit-box record `tag` at (0, 0) of `owner`; null (logged) when it cannot be
  // built.
  static QZUIInputBoxImpl* create(int tag, cocos2d::Node* owner, QZUIViewCommon* parentView);
  ~QZUIInputBoxImpl() override;

  bool initWithParam(int tag, cocos2d::Node* owner);

  void setText(const std::string& text);
  // The committed text.
  std::string getText() const;
  // Bullets in place of the characters, in label and box.
  void setSecret(bool secret);
  // Commits the box's text and leaves the box hidden and locked (nothing it shows is reported
  // until setLocked(false)); nothing while no box was made.
  void closeInputWindow();
  // Nothing while no box was made.
  void setLocked(bool locked);

  void onLabelTapped(cocos2d::Ref* sender);
  bool createInputWindow();

  void onEditingDidBegin() override;
  void onTextChanged(const std::string& text) override;
  void onEditingDidEnd() override;

  // Null until the first tap.
  QZUIInputWindow* getInputWindow() const { return _window.get(); }
  QZUIInputLabel* getLabel() const { return _label; }

 protected:
  explicit QZUIInputBoxImpl(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  void commit(const std::string& text);
  // Request 14 to the parent view.
  void sendTextEvent(int event);

  std::unique_ptr<QZUIInputWindow> _window;
  QZUIMenu* _menu = nullptr;
  QZUIInputLabel* _label = nullptr;
  int _editBoxTag = 0;
  bool _secret = false;
  // A secret field's committed text (its label shows bullets).
  std::string _secretText;
};

}  // namespace qz_client_ui
