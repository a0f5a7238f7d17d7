// QZWinEditControl: a one-line native edit box laid over the GL view (a GtkEntry in the main
// window's overlay), created hidden at a rectangle in client pixels. It reports to the main
// window as a Windows edit control does: WM_COMMAND with its control id and EN_SETFOCUS,
// EN_KILLFOCUS, EN_UPDATE then EN_CHANGE after every change of its text. The modification
// flag is set by the user's changes only (typed, pasted, composed), never by setText.
// Tab and Return never reach the entry: on press they go to the control's own procedure as
// WM_KEYDOWN and WM_CHAR, on release as WM_KEYUP (the procedure can be replaced through the
// message bus, with the control's handle). A secret field shows one bullet per character; an
// input method can be chosen per control. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/win/QZWinMessages.h"

namespace qzwin {

class QZWinEditControl {
 public:
  // Null, logged, without an attached main window.
  static std::unique_ptr<QZWinEditControl> create(int controlId, const RECT& rect);
  // Removes the entry from the window.
  ~QZWinEditControl();
  QZWinEditControl(const QZWinEditControl&) = delete;
  QZWinEditControl& operator=(const QZWinEditControl&) = delete;

  HWND getHandle() const { return reinterpret_cast<HWND>(_entry); }
  int getControlId() const { return _controlId; }
  GtkWidget* getWidget() const { return _entry; }

  void show();
  // A focused control gives the focus to the GL view (and reports EN_KILLFOCUS) first.
  void hide();
  bool isVisible() const;
  void focus();
  bool hasFocus() const;
  // Client pixels of the main window.
  void move(const RECT& rect);
  const RECT& getRect() const { return _rect; }

  void setText(const std::string& text);
  std::string getText() const;
  // At most `characters` characters can be typed (0: no limit).
  void setTextLimit(int characters);
  void selectAll();
  // The caret before character `position` (-1: after the last one).
  void setCaretPosition(int position);
  int getCaretPosition() const;
  bool getModify() const { return _modified; }
  void setModify(bool modified) { _modified = modified; }
  // Font family, size in points (1/72 inch; a Windows character format's twips / 20) and weight.
  void setFont(const std::string& family, double points, bool bold);
  // Hidden: every character shows as a bullet (the text stays as typed, and cannot be copied).
  void setCharactersHidden(bool hidden);
  bool areCharactersHidden() const;
  // GTK's input-method module for this control, by id ("gtk-im-context-simple": plain keys and
  // compose sequences, no preedit window); empty: the desktop's choice.
  void setInputMethod(const std::string& moduleId);
  std::string getInputMethod() const;

 private:
  QZWinEditControl(int controlId, GtkOverlay* overlay, const RECT& rect);

  static gboolean onKey(GtkWidget* widget, GdkEventKey* event, QZWinEditControl* self);
  static gboolean onFocusIn(GtkWidget* widget, GdkEvent* event, QZWinEditControl* self);
  static gboolean onFocusOut(GtkWidget* widget, GdkEvent* event, QZWinEditControl* self);
  static void onChanged(GtkEditable* editable, QZWinEditControl* self);

  void notifyParent(UINT code);
  void applyStyle();

  const int _controlId;
  GtkWidget* _entry;
  GtkCssProvider* _css;
  RECT _rect;
  std::string _fontFace;
  double _fontPoints = 0.0;
  bool _fontBold = false;
  bool _modified = false;
  bool _settingText = false;
};

}  // namespace qzwin
