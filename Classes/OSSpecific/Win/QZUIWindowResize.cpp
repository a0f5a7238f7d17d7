/*
 * Turns main window messages into view layouts, a minimum size and a saved rectangle.
 * notifyWindowMessage is the entry point after init; window geometry goes through _queries, and
 * the rectangle is kept as four text values in the client configuration. init must have found a
 * view before convertRectToWindow can work, because it takes the design size used there. Saved
 * rectangles include the window frame, so measureBorder supplies the difference wherever a client
 * size is meant.
 */
#include "Classes/OSSpecific/Win/QZUIWindowResize.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLView.h"
#include "platform/win/QZWinMainWindow.h"

namespace qz_client_ui {

namespace {

// A restored window keeps at least this much of its top-left corner on the primary screen.
constexpr int kOnScreenWidth = 100;
constexpr int kOnScreenHeight = 50;
// X11 window coordinates and sizes are 16-bit.
constexpr std::int64_t kLargestSide = 32767;

// The whole text as a decimal int; a partial or out-of-range number is refused.
bool parseWholeInt(const char* text, int* value) {
  // Null is tested first because strlen needs a real string. from_chars stops at the first
  // character that does not fit, so "120px" leaves stop before end and is refused, as are an empty
  // text and one with a leading space or plus sign.
  if (text == nullptr) return false;
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, *value);
  return error == std::errc() && stop == end && stop != text;
}

}  // namespace

QZUIWindowResize* QZUIWindowResize::getInstance() {
  static QZUIWindowResize* instance = nullptr;
  if (instance == nullptr) {
    qzwin::QZWinMainWindow* window = qzwin::QZWinMainWindow::getInstance();
    // Nothing is stored on this path, so a later call tries again once a window is attached.
    if (window == nullptr) {
      QZUI_LOG_ERROR("QZUIWindowResize::getInstance");
      return nullptr;
    }
    instance = new QZUIWindowResize(window, QZUIMessageReceiver::getInstance());
  }
  return instance;
}

QZUIWindowResize::QZUIWindowResize(qzwin::QZWinWindowQueries* queries, QZUIMessageReceiver* receiver)
    : _queries(queries), _receiver(receiver) {}

bool QZUIWindowResize::init() {
  QZUIDesignParam::getInstance();
  _listenerId = _receiver->addListener(this);
  // The window services ask for the minimum only when the size changes: ask now.
  qzwin::QZWinMainWindow* window = qzwin::QZWinMainWindow::getInstance();
  // A fake passed as _queries is not the main window, and the real window is then left alone.
  if (window != nullptr && window == _queries) window->refreshMinSize();
  cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
  if (view != nullptr) {
    _designWidth = view->getDesignResolutionSize().width;
    _designHeight = view->getDesignResolutionSize().height;
  }
  // The rectangle goes first, so that the layout after it is made with the restored size already
  // requested.
  restoreWindowRect();
  resizeWindowSize();
  return true;
}

int QZUIWindowResize::notifyWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) {
    QZUI_LOG_ERROR("QZUIWindowResize::notifyWindowMessage");
    return 0;
  }
  switch (message) {
    case WM_SIZE:
      // A minimised window has no client area to lay out.
      if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) resizeWindowSize();
      break;
    case WM_CLOSE:
      saveWindowRect();
      break;
    case WM_GETMINMAXINFO:
      setWindowMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      break;
    default:
      break;
  }
  return 0;
}

void QZUIWindowResize::resizeWindowSize() {
  RECT client{};
  cocos2d::Director* director = cocos2d::Director::getInstance();
  cocos2d::GLView* view = director->getOpenGLView();
  if (view == nullptr || !_queries->getClientRect(&client)) {
    QZUI_LOG_ERROR("QZUIWindowResize::resizeWindowSize");
    return;
  }
  // Under SHOW_ALL the visible size is the design size, so handing it back below keeps the design
  // and renews the scale. The frame size must be set before that call, which works out the scale
  // from it.
  cocos2d::Size visible = director->getVisibleSize();
  view->setFrameSize(static_cast<float>(client.right - client.left), static_cast<float>(client.bottom - client.top));
  view->setDesignResolutionSize(visible.width, visible.height, cocos2d::ResolutionPolicy::SHOW_ALL);
  director->setViewport();
  director->drawScene();
}

QZUIWindowResize::FrameSize QZUIWindowResize::measureBorder() {
  RECT frame{};
  RECT client{};
  if (!_queries->getWindowRect(&frame) || !_queries->getClientRect(&client)) {
    QZUI_LOG_ERROR("QZUIWindowResize::measureBorder");
    return FrameSize{0, 0};
  }
  // A frame of 816 x 639 around a client area of 800 x 600 gives 16 x 39.
  return FrameSize{static_cast<int>((frame.right - frame.left) - (client.right - client.left)),
                   static_cast<int>((frame.bottom - frame.top) - (client.bottom - client.top))};
}

