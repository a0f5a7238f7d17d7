/*
 * Shows a real GTK window and checks that a close message, sent by the library function or by the
 * window-close program, reaches it as a delete event. No main loop runs here, so a test has to
 * turn GTK's loop itself before the event can be counted. An X display is needed, since the window
 * is addressed by its X11 id.
 */
#include "tools/window-close/WindowCloseMessage.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/TestSupport.h"

// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <gdk/gdkx.h>

namespace {

const std::string kProgram = std::string(QZ_BINARY_DIR) + "/tools/window-close/window-close";

// A shown GTK window that counts its delete events and keeps itself open.
class WindowCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast;
    // the counter travels as user data.
    g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
                       ++*static_cast<int*>(count);
                       // TRUE marks the event as handled. Otherwise GTK's default would destroy
                       // the window, and later checks would use a dead widget.
                       return TRUE;
                     }),
                     &deletes);
    gtk_widget_show(window);
    ASSERT_TRUE(turnLoopUntil([this] { return gtk_widget_get_mapped(window); }));
    xid = gdk_x11_window_get_xid(gtk_widget_get_window(window));
  }

  void TearDown() override { gtk_widget_destroy(window); }

  bool turnLoopUntil(const std::function<bool()>& done) {
    return qztest::waitUntil([&] {
      // Handles everything pending without blocking, then tests the condition, so waitUntil stays
      // in charge of the waiting.
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      return done();
    });
  }

  GtkWidget* window = nullptr;
  unsigned long xid = 0;
  int deletes = 0;
};

int runProgram(const std::string& arguments) {
  const int status = std::system((kProgram + " " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WindowCloseTest, TheWindowHearsItsCloseButtonAndStays) {
  std::string error;
  ASSERT_TRUE(qztools::sendCloseMessage("", xid, error)) << error;
  EXPECT_TRUE(turnLoopUntil([this] { return deletes == 1; }));
  EXPECT_TRUE(gtk_widget_get_mapped(window));
}

TEST_F(WindowCloseTest, TheProgramSendsTheSameMessage) {
  EXPECT_EQ(runProgram(std::to_string(xid)), 0);
  EXPECT_TRUE(turnLoopUntil([this] { return deletes == 1; }));
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", xid);
  EXPECT_EQ(runProgram(std::string("--display ") + display + " " + hex), 0);
  // The count goes on from the first message, so 2 means the hexadecimal id with an explicit
  // display worked as well.
  EXPECT_TRUE(turnLoopUntil([this] { return deletes == 2; }));
}

TEST_F(WindowCloseTest, FailuresAreReportedWithTheReason) {
  // Each case fails at a different stage: an id with no window behind it, the root window, which
  // exists but does not offer the protocol, and a display that cannot be opened although the
  // window id is good.
  struct Case {
    std::string display;
    unsigned long window;
    std::string reason;
  } cases[] = {
      {"", 0x7ffffffUL, "no such window"},
      {"", gdk_x11_get_default_root_xwindow(), "does not take WM_DELETE_WINDOW"},
      {":9999", xid, "cannot open the display :9999"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(qztools::sendCloseMessage(c.display, c.window, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_EQ(runProgram("0x7ffffff"), 1);
  // Status 2 stands for arguments that cannot be used, 1 for a message that could not be sent.
  EXPECT_EQ(runProgram(""), 2);
  EXPECT_EQ(runProgram("not-a-window"), 2);
  EXPECT_EQ(deletes, 0);
}

}  // namespace
