// QZUIInputWindow: the native text box laid over a field while it is edited: an edit control of
// the window services at the field's design rectangle mapped into the window, placed again on
// every restore and maximise and hidden when the user drags the frame or the window loses the
// pointer. Focus, visibility and text changes go to the listeners (shown: editing began; hidden:
// ended); only ASCII can be entered, anything else puts the last accepted text back. Tab and
// Return typed in the box become the engine's key events (8 and 35) and insert nothing. The
// font is the field's, half the box's height; the text is black and centred vertically in the
// box (the edit control centres it). A secret box shows bullets. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/OSSpecific/Win/QZUIInputWindowListener.h"
#include "Classes/OSSpecific/Win/QZUIWindowMessageListener.h"
#include "client/QZMutex.h"
#include "platform/cocos/CCSize.h"
#include "platform/cocos/CCVec2.h"
#include "platform/win/QZWinEditControl.h"

namespace qz_client_ui {

class QZUIInputWindow : public QZUIWindowMessageListener {
 public:
  // `position` is the field's top-left corner and `size` its size, in design units (origin at
  // the top-left); `textLimit` in characters. Null (logged) when the box cannot be made.
  static std::unique_ptr<QZUIInputWindow> createWithParam(const cocos2d::Vec2& position, const cocos2d::Size& size,
                                                          const std::string& fontName, int textLimit);
  ~QZUIInputWindow() override;
  QZUIInputWindow(const QZUIInputWindow&) = delete;
  QZUIInputWindow& operator=(const QZUIInputWindow&) = delete;

  int notifyWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  void setText(const std::string& text);
  // At most the text limit in characters; also becomes the last accepted text.
  std::string getText();
  // Shows the box with the focus and its text selected; listeners hear editing began.
  void show();
  // Hides the box; listeners hear editing ended, also when it was hidden already.
  void hide();
  // While locked, text changes are not reported.
  void setLocked(bool locked);
  bool isShown() const { return _shown; }
  // Places the box over its field again and sizes its font.
  void resize();
  // Bullets in place of the characters.
  void setSecret(bool secret);

  void addListener(QZUIInputWindowListener* listener);
  void removeListener(QZUIInputWindowListener* listener);

  int getControlId() const { return _controlId; }
  qzwin::QZWinEditControl* getEditControl() const { return _control.get(); }

 private:
  QZUIInputWindow() = default;
  bool initWithParam(const cocos2d::Vec2& position, const cocos2d::Size& size, const std::string& fontName,
                     int textLimit);

  // The edit control's procedure: Tab and Return become key events.
  static LRESULT overrideEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void onCommand(UINT code);
  void filterText();
  void notifyTextChanged();
  bool isLocked();

  // The window object of each edit control, for its procedure.
  static std::map<HWND, QZUIInputWindow*>& windows();

  std::unique_ptr<qzwin::QZWinEditControl> _control;
  int _controlId = 0;
  int _x = 0;
  int _y = 0;
  int _width = 0;
  int _height = 0;
  std::string _fontName;
  int _textLimit = 0;
  std::vector<QZUIInputWindowListener*> _listeners;
  std::string _lastText;
  bool _locked = false;
  bool _shown = false;
  qz::QZMutex _lock;
  WNDPROC _previousProcedure = nullptr;
};

}  // namespace qz_client_ui
