// AppDelegate: the client's application. Its start-up opens the main window, sets the design
// canvas, brings in the window services, the first log lines and the log file, the control
// unit with the engine, and last the scene controller, which runs the connect screen. It also
// answers the engine layer for the GL context's attributes and for going to the background
// and back. Controller, model, control unit and services are left to the end of the process.
// One instance, on main's stack; main thread only.
#pragma once

#include <string>

#include "platform/cocos/CCApplication.h"

class QZLogger;

namespace qz_client_ui {
class QZUISceneController;
}

class AppDelegate : public cocos2d::Application {
 public:
  AppDelegate() = default;
  // Takes the window-size service off the message receiver's listeners.
  ~AppDelegate() override;

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void initGLContextAttrs() override;

  // A file handed to the client as a URL: the path is the URL without its first seven
  // characters (the length of "file://"), given to the current scene state on the next frame.
  // Nothing on this platform opens files with the client. Application::openURL stays the
  // desktop's browser.
  bool openFileURL(const std::string& url);

  // Null until start-up.
  qz_client_ui::QZUISceneController* getSceneController() const { return _sceneController; }

 private:
  void useBuildResources();
  void logVersionAndDevice();
  void startSceneFlow();

  qz_client_ui::QZUISceneController* _sceneController = nullptr;
  QZLogger* _logger = nullptr;
};
