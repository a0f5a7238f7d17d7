/*
 * Carries out the controller's requests and queries on the board control, the client configuration
 * and the two board nodes, and passes notifications from other threads on to the receiver. update
 * and get pick a handler by code, and a handler that takes a parameter casts it to its own type
 * first. After a pen change the state is read back from the board and run through the bottom menu
 * model, which may correct it. Notifications are queued and then fetched by a function posted to
 * the main thread. The queues and the receiver are process-wide, so that function needs no model.
 */
#include "Classes/Model/QZUIQuillmarkModel.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/Common/QZUICommon.h"
#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/Common/QZUIQZControlParam.h"
#include "Classes/Common/QZUIViewParam.h"
#include "client/QZCCUClientConfig.h"
#include "client/QZCCUEventUtil.h"
#include "client/QZCCUKRTControl.h"
#include "client/QZCCUQZControl.h"
#include "client/QZLogger.h"
#include "client/QZMutex.h"
#include "client/QZStringUtil.h"
#include "client/QZSystemInfo.h"
#include "nodes/QZNode.h"
#include "nodes/StrokeNode.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCScheduler.h"
#include "platform/os/OsOnline.h"

namespace qz_client_ui {

namespace {

using qz_client::QZCCUClientConfig;
using qz_client::QZCCUKRTControl;
using qz_client::QZCCUQZControl;

constexpr char kUpdate[] = "qz_client_ui::QZUIQuillmarkModel::update";
constexpr char kGet[] = "qz_client_ui::QZUIQuillmarkModel::get";

// ---- Pen state: UI values and the board-control API's values ----

struct ValuePair {
  int ui;
  int board;
};

// These tables are read in both directions, so a value may appear only once on each side. A
// repeated board value would read back as the first UI value that has it.
constexpr ValuePair kModes[] = {{E_QZUI_MODE_PEN, qz_client::QZCCU_KRT_MODE_PEN},
                                {E_QZUI_MODE_MARKER, qz_client::QZCCU_KRT_MODE_MARKER},
                                {E_QZUI_MODE_ERASER, qz_client::QZCCU_KRT_MODE_ERASER},
                                {E_QZUI_MODE_MOVE, qz_client::QZCCU_KRT_MODE_MOVE}};
constexpr ValuePair kColors[] = {
    {E_QZUI_PEN_COLOR_BLACK, 1}, {E_QZUI_PEN_COLOR_BLUE, 4}, {E_QZUI_PEN_COLOR_RED, 2}, {E_QZUI_PEN_COLOR_GREEN, 3}};
constexpr ValuePair kWidths[] = {{E_QZUI_PEN_WIDTH_30, 2}, {E_QZUI_PEN_WIDTH_44, 5}, {E_QZUI_PEN_WIDTH_60, 10}};

// Maps a UI value to the board's, for example width 44 to 5, and a value not in the table to
// `otherwise`. The result is cut to eight bits, so board values must lie within 0 to 255.
template <size_t N>
uint8_t toBoard(const ValuePair (&table)[N], int ui, int otherwise) {
  for (const ValuePair& pair : table) {
    if (pair.ui == ui) return uint8_t(pair.board);
  }
  return uint8_t(otherwise);
}

// The way back: board color 2 reads as red. A board value the UI has no name for gives
// `otherwise`, which readConfig sets to the matching NONE value.
template <size_t N>
int toUI(const ValuePair (&table)[N], int board, int otherwise) {
  for (const ValuePair& pair : table) {
    if (pair.board == board) return pair.ui;
  }
  return otherwise;
}

// Writes all three values each time. A mode, color or width missing from its table is still
// written, as the board's no-mode value or as 0, and does not keep the former setting.
void setBoardPenState(int mode, int color, int width) {
  QZCCUKRTControl* krt = QZCCUKRTControl::getInstance();
  krt->setMode(toBoard(kModes, mode, qz_client::QZCCU_KRT_MODE_NONE));
  krt->setPenColor(toBoard(kColors, color, 0));
  krt->setPenWidth(toBoard(kWidths, width, 0));
}

// ---- UI notifications and file results ----

struct EventPair {
  int notification;
  int event;
};

constexpr EventPair kBoardEvents[] = {
    {qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS, E_QZUI_KRT_EVENT_CONNECT_OK},
    {qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_CLIENT_INCOMPATIBLE,
     E_QZUI_KRT_EVENT_CONNECT_CLIENT_INCOMPATIBLE},
    {qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_SERVER_INCOMPATIBLE,
     E_QZUI_KRT_EVENT_CONNECT_SERVER_INCOMPATIBLE},
    {qz_client::QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, E_QZUI_KRT_EVENT_CONNECT_FAIL},
    {qz_client::QZCCU_UI_EVENT_TYPE_AUTH_FAILURE, E_QZUI_KRT_EVENT_AUTHENTICATION_FAIL},
    {qz_client::QZCCU_UI_EVENT_TYPE_INVALID_SESSION, E_QZUI_KRT_EVENT_SESSION_ERROR},
    {qz_client::QZCCU_UI_EVENT_TYPE_MAX_PARTICIPANT, E_QZUI_KRT_EVENT_MAX_PARTICIPANT},
    {qz_client::QZCCU_UI_EVENT_TYPE_SERVER_INCOMPATIBLE, E_QZUI_KRT_EVENT_SERVER_INCOMPATIBLE},
    {qz_client::QZCCU_UI_EVENT_TYPE_CLIENT_INCOMPATIBLE, E_QZUI_KRT_EVENT_CLIENT_INCOMPATIBLE},
    {qz_client::QZCCU_UI_EVENT_TYPE_CAST_FINISHED, E_QZUI_KRT_EVENT_FINISHED},
    {qz_client::QZCCU_UI_EVENT_TYPE_KRT_STATUS_UPDATED, E_QZUI_KRT_EVENT_CONFIG_UPDATED},
    {qz_client::QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED, E_QZUI_KRT_EVENT_VIDEO_DELAYED},
};

// A notification without a row becomes the none event, which dispatchEvent drops without a log
// line.
int toBoardEvent(int notification) {
  for (const EventPair& pair : kBoardEvents) {
    if (pair.notification == notification) return pair.event;
  }
  return E_QZUI_KRT_EVENT_NONE;
}

int toFileCommunicationResult(int result) {
  switch (result) {
    case FC_RESULT_SENT:
      return E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_OK;
    case FC_RESULT_FILE_ERROR:
      return E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_READ_ERROR;
    case FC_RESULT_HTTP_ERROR:
      return E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SEND_ERROR;
    case FC_RESULT_TOO_LARGE:
      return E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SIZE_OVER;
    // Any other result is still reported, as NONE, so each finished notification leads to one view
    // update.
    default:
      return E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_NONE;
  }
}

// A hand-over of 32-bit codes to the main thread; the lock is held only to append or take one.
class HandOverQueue {
 public:
  void push(int item) {
    std::lock_guard<qz::QZMutex> guard(lock_);
    items_.push_back(item);
  }
  // Takes the oldest code. On an empty queue it answers false and leaves *item untouched, which
  // dispatchFileCommunicationResult relies on for its default.
  bool take(int* item) {
    std::lock_guard<qz::QZMutex> guard(lock_);
    if (items_.empty()) return false;
    *item = items_.front();
    items_.pop_front();
    return true;
  }

