/*
 * Lays a GtkEntry over the main window and turns its GTK signals into Windows-style messages. The
 * constructor styles the entry, connects the signals and places it, hidden until show. Tab and
 * Return then go to the control's own handle, while focus and text changes go through notifyParent
 * to the main window. The entry's address doubles as the handle, so the destructor disconnects the
 * signals and makes the bus forget the handle before it destroys the widget.
 */
#include "platform/win/QZWinEditControl.h"

#include <gdk/gdkkeysyms.h>

#include <cstdio>

#include "client/QZLogger.h"
#include "platform/win/QZWinMainWindow.h"
#include "platform/win/QZWinMessageBus.h"

namespace qzwin {

namespace {

// The theme's entry has a minimum height, padding and a border that would not fit into a
// field about 32 pixels high; the box is drawn as a plain white field. The theme would also
// animate a change of font size (as the window is resized) instead of applying it.
const char kBaseStyle[] =
    "entry { min-height: 0; min-width: 0; padding: 0 2px; margin: 0; border: none; border-radius: 0;"
    " box-shadow: none; outline: none; background: #ffffff; color: #000000; transition: none; }";

constexpr gunichar kBullet = 0x2022;

// Shift+Tab usually arrives as ISO_Left_Tab, so it counts as Tab too.
bool isTab(guint keyval) { return keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_KP_Tab; }
bool isReturn(guint keyval) { return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter; }

std::string cssNumber(double value) {
  // The CSS parser wants a dot, whatever the locale says.
  char text[32];
  // Two integers are printed, so no locale separator can appear. Further digits are cut, not
  // rounded: 10.256 gives "10.25". The value must not be negative; applyStyle passes only sizes
  // above 0.
  std::snprintf(text, sizeof text, "%d.%02d", static_cast<int>(value), static_cast<int>(value * 100) % 100);
  return text;
}

}  // namespace

std::unique_ptr<QZWinEditControl> QZWinEditControl::create(int controlId, const RECT& rect) {
  QZWinMainWindow* main = QZWinMainWindow::getInstance();
  if (main == nullptr) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qzwin::QZWinEditControl::create", __LINE__,
                                   "no main window to put edit control %d in", controlId);
    return nullptr;
  }
  return std::unique_ptr<QZWinEditControl>(new QZWinEditControl(controlId, main->getOverlay(), rect));
}

