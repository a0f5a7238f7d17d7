// QZUIWindowResize: keeps the GL view laid out after every size change of the main window
// (also while the user drags the frame), holds the window to its minimum client size, saves
// the window rectangle on close and restores it at the next start. Works over the window
// queries: the main window in the program, a fake in tests. GTK windows are resizable and
// maximisable already, so nothing is added to the window's style.
// One instance in the program, never destroyed. Main thread only.
#pragma once

#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "Classes/OSSpecific/Win/QZUIWindowMessageListener.h"
#include "platform/win/QZWinWindowQueries.h"

namespace qz_client_ui {

class QZUIWindowResize : public QZUIWindowMessageListener {
 public:
  // The program's service over the attached main window, created on first use; null (logged)
  // while no main window is attached.
  static QZUIWindowResize* getInstance();

  QZUIWindowResize(qzwin::QZWinWindowQueries* queries, QZUIMessageReceiver* receiver);

  // Registers with the receiver, restores the saved rectangle and lays the view out.
  bool init();
  int notifyWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Gives the view the client area's size, keeping its design size with the show-all policy,
  // and draws at once.
  void resizeWindowSize();
  // The smallest window: the minimum client size plus the frame as it is now.
  void setWindowMinMaxInfo(MINMAXINFO* info);
  // A rectangle of the design area taken at init (top-left origin) into client pixels, where
  // the show-all policy puts it.
  void convertRectToWindow(int* left, int* top, int* right, int* bottom);
  // Stores the window rectangle in the configuration and writes the configuration's file.
  void saveWindowRect();

  int getListenerId() const { return _listenerId; }
  // The design height taken at init.
  float getDesignHeight() const { return _designHeight; }

 private:
  struct FrameSize {
    int width;
    int height;
  };

  void restoreWindowRect();
  // Window rectangle minus client rectangle; 0 x 0 (logged) when either cannot be read.
  FrameSize measureBorder();

  qzwin::QZWinWindowQueries* const _queries;
  QZUIMessageReceiver* const _receiver;
  int _listenerId = 0;
  float _designWidth = 0.0f;
  float _designHeight = 0.0f;
};

}  // namespace qz_client_ui
