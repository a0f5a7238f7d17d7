/*
 * Shows a GTK file chooser without blocking the caller. open builds the dialog, keeps the callback
 * and returns; the answer comes later through onResponse or close, which both end in finish. A
 * non-null _dialog makes a second open fail, and finish clears it before it runs the callback.
 */
#include "platform/win/QZWinFileDialog.h"

#include <fnmatch.h>

#include "client/QZLogger.h"
#include "platform/win/QZWinMainWindow.h"

namespace qzwin {

namespace {

// Folds only A to Z; accented and other letters keep their case and must match exactly.
std::string lowerCase(const std::string& text) {
  gchar* lower = g_ascii_strdown(text.c_str(), -1);
  std::string result = lower;
  g_free(lower);
  return result;
}

void freePatterns(gpointer patterns) { delete static_cast<std::vector<std::string>*>(patterns); }

}  // namespace

QZWinFileDialog* QZWinFileDialog::getInstance() {
  static QZWinFileDialog* instance = new QZWinFileDialog();
  return instance;
}

// Both sides are lowered, so "*.PNG" matches "photo.png". Empty patterns are skipped, and an empty
// list matches nothing.
bool QZWinFileDialog::matches(const std::vector<std::string>& patterns, const std::string& name) {
  std::string lowerName = lowerCase(name);
  for (const std::string& pattern : patterns) {
    if (!pattern.empty() && fnmatch(lowerCase(pattern).c_str(), lowerName.c_str(), 0) == 0) return true;
  }
  return false;
}

std::string QZWinFileDialog::picturesFolder() {
  const gchar* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
  // GLib returns null when no pictures folder is configured.
  return pictures != nullptr ? pictures : g_get_home_dir();
}

gboolean QZWinFileDialog::matchFilter(const GtkFileFilterInfo* info, gpointer patterns) {
  // The fallback is a full path. With fnmatch flags of 0 a star also spans slashes, so "*.png"
  // still matches it.
  const char* name = info->display_name != nullptr ? info->display_name : info->filename;
  return name != nullptr && matches(*static_cast<std::vector<std::string>*>(patterns), name);
}

bool QZWinFileDialog::open(const QZWinFileDialogOptions& options, Done done) {
  QZWinMainWindow* main = QZWinMainWindow::getInstance();
  if (_dialog != nullptr || main == nullptr) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qzwin::QZWinFileDialog::open", __LINE__, "%s",
                                   main == nullptr ? "no main window" : "a dialog is open already");
    return false;
  }
  _dialog = gtk_file_chooser_dialog_new(options.title.c_str(), main->getWindow(), GTK_FILE_CHOOSER_ACTION_OPEN,
                                        "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(_dialog);
  gtk_window_set_modal(GTK_WINDOW(_dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(_dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (const QZWinFileFilter& filter : options.filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.displayText.c_str());
    // The chooser runs the filter after open has returned, when the options may be gone. Each
    // filter therefore owns a heap copy of its patterns, which freePatterns deletes along with the
    // filter.
    gtk_file_filter_add_custom(gtkFilter, GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
                               matchFilter, new std::vector<std::string>(filter.patterns), freePatterns);
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
  if (!options.startFolder.empty()) gtk_file_chooser_set_current_folder(chooser, options.startFolder.c_str());
  _done = std::move(done);
  g_signal_connect(_dialog, "response", G_CALLBACK(onResponse), this);
  gtk_widget_show(_dialog);
  return true;
}

void QZWinFileDialog::close() {
  if (_dialog != nullptr) finish(false);
}

void QZWinFileDialog::onResponse(GtkDialog*, gint response, QZWinFileDialog* self) {
  self->finish(response == GTK_RESPONSE_ACCEPT);
}

void QZWinFileDialog::finish(bool accepted) {
  std::vector<std::string> paths;
  if (accepted) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(_dialog));
    for (GSList* file = files; file != nullptr; file = file->next) {
      paths.emplace_back(static_cast<char*>(file->data));
    }
    // GTK hands over both the list and its strings; the paths were copied above.
    g_slist_free_full(files, g_free);
  }
  GtkWidget* dialog = _dialog;
  _dialog = nullptr;
  // Disconnecting first keeps the destruction from leading back into finish.
  g_signal_handlers_disconnect_by_data(dialog, this);
  gtk_widget_destroy(dialog);
  // The callback is moved out and the member cleared before the call, so the callback may open the
  // next dialog itself.
  Done done = std::move(_done);
  _done = nullptr;
  // Accepting without any local path counts as a cancel: the callback gets false and an empty
  // list.
  if (done) done(accepted && !paths.empty(), paths);
}

}  // namespace qzwin
