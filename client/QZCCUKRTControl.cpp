/*
 * Carries pen strokes and page commands to the board and the board's status back to the UI. On the
 * way out, the mode, color and width last set are combined with a view position into a
 * StrokePoint, which is serialized and handed to control_. On the way in, the listener registered
 * by the constructor parses a command, stores the state it brings and only then notifies the UI,
 * so a handler that reads the state finds the new values. The operation state is shared between
 * these two sides and guarded by a mutex.
 */
#include "client/QZCCUKRTControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "client/QZCCUCommandParser.h"
#include "client/QZCCUEventUtil.h"
#include "client/QZCCUKRTDrawCommand.h"
#include "client/QZCCUKRTPageCommand.h"
#include "client/QZCCUKRTSwitchDisplayInputCommand.h"
#include "client/QZCCUQZControl.h"
#include "client/QZLogger.h"

namespace qz_client {

namespace {

// Counted from 1, as getBoardColor expects, so it picks the last row of kBoardColors.
constexpr int kMarkerColorNumber = 5;

const QZCCUKRTColor kBoardColors[] = {
    {0, 0, 0, 255},       // 1 black
    {229, 46, 0, 255},    // 2 red
    {0, 119, 0, 255},     // 3 green
    {0, 0, 255, 255},     // 4 blue
    {83, 218, 255, 128},  // 5 marker
};

const int kBoardWidths[] = {0, 2, 5, 10};

// The board's point values are unsigned 16-bit numbers: a negative coordinate is 0, never
// wrapped around.
int boardCoordinate(int value) { return std::clamp(value, 0, int(std::numeric_limits<uint16_t>::max())); }

// `viewSize` must be above 0, which toStrokePoint checks. With a view of 800 and a board of 1000,
// 400 gives 500 and -5 gives 0; fractions are dropped. The product is formed in 64 bits so that it
// cannot overflow int.
int scale(int value, int viewSize, int boardSize) {
  return static_cast<int>(static_cast<int64_t>(boardCoordinate(value)) * boardSize / viewSize);
}

// DEBUG `called`, then INFO `sending`, both under `function`.
void logRequest(const char* function, const char* called, const char* sending) {
  QZLogger* logger = QZLogger::getInstance();
  logger->logAt(QZ_LOG_DEBUG, function, __LINE__, "%s", called);
  logger->logAt(QZ_LOG_INFO, function, __LINE__, "%s", sending);
}

}  // namespace

QZCCUKRTControl* QZCCUKRTControl::getInstance() {
  static QZCCUKRTControl* const instance = new QZCCUKRTControl();
  return instance;
}

QZCCUKRTControl::QZCCUKRTControl() {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUKRTControl::QZCCUKRTControl", __LINE__,
                                 "QZCCUKRTControl created");
  // control_ and the callback are set before the listener is registered, so a command that arrives
  // at once finds both ready.
  control_ = QZCCUQZControl::getInstance();
  listener_.onExtCommandReceived = [this](const QZCCUExtCommandEvent* event) { processExtCommand(event); };
  // The registry gets the address of a member; the instance is never deleted, so that address
  // stays valid until the process ends.
  QZCCUQZControl::addListener(&listener_);
}

// The setters take any value, and unknown ones show only when a point is built: a mode outside the
// three drops the point, a color outside the table becomes #00000000 and a width outside it 0.
void QZCCUKRTControl::setMode(uint8_t mode) {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUKRTControl::setMode", __LINE__,
                                 "mode set to %d (0:PEN, 1:MARKER, 2:ERASER)", mode);
  mode_ = mode;
}

void QZCCUKRTControl::setPenColor(uint8_t colorNumber) {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUKRTControl::setPenColor", __LINE__,
                                 "pen color set to %d (1:black, 2:r, 3:g, 4:b)", colorNumber);
  penColor_ = colorNumber;
}

void QZCCUKRTControl::setPenWidth(uint8_t width) {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUKRTControl::setPenWidth", __LINE__,
                                 "pen width set to %d", width);
  penWidth_ = width;
}

