// Application: the program's main loop and the virtuals its delegate overrides. `run` lets the
// delegate set up (GL context attributes, then applicationDidFinishLaunching, which opens the
// window), then turns GTK's main loop until the director ends, and returns the exit code.
// The window calls the background/foreground virtuals when it is iconified and restored.
// One instance; main thread only.
#pragma once

#include <string>

namespace cocos2d {

enum class LanguageType {
  ENGLISH,
  CHINESE,
  FRENCH,
  ITALIAN,
  GERMAN,
  SPANISH,
  DUTCH,
  RUSSIAN,
  KOREAN,
  JAPANESE,
  HUNGARIAN,
  PORTUGUESE,
  ARABIC,
  NORWEGIAN,
  POLISH,
  TURKISH,
  UKRAINIAN,
  ROMANIAN,
  BULGARIAN,
};

class Application {
 public:
  enum class Platform { OS_WINDOWS, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };

  // The one instance, or null before it is constructed.
  static Application* getInstance();

  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // False ends `run` at once with exit code 1.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  virtual void setAnimationInterval(float interval);
  // Called first in `run`, before any window exists: set GLView's context attributes here.
  virtual void initGLContextAttrs() {}
  // From the user's locale (LC_ALL, LC_MESSAGES, LANG); English when none is known.
  virtual LanguageType getCurrentLanguage();
  // The two-letter ISO 639-1 code of the locale's language ("en" when none is set).
  virtual const char* getCurrentLanguageCode();
  virtual Platform getTargetPlatform() { return Platform::OS_LINUX; }
  // Opens the URL with the desktop's default handler; false (logged) when there is none or it
  // fails to start. Never goes through a shell.
  virtual bool openURL(const std::string& url);

  // The code set with setExitCode (0 unless set) when the director ended, 1 when start-up failed.
  int run();
  // What `run` answers once the director has ended.
  void setExitCode(int code) { _exitCode = code; }

 private:
  std::string _languageCode;
  int _exitCode = 0;
};

}  // namespace cocos2d