void QZUIWindowResize::setWindowMinMaxInfo(MINMAXINFO* info) {
  if (info == nullptr) {
    QZUI_LOG_ERROR("QZUIWindowResize::setWindowMinMaxInfo");
    return;
  }
  // The frame is measured every time: the window manager reports its extents after start-up.
  FrameSize border = measureBorder();
  info->ptMinTrackSize.x = border.width + QZUI_MIN_WINDOW_WIDTH;
  info->ptMinTrackSize.y = border.height + QZUI_MIN_WINDOW_HEIGHT;
}

void QZUIWindowResize::convertRectToWindow(int* left, int* top, int* right, int* bottom) {
  RECT client{};
  // On failure the four values stay as the caller passed them. The design size is 0 until init has
  // found a view, and the divisions below need it positive.
  if (!_queries->getClientRect(&client) || _designWidth <= 0.0f || _designHeight <= 0.0f) {
    QZUI_LOG_ERROR("QZUIWindowResize::convertRectToWindow");
    return;
  }
  float width = static_cast<float>(client.right - client.left);
  float height = static_cast<float>(client.bottom - client.top);
  float scaleX = width / _designWidth;
  float scaleY = height / _designHeight;
  float scale = scaleX;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  // The smaller scale wins so that the whole design fits, and the room left over is split into two
  // equal bands. With a design of 1000 x 500 in a client area of 1000 x 800, scale is 1 and
  // offsetY is (800 - 500) / 2 = 150, so the point (100, 50) lands on (100, 200). At 1000 x 400
  // scale is 0.8 and offsetX 100, which gives (180, 40).
  if (scaleY > scaleX) {
    // Bands above and below.
    offsetY = static_cast<float>(static_cast<int>((height - width * _designHeight / _designWidth) * 0.5f));
  } else {
    // Bands left and right.
    scale = scaleY;
    offsetX = static_cast<float>(static_cast<int>((width - height / (_designHeight / _designWidth)) * 0.5f));
  }
  *left = static_cast<int>(static_cast<float>(*left) * scale + offsetX);
  *right = static_cast<int>(static_cast<float>(*right) * scale + offsetX);
  *top = static_cast<int>(static_cast<float>(*top) * scale + offsetY);
  *bottom = static_cast<int>(static_cast<float>(*bottom) * scale + offsetY);
}

void QZUIWindowResize::restoreWindowRect() {
  qz_client::QZCCUClientConfig* config = qz_client::QZCCUClientConfig::getInstance();
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool parsed = parseWholeInt(config->getValue(QZ_CONFIG_KEY_WINDOW_RECT_LEFT), &left) &&
                parseWholeInt(config->getValue(QZ_CONFIG_KEY_WINDOW_RECT_TOP), &top) &&
                parseWholeInt(config->getValue(QZ_CONFIG_KEY_WINDOW_RECT_RIGHT), &right) &&
                parseWholeInt(config->getValue(QZ_CONFIG_KEY_WINDOW_RECT_BOTTOM), &bottom);
  // Widened to 64 bits first: a saved right of 2147483647 with a left of -1 would overflow an int.
  std::int64_t width = static_cast<std::int64_t>(right) - left;
  std::int64_t height = static_cast<std::int64_t>(bottom) - top;
  int screenWidth = _queries->getScreenWidth();
  int screenHeight = _queries->getScreenHeight();
  bool onScreen = right > 0 && left <= screenWidth && top <= screenHeight && bottom > 0;
  if (!parsed || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide || !onScreen) {
    QZLogger::getInstance()->log(QZ_LOG_WARN, "[QZUI] saved window rectangle not used");
    return;
  }
  FrameSize border = measureBorder();
  // The upper bounds are held at 0 or more because std::clamp needs a low bound not above the high
  // one. On a 1920 x 1080 screen a saved left of 1900 becomes 1820, and a top of -20 becomes 0.
  int x = std::clamp(left, 0, std::max(0, screenWidth - kOnScreenWidth));
  int y = std::clamp(top, 0, std::max(0, screenHeight - kOnScreenHeight));
  // The saved size includes the frame, so it is compared with the client minimum plus the border.
  int windowWidth = std::max(static_cast<int>(width), border.width + QZUI_MIN_WINDOW_WIDTH);
  int windowHeight = std::max(static_cast<int>(height), border.height + QZUI_MIN_WINDOW_HEIGHT);
  _queries->setWindowPos(x, y, windowWidth, windowHeight);
}

void QZUIWindowResize::saveWindowRect() {
  RECT frame{};
  qz_client::QZCCUClientConfig* config = qz_client::QZCCUClientConfig::getInstance();
  // The four values are replaced together or not at all, so a failed read keeps the rectangle
  // stored before.
  if (_queries->getWindowRect(&frame)) {
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_RIGHT, std::to_string(frame.right).c_str());
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_LEFT, std::to_string(frame.left).c_str());
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_TOP, std::to_string(frame.top).c_str());
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_BOTTOM, std::to_string(frame.bottom).c_str());
  } else {
    QZUI_LOG_ERROR("QZUIWindowResize::saveWindowRect");
  }
  // The other settings are written on close either way.
  config->flush();
}

}  // namespace qz_client_ui