// On false `point` may be partly filled, so callers must discard it. An unknown mode returns
// without a log line, a view without area with one.
bool QZCCUKRTControl::toStrokePoint(int x, int y, int viewWidth, int viewHeight, bool down, StrokePoint* point) const {
  // Cleared first because the marker sets no width and the eraser neither width nor color.
  point->width = 0;
  point->color.clear();
  switch (mode_) {
    case QZCCU_KRT_MODE_PEN:
      point->tool = "pen";
      point->width = getBoardWidth(penWidth_);
      point->color = formatColor(getBoardColor(penColor_));
      break;
    case QZCCU_KRT_MODE_MARKER:
      point->tool = "marker";
      point->color = formatColor(getBoardColor(kMarkerColorNumber));
      break;
    case QZCCU_KRT_MODE_ERASER:
      point->tool = "eraser";
      break;
    default:
      return false;
  }
  // Must come before the scaling below, which divides by both sizes.
  if (viewWidth <= 0 || viewHeight <= 0) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUKRTControl::sendMouseEvent", __LINE__,
                                   "view size %d x %d has no area: point not sent", viewWidth, viewHeight);
    return false;
  }
  point->event = down ? "down" : "up";
  point->x = scale(x, viewWidth, kBoardWidth);
  point->y = scale(y, viewHeight, kBoardHeight);
  return true;
}

std::string QZCCUKRTControl::serialize(const StrokePoint& point, int lfbId) {
  return QZCCUKRTDrawCommand(point.tool, point.width, point.color, point.event, point.x, point.y, lfbId).serialize();
}

// Takes the same path as sendMouseEvent but returns the text instead of sending it; an empty
// string means that no point could be made.
std::string QZCCUKRTControl::buildMouseEventCommand(int x, int y, int viewWidth, int viewHeight, bool down,
                                                    int lfbId) const {
  StrokePoint point;
  return toStrokePoint(x, y, viewWidth, viewHeight, down, &point) ? serialize(point, lfbId) : std::string();
}

void QZCCUKRTControl::sendMouseEvent(int x, int y, int viewWidth, int viewHeight, bool down, int lfbId) {
  StrokePoint point;
  if (!toStrokePoint(x, y, viewWidth, viewHeight, down, &point)) return;
  // The command goes out before it is logged, and the lines below show board coordinates, not the
  // view's.
  send(serialize(point, lfbId));
  static const char* const kFunction = "qz_client::QZCCUKRTControl::sendMouseEvent";
  QZLogger* logger = QZLogger::getInstance();
  logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "sendMouseEvent %s (%s) called (%d, %d)", point.event, point.tool,
                point.x, point.y);
  if (!down) {
    logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "sendMouseEvent up (%s) called (%d, %d)", point.tool, point.x,
                  point.y);
  }
}

void QZCCUKRTControl::gotoNextPage() {
  logRequest("qz_client::QZCCUKRTControl::gotoNextPage", "gotoNextPage called", "[Control] Send forward_page command");
  sendPageCommand("next");
}

void QZCCUKRTControl::gotoPreviousPage() {
  logRequest("qz_client::QZCCUKRTControl::gotoPreviousPage", "gotoPreviousPage called",
             "[Control] Send back_page command");
  sendPageCommand("prev");
}

void QZCCUKRTControl::createNewPage() {
  logRequest("qz_client::QZCCUKRTControl::createNewPage", "createNewPage called", "[Control] Send add_page command");
  sendPageCommand("add");
}

void QZCCUKRTControl::switchDisplayInput() {
  logRequest("qz_client::QZCCUKRTControl::switchDisplayInput", "switchDisplayInput called",
             "[Control] Send switch_input command");
  send(QZCCUKRTSwitchDisplayInputCommand().serialize());
}

void QZCCUKRTControl::sendPageCommand(const char* type) { send(QZCCUKRTPageCommand(type).serialize()); }

// Callers pass temporaries, so the characters are valid only until sendExtCommand returns.
void QZCCUKRTControl::send(const std::string& text) { control_->sendExtCommand(text.c_str()); }

void QZCCUKRTControl::getOperationState(QZCCUKRTOperationState* state) {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUKRTControl::getOperationState", __LINE__,
                                 "getOperationState called");
  // Copying under the lock gives the caller the fields of one command, never a mix of two.
  std::lock_guard<std::mutex> guard(operationStateLock_);
  *state = operationState_;
}

bool QZCCUKRTControl::isConnected() const { return control_->isCasting(); }

