// runner-test-window: a small GTK program the program runner's own tests drive in place of the
// client. It writes what it was started with to $HOME/report.txt, paints its window red until
// a left click turns it green, writes the keys it gets to $HOME/keys.txt, ends with 0 on
// Escape and with 7 on the close button (unless --ignore-close). It ends through _exit, as the
// client does, so the leak checker stays out of it.
//   runner-test-window [--title TITLE] [--ignore-close]
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kCloseExitCode = 7;

bool g_ignoreClose = false;
bool g_clicked = false;

std::string homeFile(const char* name) {
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/" + name;
}

void appendTo(const std::string& path, const std::string& text) {
  if (FILE* file = std::fopen(path.c_str(), "a")) {
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
}

void writeReport() {
  std::string report;
  for (const char* name :
       {"HOME", "XDG_CONFIG_HOME", "TMPDIR", "DISPLAY", "ASAN_OPTIONS", "UBSAN_OPTIONS", "GSETTINGS_BACKEND"}) {
    const char* value = std::getenv(name);
    report += std::string(name) + (value != nullptr ? "=" + std::string(value) : " unset") + "\n";
  }
  appendTo(homeFile("report.txt"), report);
}

gboolean onDraw(GtkWidget*, cairo_t* cairo, gpointer) {
  cairo_set_source_rgb(cairo, g_clicked ? 0.0 : 1.0, g_clicked ? 1.0 : 0.0, 0.0);
  cairo_paint(cairo);
  return TRUE;
}

gboolean onButton(GtkWidget* area, GdkEventButton* event, gpointer) {
  if (event->button == GDK_BUTTON_PRIMARY) {
    g_clicked = true;
    gtk_widget_queue_draw(area);
  }
  return TRUE;
}

gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer) {
  if (event->keyval == GDK_KEY_Escape) _exit(0);
  const gunichar character = gdk_keyval_to_unicode(event->keyval);
  char text[8] = {};
  if (character != 0 && g_unichar_isprint(character)) {
    g_unichar_to_utf8(character, text);
    appendTo(homeFile("keys.txt"), text);
  } else {
    appendTo(homeFile("keys.txt"), std::string("<") + gdk_keyval_name(event->keyval) + ">");
  }
  return TRUE;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer) {
  if (!g_ignoreClose) _exit(kCloseExitCode);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  std::string title = "RunnerTestWindow";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--title" && i + 1 < argc) {
      title = argv[++i];
    } else if (argument == "--ignore-close") {
      g_ignoreClose = true;
    } else {
      std::fprintf(stderr, "usage: runner-test-window [--title TITLE] [--ignore-close]\n");
      return 2;
    }
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "runner-test-window: no display\n");
    return 1;
  }
  writeReport();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 240);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
  gtk_container_add(GTK_CONTAINER(window), area);
  g_signal_connect(area, "draw", G_CALLBACK(onDraw), nullptr);
  g_signal_connect(area, "button-press-event", G_CALLBACK(onButton), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), nullptr);
  g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), nullptr);
  gtk_widget_show_all(window);
  std::printf("runner-test-window: shown\n");
  std::fflush(stdout);
  gtk_main();
  return 0;
}
