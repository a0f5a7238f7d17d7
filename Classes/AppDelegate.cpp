#include "Classes/AppDelegate.h"

#include <filesystem>

#include "Classes/Common/QZUISceneController.h"
#include "Classes/Common/QZUISceneControllerState.h"
#include "Classes/Common/QZUISceneControllerStateConnectScene.h"
#include "Classes/OSSpecific/QZUIEulaDialog.h"
#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "Classes/OSSpecific/Win/QZUIWindowResize.h"
#include "client/QZCCUClientConfig.h"
#include "client/QZCCUQZControl.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCFileUtils.h"
#include "platform/cocos/CCGLViewImpl.h"
#include "platform/cocos/CCScheduler.h"
#include "platform/os/OsSystem.h"

namespace {

constexpr const char* kDisplayName = "KRTClient";
constexpr float kDesignWidth = 2048.0f;
constexpr float kDesignHeight = 1536.0f;
constexpr float kFrameInterval = 1.0f / 60.0f;
constexpr size_t kFileSchemeLength = 7;  // "file://"

// The program lies in app/ of its build tree; the build writes the pictures and the language
// files to the tree's Resources/.
constexpr const char* kResourcesFromProgram = "../Resources";

}  // namespace

AppDelegate::~AppDelegate() {
  qz_client_ui::QZUIMessageReceiver* receiver = qz_client_ui::QZUIMessageReceiver::getInstance();
  // Before start-up there is no window and no service to take off.
  if (receiver->getMainWindowHandle() != nullptr)
    receiver->removeListener(qz_client_ui::QZUIWindowResize::getInstance());
}

void AppDelegate::initGLContextAttrs() {
  cocos2d::GLContextAttrs attributes;
  attributes.redBits = 8;
  attributes.greenBits = 8;
  attributes.blueBits = 8;
  attributes.alphaBits = 8;
  attributes.depthBits = 24;
  attributes.stencilBits = 8;
  cocos2d::GLView::setGLContextAttrs(attributes);
}

bool AppDelegate::applicationDidFinishLaunching() {
  // Up to the log's open these lines wait in its queue.
  QZLogger::getInstance()->log(QZ_LOG_INFO, "\n");
  QZLogger::getInstance()->log(QZ_LOG_INFO, "[User] ############### Start application ###############");

  cocos2d::Director* director = cocos2d::Director::getInstance();
  if (director->getOpenGLView() == nullptr) {
    director->setOpenGLView(cocos2d::GLViewImpl::createWithRect(kDisplayName, cocos2d::Rect(0, 0, 480, 360), 1.0f));
  }
  director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, cocos2d::ResolutionPolicy::SHOW_ALL);
  useBuildResources();

  // The receiver installs the screen metrics the design tables are first built from: nothing
  // before it may ask for them. The window-size service is the configuration's first user.
  qz_client_ui::QZUIMessageReceiver::getInstance()->init();
  qz_client_ui::QZUIWindowResize::getInstance()->init();
  // The tablet pen-service window property has no counterpart: an X11 window has no
  // press-and-hold, tap feedback or flicks to switch off.

  director->setDisplayStats(false);
  director->setAnimationInterval(kFrameInterval);
  logVersionAndDevice();

  _logger = QZLogger::getInstance();
  _logger->open();
  _logger->log(QZ_LOG_DEBUG, "[LOG_START]");

  qz_client::QZCCUQZControl::createInstance();
  qz_client_ui::QZUIEulaDialog::getInstance()->show();
  startSceneFlow();
  return true;
}

// Found from the program's own place, never from the working folder.
void AppDelegate::useBuildResources() {
  std::filesystem::path root = std::filesystem::path(qzos::executableFolder()) / kResourcesFromProgram;
  cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(root.lexically_normal().string() + "/");
}

void AppDelegate::logVersionAndDevice() {
  qz_client::QZCCUClientConfig* config = qz_client::QZCCUClientConfig::getInstance();
  QZLogger* logger = QZLogger::getInstance();
  logger->log(QZ_LOG_INFO, "[User] Version:%s, OS:%s %s", config->getValue(QZ_CONFIG_KEY_APP_VERSION),
              config->getValue(QZ_CONFIG_KEY_OS_TYPE), config->getValue(QZ_CONFIG_KEY_OS_VERSION));
  logger->log(QZ_LOG_INFO, "[User] DeviceID:%s, DeviceName:%s", config->getValue(QZ_CONFIG_KEY_DEVICE_ID),
              config->getValue(QZ_CONFIG_KEY_HOST_NAME));
}

void AppDelegate::startSceneFlow() {
  _sceneController = new qz_client_ui::QZUISceneController();
  if (!_sceneController->start()) qz_client_ui::QZUISceneControllerStateConnectScene::endWithoutConnectScreen();
}

void AppDelegate::applicationDidEnterBackground() { cocos2d::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { cocos2d::Director::getInstance()->startAnimation(); }

bool AppDelegate::openFileURL(const std::string& url) {
  std::string path = url.size() > kFileSchemeLength ? url.substr(kFileSchemeLength) : std::string();
  cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread([this, path] {
    if (_sceneController != nullptr) _sceneController->receiveOpenFile(path);
  });
  return true;
}