void QZCCUKRTControl::processExtCommand(const QZCCUExtCommandEvent* event) {
  // A size of 0 passes and ends as a parse error, for which getHeaderValue returns null below.
  if (event == nullptr || event->data == nullptr || event->data->data == nullptr || event->data->size < 0) return;
  const QZCCUCommandParser parser(std::string(event->data->data, size_t(event->data->size)));
  // This pointer and `type` refer to text owned by `parser`, so neither may be kept after the
  // return.
  const char* command = parser.getHeaderValue("command");
  if (command == nullptr || std::strcmp(command, "info") != 0) return;
  const char* type = parser.getHeaderValue("type");
  if (type == nullptr) return;
  // Serves display_input and operation_condition as it stands; lfb replaces it whole and carries
  // the id, which is 0 when lfb_id is missing or not an int.
  QZCCUUINotifyEvent notification{QZCCU_UI_EVENT_TYPE_KRT_STATUS_UPDATED, 0};
  if (std::strcmp(type, "lfb") == 0) {
    notification = {QZCCU_UI_EVENT_TYPE_LFB_TRACE, parser.getBodyValueInt("lfb_id")};
  } else if (std::strcmp(type, "display_input") == 0) {
    readDisplayInput(parser.getBodyValueArrayLength("connected_inputs"));
  } else if (std::strcmp(type, "operation_condition") == 0) {
    readOperationCondition(parser);
  } else {
    return;
  }
  // Still inside the registry's walk of slot 2, on the engine's event thread.
  QZCCUQZControl::notifyUIEvent(&notification);
}

// A missing connected_inputs, or one that is not an array, arrives as 0 and is stored like an
// empty list.
void QZCCUKRTControl::readDisplayInput(int connectedInputs) {
  connectedInputNumber_.store(connectedInputs);
  QZLogger::getInstance()->logAt(QZ_LOG_INFO, "qz_client::QZCCUKRTControl::processExtCommand", __LINE__,
                                 "[Control] Received display_input command: %d", connectedInputs);
}

void QZCCUKRTControl::readOperationCondition(const QZCCUCommandParser& parser) {
  static const char* const kFunction = "qz_client::QZCCUKRTControl::processExtCommand";
  // Built afresh from this one command: a flag that it lacks becomes false and does not keep its
  // earlier value. file_upload is the exception.
  QZCCUKRTOperationState state;
  state.pageAddition = parser.getBodyValueBool("page_addition");
  state.pageSwitching = parser.getBodyValueBool("page_switching");
  state.externalInputSwitching = parser.getBodyValueBool("external_input_switching");
  state.pen = parser.getBodyValueBool("pen");
  state.marker = parser.getBodyValueBool("marker");
  // Stays 1 when the board sends no such key. Asking hasBodyValue first also keeps that case to a
  // warning, where the getter would log an error.
  uint8_t fileUpload = 1;
  if (parser.hasBodyValue("file_upload")) {
    fileUpload = parser.getBodyValueBool("file_upload");
  } else {
    QZLogger::getInstance()->logAt(QZ_LOG_WARN, kFunction, __LINE__,
                                   "There is no restriction information of file_upload because KRT is old");
  }
  // The command has a single file_upload value, so every element of the array gets the same one.
  std::fill(std::begin(state.fileUpload), std::end(state.fileUpload), fileUpload);
  {
    // Parsing is finished by now, so the lock is held for the assignment alone and readers hardly
    // wait.
    std::lock_guard<std::mutex> guard(operationStateLock_);
    operationState_ = state;
  }
  QZLogger::getInstance()->logAt(QZ_LOG_INFO, kFunction, __LINE__,
                                 "[Control] Receive operation_condition command: marker=%d, pen=%d, file_upload=%d, "
                                 "page_addtion=%d, page_switching=%d, input_switching=%d",
                                 state.marker, state.pen, fileUpload, state.pageAddition, state.pageSwitching,
                                 state.externalInputSwitching);
}

// Alpha comes first: alpha 255, red 229, green 46 and blue 0 give #FFE52E00. The sign, eight
// digits and the NUL fill the 10 bytes exactly.
std::string QZCCUKRTControl::formatColor(const QZCCUKRTColor& color) {
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", color.alpha, color.red, color.green, color.blue);
  return text;
}

// Numbers start at 1 and the array at 0, so 2 reads element 1, the red row. Numbers such as 0 and
// 6 lie outside the table and give four zeros.
QZCCUKRTColor QZCCUKRTControl::getBoardColor(int colorNumber) {
  if (colorNumber < 1 || colorNumber > int(std::size(kBoardColors))) return QZCCUKRTColor{0, 0, 0, 0};
  return kBoardColors[colorNumber - 1];
}

// Needs an exact match and does not round to the nearest width: 5 stays 5, while 4 gives 0.
int QZCCUKRTControl::getBoardWidth(int width) {
  return std::find(std::begin(kBoardWidths), std::end(kBoardWidths), width) != std::end(kBoardWidths) ? width : 0;
}

}  // namespace qz_client