 private:
  qz::QZMutex lock_;
  std::deque<int> items_;
};

// Reached from the control unit's, the engine's and the file worker's threads until the
// process ends, so neither queue is ever destroyed.
HandOverQueue& boardEventQueue() {
  static HandOverQueue* const queue = new HandOverQueue();
  return *queue;
}

HandOverQueue& fileResultQueue() {
  static HandOverQueue* const queue = new HandOverQueue();
  return *queue;
}

// Not owned. It is static because the posted functions are plain function pointers and have no
// model to ask, and atomic so that setting and reading it never tear.
std::atomic<QZUIModelQuillmarkControlIF*> g_receiver{nullptr};

// Takes a bare function pointer, so a posted call holds no reference to a model and can still run
// after the model is gone.
void postToMainThread(void (*function)()) {
  cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(function);
}

// True means that a receiver was there and got the update, not that a screen acted on it. `param`
// needs to live only for this call as far as the senders here are concerned: they build it on
// their stack.
bool sendViewUpdate(int viewUpdateCode, QZUIViewParam* param) {
  QZUIModelQuillmarkControlIF* receiver = g_receiver.load();
  if (receiver == nullptr) {
    QZLogger::getInstance()->logAt(QZ_LOG_WARN, "qz_client_ui::QZUIQuillmarkModel::updateView", __LINE__,
                                   "[QZUI] view update %d dropped: no receiver", viewUpdateCode);
    return false;
  }
  receiver->notifyViewEvent(viewUpdateCode, param);
  return true;
}

// ---- Configuration values from the connect and settings screens ----

constexpr char kBlanks[] = " \t";
constexpr size_t kMaxHostLength = 255;

bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// An IPv4 literal or a DNS name: the address also becomes part of the file API's URLs, where
// "/", "@", ":" and the like would change them.
bool isServerHost(const std::string& host) {
  // With "board-1" each character passes. "board 1" fails at the blank and anything with a colon
  // fails too, so neither a port nor an IPv6 literal is accepted. Only the characters are checked,
  // not whether the name resolves or is well formed.
  if (host.empty() || host.size() > kMaxHostLength) return false;
  for (char c : host) {
    if (!isHostCharacter(c)) return false;
  }
  return true;
}

// The passcode goes into header lines; a control byte could split one.
bool isHeaderSafe(const std::string& text) {
  // The bytes must be unsigned: where char is signed, a byte from 0x80 up would be negative, fall
  // below 0x20 and make every non-ASCII passcode fail. An empty text passes.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Newest first; updateIPHistory writes its list into these slots in this order.
constexpr int kHistoryKeys[] = {QZ_CONFIG_KEY_IP_HISTORY_1, QZ_CONFIG_KEY_IP_HISTORY_2, QZ_CONFIG_KEY_IP_HISTORY_3,
                                QZ_CONFIG_KEY_IP_HISTORY_4, QZ_CONFIG_KEY_IP_HISTORY_5};

std::string configValue(int index) { return QZCCUClientConfig::getInstance()->getValue(index); }

}  // namespace

QZUIQuillmarkModel::QZUIQuillmarkModel() {
  // Posting from other threads needs the director; make it here, on the main thread.
  cocos2d::Director::getInstance();
  QZCCUKRTControl::getInstance();
  QZCCUClientConfig::getInstance();
  listener_ = std::make_unique<qz_client::QZCCUListener>();
  // The callback is set before the listener is registered, so no notification can meet an empty
  // one. It holds a plain `this`, which ties the registration to the model's lifetime.
  listener_->onNotifyUIEvent = [this](const qz_client::QZCCUUINotifyEvent* event) { onNotifyUIEvent(event); };
  QZCCUQZControl::addListener(listener_.get());
  fileCommunicator_ = std::make_unique<FileCommunicatorNode>(this);
  fileCommunicator_->init();
}

QZUIQuillmarkModel::~QZUIQuillmarkModel() {
  // The registration goes first: the control holds a plain pointer to the listener, and the
  // callback holds one to this model, so neither may be freed while still registered.
  QZCCUQZControl::removeListener(listener_.get());
  listener_.reset();
  removeQZNode();
  removeStrokeNode();
  fileCommunicator_.reset();
}

// Null is allowed: from then on events and view updates are logged and dropped until a receiver is
// set again.
void QZUIQuillmarkModel::setReceiver(QZUIModelQuillmarkControlIF* receiver) { g_receiver.store(receiver); }

bool QZUIQuillmarkModel::update(int requestCode, QZUIControlParam* param) {
  switch (requestCode) {
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_INIT_CONFIG:
      return setInitConfig(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_UPDATE_OPERATION_STATE:
      refreshTopMenu();
      refreshBottomMenu();
      return false;
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MODE:
      return setMode(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PEN_COLOR:
      return setPenColor(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PEN_WIDTH:
      return setPenWidth(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOP_MENU:
      return setTopMenu(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_FRAME_ACTION:
      return setFrameAction(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOUCH:
      return setTouch(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_IP:
      return setIPAddress(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PASSCODE:
      return setPasscode(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START:
      QZCCUQZControl::getInstance()->start();
      return true;
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_STOP:
    // Stopping and logging out are the same to the model; both only stop the session.
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_LOGOUT:
      QZCCUQZControl::getInstance()->stop();
      return true;
    // These three need no work from the model, and true tells the caller that the request was
    // accepted.
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_ACCEPT_CONNECT_WARNING:
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_LICENSE:
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING:
      return true;
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MENU_CHANGE:
      return setMenuChange(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_FILE_UPLOAD:
      return uploadFiles(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_SETTING:
      return setSetting(param);
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_HISTORY:
      updateIPHistory();
      return true;
    default:
      QZLogger::getInstance()->logAt(QZ_LOG_ERROR, kUpdate, __LINE__, "[QZUI] type = %d", requestCode);
      return false;
  }
}

bool QZUIQuillmarkModel::get(int queryCode, QZUIControlParam* param) {
  switch (queryCode) {
    case E_QZUI_CONTROL_PARAM_GET_TYPE_CONFIG:
      return getConfig(param);
    case E_QZUI_CONTROL_PARAM_GET_TYPE_IP:
      return getIPAddress(param);
    case E_QZUI_CONTROL_PARAM_GET_TYPE_LOGIN_STATE:
      return getLoginState(param);
    case E_QZUI_CONTROL_PARAM_GET_TYPE_OPERATION_STATE:
      return getOperationState(param);
    case E_QZUI_CONTROL_PARAM_GET_TYPE_DRAW_RECT:
      return getDrawRect(param);
    case E_QZUI_CONTROL_PARAM_GET_TYPE_STROKE_STATE:
      return getStrokeState(param);
    default:
      // The UI-frame state (5) is the board UI layer's to answer.
      return false;
  }
}

bool QZUIQuillmarkModel::updateView(int viewUpdateCode, QZUIViewParam* param) {
  return sendViewUpdate(viewUpdateCode, param);
}

// The bottom menu model calls this to write a forced tool change to the board. It must not refresh
// the menu: the call comes from inside refreshBottomMenu, which sends the view update itself
// afterwards, and a refresh here would enter that path again.
bool QZUIQuillmarkModel::updateQZController(int type, QZUIQZControlParam* param) {
  if (type != 0) return false;
  auto* bottomMenu =
      QZUI_PARAM_CAST(QZUIQZControlParamBottomMenu, param, "qz_client_ui::QZUIQuillmarkModel::updateQZController");
  if (bottomMenu != nullptr) setBoardPenState(bottomMenu->mode, bottomMenu->color, bottomMenu->width);
  return false;
}

void QZUIQuillmarkModel::setNetworkLimitTime(uint16_t seconds) {
  QZCCUQZControl::getInstance()->setRetryCondition(seconds);
}

// ---- Board nodes ----

void QZUIQuillmarkModel::createQZNode() {
  // Dropping the former node first keeps a second call from leaking its reference. If the new node
  // then cannot be made, videoNode_ stays null, and the pinch, pan and draw-rectangle handlers
  // answer false.
  removeQZNode();
  cocos2d::QZNode* node = cocos2d::QZNode::create();
  if (node == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkModel::createQZNode");
    return;
  }
  // The layout's vertical offset depends on the wide-screen choice of the design tables.
  QZUIDesignParam::getInstance();
  node->setLayoutOffsetY(QZUI_BOARD_NODE_OFFSET_Y);
  // A cocos2d-x create function answers an autoreleased object, so without this reference the node
  // could be freed before a screen takes it. removeQZNode gives the reference back.
  node->retain();
  videoNode_ = node;
}

// Follows the same ownership rule as createQZNode: one reference held by the model, and null after
// a failure. Without the node touches are refused, while pinch and pan still work because they
// need only the video node.
void QZUIQuillmarkModel::createStrokeNode() {
  removeStrokeNode();
  cocos2d::StrokeNode* node = cocos2d::StrokeNode::createWithKrtControl();
  if (node == nullptr) return;
  node->retain();
  strokeNode_ = node;
}

void QZUIQuillmarkModel::removeQZNode() {
  if (videoNode_ == nullptr) return;
  // This gives up only the model's reference; a parent node in the scene graph keeps its own.
  // Clearing the pointer makes a second call, such as the one in the destructor, harmless.
  videoNode_->release();
  videoNode_ = nullptr;
}

void QZUIQuillmarkModel::removeStrokeNode() {
  if (strokeNode_ == nullptr) return;
  strokeNode_->release();
  strokeNode_ = nullptr;
}

bool QZUIQuillmarkModel::isConnectedQZServer() const { return QZCCUKRTControl::getInstance()->isConnected(); }

// ---- Requests ----

bool QZUIQuillmarkModel::setInitConfig(QZUIControlParam* param) {
  auto* config = QZUI_PARAM_CAST(QZUIControlParamConfig, param, kUpdate);
  if (config == nullptr) return false;
  // Unlike the single pen requests, this does not refresh the bottom menu, so no permission check
  // or view update follows.
  setBoardPenState(config->mode, config->color, config->width);
  return true;
}

bool QZUIQuillmarkModel::setMode(QZUIControlParam* param) {
  auto* mode = QZUI_PARAM_CAST(QZUIControlParamMode, param, kUpdate);
  if (mode != nullptr)
    QZCCUKRTControl::getInstance()->setMode(toBoard(kModes, mode->mode, qz_client::QZCCU_KRT_MODE_NONE));
  // Runs even when the parameter was refused, so the menu shows the board's real mode again. The
  // refresh may also undo the request: if the pen is chosen while only the marker is allowed, the
  // model reads back the pen, changes to the marker and writes that to the board.
  refreshBottomMenu();
  return mode != nullptr;
}

bool QZUIQuillmarkModel::setPenColor(QZUIControlParam* param) {
  auto* color = QZUI_PARAM_CAST(QZUIControlParamPenColor, param, kUpdate);
  if (color == nullptr) return false;
  QZCCUKRTControl::getInstance()->setPenColor(toBoard(kColors, color->color, 0));
  refreshBottomMenu();
  return true;
}

bool QZUIQuillmarkModel::setPenWidth(QZUIControlParam* param) {
  auto* width = QZUI_PARAM_CAST(QZUIControlParamPenWidth, param, kUpdate);
  if (width == nullptr) return false;
  QZCCUKRTControl::getInstance()->setPenWidth(toBoard(kWidths, width->width, 0));
  refreshBottomMenu();
  return true;
}

// No permission is checked here; the call goes straight to the board control. The enabled buttons
// come from the operation state sent by refreshTopMenu.
bool QZUIQuillmarkModel::setTopMenu(QZUIControlParam* param) {
  auto* topMenu = QZUI_PARAM_CAST(QZUIControlParamTopMenu, param, kUpdate);
  if (topMenu == nullptr) return false;
  QZCCUKRTControl* krt = QZCCUKRTControl::getInstance();
  switch (topMenu->item) {
    case E_QZUI_TOP_MENU_PREVIOUS_PAGE:
      krt->gotoPreviousPage();
      return true;
    case E_QZUI_TOP_MENU_NEXT_PAGE:
      krt->gotoNextPage();
      return true;
    case E_QZUI_TOP_MENU_ADD_PAGE:
      krt->createNewPage();
      return true;
    case E_QZUI_TOP_MENU_CHANGE_INPUT:
      krt->switchDisplayInput();
      return true;
    default:
      return false;
  }
}

bool QZUIQuillmarkModel::setFrameAction(QZUIControlParam* param) {
  auto* frameAction = QZUI_PARAM_CAST(QZUIControlParamFrameAction, param, kUpdate);
  if (frameAction == nullptr) return false;
  // The base type is enough to read the action, and the details need a second cast to the derived
  // type. A parameter whose action says pinch but whose type is not the pinch one is refused.
  switch (frameAction->action) {
    case E_QZUI_FRAME_ACTION_PINCH: {
      auto* pinch = QZUI_PARAM_CAST(QZUIControlParamFrameActionPinch, param, kUpdate);
      return pinch != nullptr && pinchFrame(*pinch);
    }
    case E_QZUI_FRAME_ACTION_PAN: {
      auto* pan = dynamic_cast<QZUIControlParamFrameActionPan*>(param);
      return pan != nullptr && panFrame(*pan);
    }
    default:
      return false;
  }
}

// A pinch or pan cuts off the stroke its first finger was drawing.
bool QZUIQuillmarkModel::pinchFrame(const QZUIControlParamFrameActionPinch& pinch) {
  if (videoNode_ == nullptr) return false;
  // Done in every phase, not just at the start, and also for a phase the switch does not know.
  // Without a stroke node there is nothing to cut off and the pinch goes on.
  if (strokeNode_ != nullptr) strokeNode_->cancelStroke(pinch.strokeId);
  switch (pinch.phase) {
    case E_QZUI_TOUCH_TYPE_BEGAN:
      // The position counts only at the start; later moves carry just the scale.
      videoNode_->pinchBegan(pinch.x, pinch.y);
      break;
    case E_QZUI_TOUCH_TYPE_MOVED:
      videoNode_->pinchMoved(pinch.scale);
      break;
    case E_QZUI_TOUCH_TYPE_ENDED:
      videoNode_->pinchEnded();
      break;
    default:
      break;
  }
  return true;
}

// Works like pinchFrame, except that each move passes a new position in place of a scale.
bool QZUIQuillmarkModel::panFrame(const QZUIControlParamFrameActionPan& pan) {
  if (videoNode_ == nullptr) return false;
  if (strokeNode_ != nullptr) strokeNode_->cancelStroke(pan.strokeId);
  switch (pan.phase) {
    case E_QZUI_TOUCH_TYPE_BEGAN:
      videoNode_->panBegan(pan.x, pan.y);
      break;
    case E_QZUI_TOUCH_TYPE_MOVED:
      videoNode_->panMoved(pan.x, pan.y);
      break;
    case E_QZUI_TOUCH_TYPE_ENDED:
      videoNode_->panEnded();
      break;
    default:
      break;
  }
  return true;
}

bool QZUIQuillmarkModel::setTouch(QZUIControlParam* param) {
  auto* touch = QZUI_PARAM_CAST(QZUIControlParamTouch, param, kUpdate);
  // The stroke node exists only between createStrokeNode and removeStrokeNode, so a touch outside
  // that time is refused.
  if (touch == nullptr || strokeNode_ == nullptr) return false;
  switch (touch->type) {
    case E_QZUI_TOUCH_TYPE_BEGAN:
      strokeNode_->beginStroke(touch->strokeId, touch->location);
      break;
    case E_QZUI_TOUCH_TYPE_MOVED:
      // Moves and ends pass the previous location too, so the node gets both ends of the new
      // segment; a beginning has only one point.
      strokeNode_->moveStroke(touch->strokeId, touch->previousLocation, touch->location);
      break;
    case E_QZUI_TOUCH_TYPE_ENDED:
      strokeNode_->endStroke(touch->strokeId, touch->previousLocation, touch->location);
      break;
    default:
      break;
  }
  return true;
}

bool QZUIQuillmarkModel::setIPAddress(QZUIControlParam* param) {
  auto* address = QZUI_PARAM_CAST(QZUIControlParamIPAddress, param, kUpdate);
  if (address == nullptr) return false;
  // Blanks are trimmed before the check, so " board-1" is accepted as "board-1" while a blank
  // inside the name is refused. The trimmed text is what gets stored, so the value that was
  // checked is the one used later for uploads.
  const std::string host = qz::trimText(address->ip, kBlanks);
  if (!isServerHost(host)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkModel::setIPAddress");
    return false;
  }
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  config->setValue(QZ_CONFIG_KEY_SERVER_ADDRESS, host.c_str());
  config->flush();
  return true;
}

bool QZUIQuillmarkModel::setPasscode(QZUIControlParam* param) {
  auto* passcode = QZUI_PARAM_CAST(QZUIControlParamPasscode, param, kUpdate);
  if (passcode == nullptr) return false;
  // A refused passcode leaves the former one in force. An empty one passes the check and replaces
  // it.
  if (!isHeaderSafe(passcode->passcode)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkModel::setPasscode");
    return false;
  }
  // Not a stored key: it stays in memory for this run.
  QZCCUClientConfig::getInstance()->setValue(QZ_CONFIG_KEY_APP_PASSWORD, passcode->passcode.c_str());
  return true;
}

bool QZUIQuillmarkModel::setMenuChange(QZUIControlParam* param) {
  auto* menuChange = QZUI_PARAM_CAST(QZUIControlParamMenuChangeType, param, kUpdate);
  if (menuChange == nullptr) return false;
  return uiFrameModel_.update(menuChange->type);
}

bool QZUIQuillmarkModel::uploadFiles(QZUIControlParam* param) {
  auto* upload = QZUI_PARAM_CAST(QZUIControlParamFileUpload, param, kUpdate);
  if (upload == nullptr) return false;
  // Address and passcode are read at the time of sending, so a change made since the last upload
  // takes effect. True means the files were handed over; how the upload went comes later through
  // notifyFileCommunicatorResult.
  fileCommunicator_->send(upload->files, configValue(QZ_CONFIG_KEY_SERVER_ADDRESS),
                          configValue(QZ_CONFIG_KEY_APP_PASSWORD));
  return true;
}

// Only what the settings screen sends: the upload quality switch.
bool QZUIQuillmarkModel::setSetting(QZUIControlParam* param) {
  auto* setting = QZUI_PARAM_CAST(QZUIControlParamSetting, param, kUpdate);
  if (setting == nullptr) return false;
  // Only this one key is let through. Otherwise a settings request could write the server address
  // or the passcode without the checks in setIPAddress and setPasscode.
  if (setting->key != QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY || (setting->value != "ON" && setting->value != "OFF")) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkModel::setSetting");
    return false;
  }
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  config->setValue(setting->key, setting->value.c_str());
  config->flush();
  return true;
}

// The current address first, then the stored entries that are neither empty nor the current
// address, oldest dropped past five.
void QZUIQuillmarkModel::updateIPHistory() {
  const std::string current = configValue(QZ_CONFIG_KEY_SERVER_ADDRESS);
  std::vector<std::string> history{current};
  // All slots are read before any is written, since writing the current address into the first
  // slot would overwrite an entry not yet read.
  for (int key : kHistoryKeys) {
    std::string entry = configValue(key);
    if (!entry.empty() && entry != current) history.push_back(entry);
  }
  // Sets exactly five entries either way. With A to E stored and F current, the list is F, A, B,
  // C, D, E and E is cut. With C current it is C, A, B, D, E and nothing is lost. A shorter list
  // is padded with empty strings, which clear the slots left over.
  history.resize(std::size(kHistoryKeys));
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  for (size_t i = 0; i < history.size(); ++i) config->setValue(kHistoryKeys[i], history[i].c_str());
  config->flush();
}

// ---- Queries ----

bool QZUIQuillmarkModel::getConfig(QZUIControlParam* param) {
  auto* config = dynamic_cast<QZUIControlParamConfig*>(param);
  if (config == nullptr) return false;
  readConfig(config);
  return true;
}

// Reads the board control each time and keeps no copy, so a change made by the board itself is
// seen as well.
void QZUIQuillmarkModel::readConfig(QZUIControlParamConfig* config) {
  QZCCUKRTControl* krt = QZCCUKRTControl::getInstance();
  config->mode = toUI(kModes, krt->getMode(), E_QZUI_MODE_NONE);
  config->color = toUI(kColors, krt->getPenColor(), E_QZUI_PEN_COLOR_NONE);
  config->width = toUI(kWidths, krt->getPenWidth(), E_QZUI_PEN_WIDTH_NONE);
}

bool QZUIQuillmarkModel::getIPAddress(QZUIControlParam* param) {
  auto* address = QZUI_PARAM_CAST(QZUIControlParamIPAddress, param, kGet);
  if (address == nullptr) return false;
  address->ip = configValue(QZ_CONFIG_KEY_SERVER_ADDRESS);
  return true;
}

bool QZUIQuillmarkModel::getLoginState(QZUIControlParam* param) {
  auto* loginState = QZUI_PARAM_CAST(QZUIControlParamLoginState, param, kGet);
  if (loginState == nullptr) return false;
  // Both values are asked for anew at each query, so the answer holds only for that moment.
  loginState->networkConnected = qzos::isOnline();
  loginState->availableDiskSpace = qz::QZSystemInfo::getAvailableDiskSize();
  return true;
}

bool QZUIQuillmarkModel::getOperationState(QZUIControlParam* param) {
  auto* operationState = QZUI_PARAM_CAST(QZUIControlParamOperationState, param, kGet);
  if (operationState == nullptr) return false;
  readOperationState(operationState);
  return true;
}

bool QZUIQuillmarkModel::getDrawRect(QZUIControlParam* param) {
  auto* drawRect = QZUI_PARAM_CAST(QZUIControlParamDrawRect, param, kGet);
  // Without a video node there is no picture, and the caller's rectangle is left untouched.
  if (drawRect == nullptr || videoNode_ == nullptr) return false;
  const cocos2d::Rect picture = videoNode_->getDrawRect();
  drawRect->x = picture.getMinX();
  drawRect->y = picture.getMinY();
  drawRect->width = picture.getMaxX() - picture.getMinX();
  drawRect->height = picture.getMaxY() - picture.getMinY();
  return true;
}

bool QZUIQuillmarkModel::getStrokeState(QZUIControlParam* param) {
  auto* strokeState = QZUI_PARAM_CAST(QZUIControlParamStrokeState, param, kGet);
  if (strokeState == nullptr) return false;
  // A missing stroke node counts as not writing and the query still succeeds, unlike getDrawRect,
  // which fails without its node.
  strokeState->writing = strokeNode_ != nullptr && strokeNode_->isStrokeInProgress();
  return true;
}

void QZUIQuillmarkModel::readOperationState(QZUIControlParamOperationState* state) {
  QZCCUKRTControl* krt = QZCCUKRTControl::getInstance();
  qz_client::QZCCUKRTOperationState bytes;
  krt->getOperationState(&bytes);
  // The board reports permissions as bytes, and any value other than 0 means allowed. The upload
  // bytes are in the order camera, file, document.
  state->pageAdditionAllowed = bytes.pageAddition != 0;
  state->pageSwitchingAllowed = bytes.pageSwitching != 0;
  state->inputSwitchingAllowed = bytes.externalInputSwitching != 0;
  state->penAllowed = bytes.pen != 0;
  state->markerAllowed = bytes.marker != 0;
  state->cameraUploadAllowed = bytes.fileUpload[0] != 0;
  state->fileUploadAllowed = bytes.fileUpload[1] != 0;
  state->documentUploadAllowed = bytes.fileUpload[2] != 0;
  state->connectedInputExists = krt->getConnectedInputNumber() > 0;
}

// ---- Menus ----

void QZUIQuillmarkModel::refreshBottomMenu() {
  QZUIControlParamConfig config;
  readConfig(&config);
  QZUIControlParamOperationState operationState;
  readOperationState(&operationState);
  bottomMenuModel_.update(config.mode, config.color, config.width, operationState);
}

// Needs only the permissions, since the top menu has no selected tool to correct.
void QZUIQuillmarkModel::refreshTopMenu() {
  QZUIControlParamOperationState operationState;
  readOperationState(&operationState);
  topMenuModel_.update(operationState);
}

// ---- Notifications from other threads ----

void QZUIQuillmarkModel::onNotifyUIEvent(const qz_client::QZCCUUINotifyEvent* event) {
  if (event == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkModel::onNotifyUIEvent");
    return;
  }
  // Trace notifications are kept out of the log, but they take the same way as the others and end
  // as none events.
  if (event->type != qz_client::QZCCU_UI_EVENT_TYPE_LFB_TRACE) {
    QZLogger::getInstance()->logAt(QZ_LOG_INFO, "qz_client_ui::QZUIQuillmarkModel::onNotifyUIEvent", __LINE__,
                                   "[Internal] Notify from CCU : %s",
                                   qz_client::QZCCUEventUtil::convertUINotifyEventType2String(event->type));
  }
  // The code must be queued before the function is posted. The other way round, the main thread
  // could find the queue empty and the event would wait until a later notification. Only the
  // translated code is queued, so the event object is not needed after this call returns.
  boardEventQueue().push(toBoardEvent(event->type));
  postToMainThread(&QZUIQuillmarkModel::dispatchEvent);
}

void QZUIQuillmarkModel::dispatchEvent() {
  int event = E_QZUI_KRT_EVENT_NONE;
  // One posted call takes one code, matching the one push before each post, so events reach the
  // receiver in the order they were queued.
  if (!boardEventQueue().take(&event) || event == E_QZUI_KRT_EVENT_NONE) return;
  QZUIModelQuillmarkControlIF* receiver = g_receiver.load();
  if (receiver == nullptr) {
    QZLogger::getInstance()->logAt(QZ_LOG_WARN, "qz_client_ui::QZUIQuillmarkModel::dispatchEvent", __LINE__,
                                   "[QZUI] %s dropped: no receiver", QZUICommon::convertKrtEvent2String(event).c_str());
    return;
  }
  receiver->notifyKrtEvent(event);
}

// May run on the file worker's thread, so it touches only the locked queue and the scheduler and
// leaves the view update to the main thread.
void QZUIQuillmarkModel::notifyFileCommunicatorResult(int result) {
  fileResultQueue().push(toFileCommunicationResult(result));
  postToMainThread(&QZUIQuillmarkModel::dispatchFileCommunicationResult);
}

void QZUIQuillmarkModel::dispatchFileCommunicationResult() {
  QZUIViewParamFileCommunicationResult param;
  param.result = E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_NONE;
  // The answer is not checked: on an empty queue the result stays NONE and the update is sent all
  // the same.
  fileResultQueue().take(&param.result);
  sendViewUpdate(E_QZUI_VIEW_PARAM_UPDATE_TYPE_FILE_COMMUNICATION_RESULT, &param);
}

}  // namespace qz_client_ui
