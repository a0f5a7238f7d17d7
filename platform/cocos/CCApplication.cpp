/*
 * Runs the program on GLib's main context and answers locale and URL requests. run calls the
 * delegate's set-up virtuals, insists on a GLViewImpl window, then iterates until the director
 * ends. Both language queries go through languageCodeOf, so they share its fallback to "en".
 */
#include "platform/cocos/CCApplication.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLViewImpl.h"
#include "platform/cocos/CCLog.h"
#include "platform/os/OsSystem.h"

namespace cocos2d {

namespace {

Application* s_application = nullptr;

// Upper bound on the iterations after the director has ended, so that a source which is always
// ready cannot keep run from returning.
constexpr int kFinalIterations = 100;

const std::pair<const char*, LanguageType> kLanguages[] = {
    {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
};

// "ja_JP.UTF-8" -> "ja"; "C", "POSIX" and empty texts name no language.
std::string languageCodeOf(const std::string& locale) {
  // A text without a separator is taken whole: "POSIX" becomes "posix", fails the two-letter test
  // and yields "en". So does "fil_PH", whose code has three letters.
  size_t end = std::min(locale.find_first_of("_.@"), locale.size());
  std::string code = locale.substr(0, end);
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
  bool letters =
      code.size() == 2 && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c); });
  return letters ? code : "en";
}

}  // namespace

Application* Application::getInstance() { return s_application; }

Application::Application() { s_application = this; }

Application::~Application() {
  // A later instance may have replaced this one, and its registration must survive.
  if (s_application == this) s_application = nullptr;
}

void Application::setAnimationInterval(float interval) { Director::getInstance()->setAnimationInterval(interval); }

const char* Application::getCurrentLanguageCode() {
  // Held in a member so the returned pointer outlives the call; the next call overwrites it.
  _languageCode = languageCodeOf(qzos::localeText());
  return _languageCode.c_str();
}

LanguageType Application::getCurrentLanguage() {
  std::string code = getCurrentLanguageCode();
  // Nynorsk and the general Norwegian code are absent from the table, which lists only "nb".
  if (code == "nn" || code == "no") return LanguageType::NORWEGIAN;
  for (const auto& [name, language] : kLanguages) {
    if (code == name) return language;
  }
  return LanguageType::ENGLISH;
}

bool Application::openURL(const std::string& url) {
  GFile* file = g_file_new_for_uri(url.c_str());
  GError* error = nullptr;
  GAppInfo* handler = g_file_query_default_handler(file, nullptr, &error);
  g_object_unref(file);
  if (handler == nullptr) {
    log("Application::openURL: no application opens %s: %s", url.c_str(), error != nullptr ? error->message : "");
    g_clear_error(&error);
    return false;
  }
  // A one-element list on the stack: GLib only reads it during the launch, so neither the node nor
  // the text is freed.
  GList uris = {const_cast<char*>(url.c_str()), nullptr, nullptr};
  bool launched = g_app_info_launch_uris(handler, &uris, nullptr, &error) == TRUE;
  if (!launched) log("Application::openURL: %s did not start: %s", url.c_str(), error->message);
  g_clear_error(&error);
  g_object_unref(handler);
  return launched;
}

int Application::run() {
  initGLContextAttrs();
  if (!applicationDidFinishLaunching()) {
    log("Application::run: start-up failed");
    return 1;
  }
  Director* director = Director::getInstance();
  // The cast also gives null when there is no view at all, so one test covers both cases.
  if (dynamic_cast<GLViewImpl*>(director->getOpenGLView()) == nullptr) {
    log("Application::run: start-up opened no window");
    return 1;
  }
  while (!director->isEnded()) g_main_context_iteration(nullptr, TRUE);
  // Let the closed window go before returning.
  for (int pending = 0; pending < kFinalIterations && g_main_context_iteration(nullptr, FALSE); ++pending) {
  }
  return _exitCode;
}

}  // namespace cocos2d
