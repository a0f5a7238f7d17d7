// QZWinFileDialog: the open-file dialog — a GtkFileChooserDialog, transient for the main
// window and modal (the window is blocked as a Windows dialog blocks its owner, while GTK's
// main loop and the frame loop keep running). It is answered through its response signal,
// never a nested loop: `done` is called once, on the main thread, with the full paths picked
// (accepted) or none (cancelled, closed, or closed from code with close()). Filters are a
// display text with patterns such as "*.jpg", matched without regard to case. GTK hands the
// files over in the order of its view, not in the order they were clicked: a document built
// from the list follows that order. One dialog at a time; main thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace qzwin {

struct QZWinFileFilter {
  std::string displayText;
  std::vector<std::string> patterns;  // "*.jpg"
};

struct QZWinFileDialogOptions {
  std::string title;
  bool multiple = false;
  std::vector<QZWinFileFilter> filters;  // the first one is selected
  std::string startFolder;               // empty: GTK's choice
};

class QZWinFileDialog {
 public:
  using Done = std::function<void(bool accepted, const std::vector<std::string>& paths)>;

  static QZWinFileDialog* getInstance();

  // False (logged) while another dialog is open or without a main window.
  bool open(const QZWinFileDialogOptions& options, Done done);
  // Closes an open dialog, reported as a cancel; nothing without one.
  void close();
  bool isOpen() const { return _dialog != nullptr; }
  // The open dialog, or null.
  GtkWidget* getDialog() const { return _dialog; }

  // A file name against patterns such as "*.png", without regard to case.
  static bool matches(const std::vector<std::string>& patterns, const std::string& name);
  // The user's pictures folder; the home folder when the desktop names none.
  static std::string picturesFolder();

 private:
  QZWinFileDialog() = default;
  static void onResponse(GtkDialog* dialog, gint response, QZWinFileDialog* self);
  static gboolean matchFilter(const GtkFileFilterInfo* info, gpointer patterns);
  void finish(bool accepted);

  GtkWidget* _dialog = nullptr;
  Done _done;
};

}  // namespace qzwin