QZWinEditControl::QZWinEditControl(int controlId, GtkOverlay* overlay, const RECT& rect)
    : _controlId(controlId), _entry(gtk_entry_new()), _css(gtk_css_provider_new()), _rect(rect) {
  // A new widget has a floating reference. Sinking it gives this object its own, so the pointer
  // stays valid even if the window destroys the widget first.
  g_object_ref_sink(_entry);
  // The default natural width would be too wide for narrow fields; with one character, the size
  // request in move decides.
  gtk_entry_set_width_chars(GTK_ENTRY(_entry), 1);
  gtk_entry_set_has_frame(GTK_ENTRY(_entry), FALSE);
  // With start alignment the margins set in move act as the position; with fill the entry would
  // stretch over the overlay.
  gtk_widget_set_halign(_entry, GTK_ALIGN_START);
  gtk_widget_set_valign(_entry, GTK_ALIGN_START);
  // Keeps a gtk_widget_show_all on the window from revealing the control before show is called.
  gtk_widget_set_no_show_all(_entry, TRUE);
  gtk_style_context_add_provider(gtk_widget_get_style_context(_entry), GTK_STYLE_PROVIDER(_css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  applyStyle();
  g_signal_connect(_entry, "key-press-event", G_CALLBACK(onKey), this);
  g_signal_connect(_entry, "key-release-event", G_CALLBACK(onKey), this);
  g_signal_connect(_entry, "focus-in-event", G_CALLBACK(onFocusIn), this);
  g_signal_connect(_entry, "focus-out-event", G_CALLBACK(onFocusOut), this);
  g_signal_connect(_entry, "changed", G_CALLBACK(onChanged), this);
  gtk_overlay_add_overlay(overlay, _entry);
  move(rect);
}

QZWinEditControl::~QZWinEditControl() {
  g_signal_handlers_disconnect_by_data(_entry, this);
  QZWinMessageBus::getInstance()->forgetWindow(getHandle());
  gtk_widget_destroy(_entry);
  // Drops the reference taken in the constructor; the overlay's own reference went with the
  // destroy call.
  g_object_unref(_entry);
  g_object_unref(_css);
}

void QZWinEditControl::show() { gtk_widget_show(_entry); }

void QZWinEditControl::hide() {
  // The keys go back to the view, as a hidden child's do to its main window.
  QZWinMainWindow* main = QZWinMainWindow::getInstance();
  if (hasFocus() && main != nullptr) gtk_widget_grab_focus(main->getGLArea());
  gtk_widget_hide(_entry);
}

bool QZWinEditControl::isVisible() const { return gtk_widget_get_visible(_entry); }

void QZWinEditControl::focus() { gtk_widget_grab_focus(_entry); }

bool QZWinEditControl::hasFocus() const { return gtk_widget_has_focus(_entry); }

void QZWinEditControl::move(const RECT& rect) {
  _rect = rect;
  gtk_widget_set_margin_start(_entry, static_cast<int>(rect.left));
  gtk_widget_set_margin_top(_entry, static_cast<int>(rect.top));
  // A size request is a minimum, so the entry gets this small only because the base style removes
  // the theme's minimum size, padding and border.
  gtk_widget_set_size_request(_entry, static_cast<int>(rect.right - rect.left),
                              static_cast<int>(rect.bottom - rect.top));
}

void QZWinEditControl::setText(const std::string& text) {
  // GTK emits "changed" inside gtk_entry_set_text, so the flag tells onChanged to leave _modified
  // alone. The parent is still notified.
  _settingText = true;
  gtk_entry_set_text(GTK_ENTRY(_entry), text.c_str());
  _settingText = false;
}

std::string QZWinEditControl::getText() const { return gtk_entry_get_text(GTK_ENTRY(_entry)); }

void QZWinEditControl::setTextLimit(int characters) {
  // GTK takes 0 as no limit, and negative values are mapped to it. Text already longer than a new
  // limit is cut to fit.
  gtk_entry_set_max_length(GTK_ENTRY(_entry), characters > 0 ? characters : 0);
}

void QZWinEditControl::selectAll() { gtk_editable_select_region(GTK_EDITABLE(_entry), 0, -1); }

void QZWinEditControl::setCaretPosition(int position) { gtk_editable_set_position(GTK_EDITABLE(_entry), position); }

int QZWinEditControl::getCaretPosition() const { return gtk_editable_get_position(GTK_EDITABLE(_entry)); }

void QZWinEditControl::setFont(const std::string& family, double points, bool bold) {
  _fontFace = family;
  _fontPoints = points;
  _fontBold = bold;
  applyStyle();
}

void QZWinEditControl::setCharactersHidden(bool hidden) {
  gtk_entry_set_invisible_char(GTK_ENTRY(_entry), kBullet);
  gtk_entry_set_visibility(GTK_ENTRY(_entry), hidden ? FALSE : TRUE);
}

bool QZWinEditControl::areCharactersHidden() const { return !gtk_entry_get_visibility(GTK_ENTRY(_entry)); }

void QZWinEditControl::setInputMethod(const std::string& moduleId) {
  g_object_set(_entry, "im-module", moduleId.empty() ? nullptr : moduleId.c_str(), nullptr);
}

std::string QZWinEditControl::getInputMethod() const {
  gchar* moduleId = nullptr;
  g_object_get(_entry, "im-module", &moduleId, nullptr);
  std::string result = moduleId != nullptr ? moduleId : "";
  // g_object_get returned a newly allocated string, which has to be freed after the copy.
  g_free(moduleId);
  return result;
}

// Rebuilds the whole sheet each time, because loading replaces what the provider held. The font
// rules follow the base rule. A size of 12.5 in bold adds "font-size: 12.50pt" and "font-weight:
// bold"; an empty family or a size of 0 adds no rule and leaves the theme's value.
void QZWinEditControl::applyStyle() {
  std::string style = kBaseStyle;
  if (!_fontFace.empty()) {
    std::string face;
    for (char c : _fontFace) {
      // A quote or backslash would end or escape the quoted CSS string, so both are dropped from
      // the name.
      if (c != '"' && c != '\\') face += c;
    }
    style += " entry { font-family: \"" + face + "\"; }";
  }
  if (_fontPoints > 0.0) style += " entry { font-size: " + cssNumber(_fontPoints) + "pt; }";
  style += _fontBold ? " entry { font-weight: bold; }" : " entry { font-weight: normal; }";
  gtk_css_provider_load_from_data(_css, style.c_str(), -1, nullptr);
}

gboolean QZWinEditControl::onKey(GtkWidget*, GdkEventKey* event, QZWinEditControl* self) {
  WPARAM key = isTab(event->keyval) ? VK_TAB : isReturn(event->keyval) ? VK_RETURN : 0;
  if (key == 0) return FALSE;
  QZWinMessageBus* bus = QZWinMessageBus::getInstance();
  // Kept in a local, so sending WM_CHAR needs nothing from self after the procedure has handled
  // WM_KEYDOWN.
  HWND handle = self->getHandle();
  if (event->type == GDK_KEY_PRESS) {
    bus->sendMessage(handle, WM_KEYDOWN, key, 0);
    // The virtual key codes of Tab and Return equal their character codes, 9 and 13, so the same
    // value serves for WM_CHAR.
    bus->sendMessage(handle, WM_CHAR, key, 0);
  } else {
    bus->sendMessage(handle, WM_KEYUP, key, 0);
  }
  // TRUE stops the event here, so Tab does not move the GTK focus and Return does not activate the
  // entry.
  return TRUE;
}

gboolean QZWinEditControl::onFocusIn(GtkWidget*, GdkEvent*, QZWinEditControl* self) {
  self->notifyParent(EN_SETFOCUS);
  // FALSE lets the entry's own focus handling run afterwards.
  return FALSE;
}

gboolean QZWinEditControl::onFocusOut(GtkWidget*, GdkEvent*, QZWinEditControl* self) {
  self->notifyParent(EN_KILLFOCUS);
  return FALSE;
}

void QZWinEditControl::onChanged(GtkEditable*, QZWinEditControl* self) {
  // The flag is set before the messages go out, so a parent that calls getModify while handling
  // them sees the new state.
  if (!self->_settingText) self->_modified = true;
  self->notifyParent(EN_UPDATE);
  self->notifyParent(EN_CHANGE);
}

void QZWinEditControl::notifyParent(UINT code) {
  QZWinMessageBus* bus = QZWinMessageBus::getInstance();
  // The control id goes in the low word and the notification code in the high word, so only the
  // id's low 16 bits arrive.
  bus->sendMessage(bus->getMainWindow(), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(_controlId), code),
                   reinterpret_cast<LPARAM>(getHandle()));
}

}  // namespace qzwin
