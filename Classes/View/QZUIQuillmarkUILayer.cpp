/*
 * Runs the board screen's user interface: it hosts the panels, the tool menu and the modal
 * overlays, turns touches into stroke steps and gestures into frame actions, and takes files from
 * the picker to the upload. Requests from the child views climb through `notifyQZUI`, where the
 * upload items are held back for the picker; the layer's own requests call the `QZUIViewCommon`
 * version directly and so bypass that branch. View updates come down through `updateView`, which
 * feeds the panels and opens or removes overlays. An overlay member is non-null exactly while its
 * overlay is up, and several methods branch on that. Initialisation must have succeeded before
 * updates arrive, because they use the menus, the recognizer and the picker unchecked.
 */
#include "Classes/View/QZUIQuillmarkUILayer.h"

#include <optional>
#include <utility>

#include "Classes/Common/QZUICommon.h"
#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIFileType.h"
#include "Classes/Common/QZUILocalizer.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/OSSpecific/QZUIFilePickerCommon.h"
#include "Classes/OSSpecific/QZUIFilePickerEnumeration.h"
#include "Classes/OSSpecific/QZUIGestureRecognizerCommon.h"
#include "Classes/View/QZUIBottomMenuLayer.h"
#include "Classes/View/QZUIFileCommunicationMenu.h"
#include "Classes/View/QZUIInputSwitchingMenu.h"
#include "Classes/View/QZUIModalLayer.h"
#include "Classes/View/QZUIModalLayerFileCommunication.h"
#include "Classes/View/QZUIModalLayerOneButton.h"
#include "Classes/View/QZUIPageMenu.h"
#include "Classes/View/QZUIToolMenu.h"
#include "Classes/View/QZUITopMenuLayer.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"
#include "cocos2d.h"

namespace qz_client_ui {

namespace {

// Tags into the design parameters. `kUIFrame` also becomes the layer's own node tag, and the label
// tags choose the message that the shared result dialog shows.
constexpr int kUIFrame = 54;
constexpr int kResultDialog = 130;
constexpr int kSendErrorLabel = 132;
constexpr int kFileCountLabel = 133;
constexpr int kReadErrorLabel = 134;
constexpr int kFileSizeLabel = 135;
constexpr int kFileFormatLabel = 136;
// Doubles as the key of the one-shot schedule and as the function name in the error log.
const char* const kInitViewConfigKey = "qz_client_ui::QZUIQuillmarkUILayer::initViewConfig";

// `__LINE__` expands where the macro is used, so the log shows the caller's line; the function
// name has to be passed by hand.
#define QZUI_LAYER_LOG(level, function, ...) QZLogger::getInstance()->logAt((level), (function), __LINE__, __VA_ARGS__)

// The gesture's phase as a touch phase; a value without one becomes "none".
int touchPhaseOf(int gesturePhase) {
  switch (gesturePhase) {
    case QZUI_GESTURE_PHASE_BEGAN:
      return E_QZUI_TOUCH_TYPE_BEGAN;
    case QZUI_GESTURE_PHASE_MOVED:
      return E_QZUI_TOUCH_TYPE_MOVED;
    case QZUI_GESTURE_PHASE_ENDED:
      return E_QZUI_TOUCH_TYPE_ENDED;
    default:
      return E_QZUI_TOUCH_TYPE_NONE;
  }
}

// "JPG/PNG": the entries in order with "/" between them.
template <class FileTypes>
std::string joinFileTypes(const FileTypes& types) {
  // The separator goes in before every entry but the first, so one entry gives "JPG" and an empty
  // list gives an empty string.
  std::string joined;
  for (const char* type : types) {
    if (!joined.empty()) joined += "/";
    joined += type;
  }
  return joined;
}

// `*overlay`, a child of its layer, taken off with clean-up when shown, and forgotten.
template <class Overlay>
void removeOverlay(Overlay** overlay) {
  // Takes the address of the member so that it can reset it. The null is what lets the same
  // overlay be shown again and, for the dialogs and the indicator, lets gestures through.
  if (*overlay == nullptr) return;
  (*overlay)->removeFromParentAndCleanup(true);
  *overlay = nullptr;
}

// The localized text of label `tag` with its "%s" filled by `fill`; none (logged by the
// lookup) without a record.
template <class Fill>
std::optional<std::string> formatLabelText(int tag, Fill fill) {
  // An empty optional means there is no label record, which callers answer by showing no dialog.
  // With a text such as "Up to %s files" and a limit of 5, `fill` would return "Up to 5 files".
  const QZUIDesignParam::LabelParam* label = QZUIDesignParam::getInstance()->getLabelParam(tag);
  if (label == nullptr) return std::nullopt;
  return fill(QZUILocalizer::getLocalizedStringById(label->textId));
}

}  // namespace

// The two parents have different jobs: `parentNode` is what the frame is initialised against,
// while `parentView` goes to the constructor as the next view in the request chain.
QZUIQuillmarkUILayer* QZUIQuillmarkUILayer::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [parentNode](QZUIQuillmarkUILayer* layer) { return layer->initWithParam(kUIFrame, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIQuillmarkUILayer(parentView), initialise,
                            "qz_client_ui::QZUIQuillmarkUILayer::create");
}

// The recognizer and the picker are shared instances that hold a bare pointer to this layer, so it
// must sign off before it goes. Both members are still null when initialisation failed before the
// registration.
QZUIQuillmarkUILayer::~QZUIQuillmarkUILayer() {
  if (gestureRecognizer_ != nullptr) gestureRecognizer_->removeListener(this);
  // A later board screen may have taken the picker's results over already.
  if (filePicker_ != nullptr && filePicker_->getResultListener() == this) filePicker_->setResultListener(nullptr);
}

// Everything that can fail comes first, and the registration with the shared recognizer and picker
// comes last. A layer that fails to initialise has therefore never been announced to either of
// them.
bool QZUIQuillmarkUILayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIQuillmarkUILayer::initWithParam";
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(tag);
  if (frame == nullptr || !initWithColorFrameParam(&frame->position, &frame->size, frame->color, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  if (!addPanelsAndMenu() || !addTouchEventListener()) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // From here on gestures and picker results can reach this layer. The picker has a single result
  // listener, so this call replaces the one of an earlier screen.
  gestureRecognizer_ = QZUIGestureRecognizerCommon::getInstance();
  gestureRecognizer_->addListener(this);
  filePicker_ = QZUIFilePickerCommon::getInstance();
  filePicker_->setResultListener(this);
  // The layer's own schedule: it waits until the scene runs and ends with the layer's
  // clean-up, so a screen replaced before its first frame sends nothing.
  scheduleOnce(
      [this](float) {
        // The starting tool is sent before the state request, so the menu state that is asked for
        // next can already reflect it. The state request goes out even when the first one fails.
        initViewConfig();
        QZUIViewCommon::notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_UPDATE_OPERATION_STATE, nullptr);
      },
      0.0f, kInitViewConfigKey);
  return true;
}

// Passes the layer twice to each child, as parent node and as parent view, so that the child's
// requests arrive at `notifyQZUI` here. The first child that cannot be built stops the sequence,
// and the caller then gives up on the layer.
bool QZUIQuillmarkUILayer::addPanelsAndMenu() {
  topMenu_ = QZUITopMenuLayer::create(this, this);
  if (topMenu_ == nullptr) return false;
  topMenu_->slide();
  addChild(topMenu_);
  bottomMenu_ = QZUIBottomMenuLayer::create(this, this);
  if (bottomMenu_ == nullptr) return false;
  bottomMenu_->slide();
  addChild(bottomMenu_);
  toolMenu_ = QZUIToolMenu::create(this, this);
  if (toolMenu_ == nullptr) return false;
  addChild(toolMenu_);
  return true;
}

bool QZUIQuillmarkUILayer::addTouchEventListener() {
  cocos2d::EventListenerTouchOneByOne* listener = cocos2d::EventListenerTouchOneByOne::create();
  if (listener == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkUILayer::addTouchEventListener");
    return false;
  }
  // Not swallowed: the layer only watches the touches that its menus and dialogs leave.
  listener->setSwallowTouches(false);
  listener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event* event) { return onTouchBegan(touch, event); };
  listener->onTouchMoved = [this](cocos2d::Touch* touch, cocos2d::Event* event) { onTouchMoved(touch, event); };
  listener->onTouchEnded = [this](cocos2d::Touch* touch, cocos2d::Event* event) { onTouchEnded(touch, event); };
  listener->onTouchCancelled = [this](cocos2d::Touch* touch, cocos2d::Event* event) { onTouchCancelled(touch, event); };
  // With scene graph priority, nodes drawn above the layer get a touch first, so menus and dialogs
  // can take it before it reaches the ink. The binding to this node also ends the listener with
  // the layer, which the captured `this` relies on.
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

// Sends the tool that the screen starts with: a black marker of width 30. A refusal is only
// logged.
void QZUIQuillmarkUILayer::initViewConfig() {
  QZUIControlParamConfig config;
  config.mode = E_QZUI_MODE_MARKER;
  config.width = E_QZUI_PEN_WIDTH_30;
  config.color = E_QZUI_PEN_COLOR_BLACK;
  if (!QZUIViewCommon::notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_INIT_CONFIG, &config)) {
    QZUI_LOG_ERROR(kInitViewConfigKey);
  }
}

// ---- touches ----

bool QZUIQuillmarkUILayer::readToolMode(int* mode) {
  // The mode is asked for on each touch event rather than cached, so a tool change takes effect
  // with the next event. `*mode` is written only on success; on failure the callers' `&&` stops
  // before they look at it.
  QZUIControlParamConfig config;
  if (!QZUIViewCommon::notifyGetQZUI(E_QZUI_CONTROL_PARAM_GET_TYPE_CONFIG, &config)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkUILayer::readToolMode");
    return false;
  }
  *mode = config.mode;
  return true;
}

// Returns true even when nothing is drawn, because cocos2d sends the moves and the end of a touch
// only to a listener that claimed its beginning. A finger that lands outside the drawable area can
// still slide into it and start a stroke there.
bool QZUIQuillmarkUILayer::onTouchBegan(cocos2d::Touch* touch, cocos2d::Event*) {
  int mode = 0;
  if (readToolMode(&mode) && mode != E_QZUI_MODE_MOVE) beganStroke(touch);
  return true;
}

void QZUIQuillmarkUILayer::onTouchMoved(cocos2d::Touch* touch, cocos2d::Event*) {
  int mode = 0;
  if (readToolMode(&mode) && mode != E_QZUI_MODE_MOVE) movedStroke(touch);
}

void QZUIQuillmarkUILayer::onTouchEnded(cocos2d::Touch* touch, cocos2d::Event*) {
  int mode = 0;
  if (readToolMode(&mode) && mode != E_QZUI_MODE_MOVE) endedStroke(touch);
}

// A touch cancelled by the system is closed like a lifted finger, so that an open stroke still
// gets its end step.
void QZUIQuillmarkUILayer::onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event*) {
  int mode = 0;
  if (readToolMode(&mode) && mode != E_QZUI_MODE_MOVE) endedStroke(touch);
}

// Only the touch with id 0 draws; a second finger, as in a pinch, leaves no ink of its own.
// `movedStroke` and `endedStroke` apply the same test, so one finger alone drives `strokeState_`
// and `strokeId_`.
void QZUIQuillmarkUILayer::beganStroke(cocos2d::Touch* touch) {
  if (touch->getID() != 0) return;
  QZUI_LAYER_LOG(QZ_LOG_DEBUG, "qz_client_ui::QZUIQuillmarkUILayer::beganStroke", "[QZUI] beganStroke");
  const cocos2d::Vec2 point = touch->getLocation();
  // Nothing is sent for a start outside, but the state is recorded, because `movedStroke` needs it
  // to recognise the later entry. No stroke id is used up either.
  if (!isDrawablePoint(point)) {
    strokeState_ = kOutside;
    return;
  }
  ++strokeId_;
  notifyStrokeEvent(E_QZUI_TOUCH_TYPE_BEGAN, strokeId_, touch->getPreviousLocation(), point);
  strokeState_ = kInside;
}

// Cuts one drag into a separate stroke for each stay in the drawable area. A drag that starts
// inside as stroke 5, leaves and returns sends began 5, moved 5 and ended 5 at the border, then
// began 6 from the border to the new point. While the finger stays outside, nothing is sent.
void QZUIQuillmarkUILayer::movedStroke(cocos2d::Touch* touch) {
  if (touch->getID() != 0) return;
  QZUI_LAYER_LOG(QZ_LOG_DEBUG, "qz_client_ui::QZUIQuillmarkUILayer::movedStroke", "[QZUI] movedStroke");
  const cocos2d::Vec2 point = touch->getLocation();
  const cocos2d::Vec2 previous = touch->getPreviousLocation();
  const bool drawable = isDrawablePoint(point);
  if (strokeState_ == kInside && drawable) {
    notifyStrokeEvent(E_QZUI_TOUCH_TYPE_MOVED, strokeId_, previous, point);
  } else if (strokeState_ == kInside) {
    // The end is put where the finger crossed the border, so that the line neither stops short of
    // the edge nor runs past it.
    notifyStrokeEvent(E_QZUI_TOUCH_TYPE_ENDED, strokeId_, previous, getDrawRectEdgePoint(previous, point));
    strokeState_ = kOutside;
  } else if (drawable) {
    strokeState_ = kInside;
    // The arguments are swapped compared with the leaving case: the new point is now the inside
    // one and the previous point the outside one.
    const cocos2d::Vec2 entry = getDrawRectEdgePoint(point, previous);
    ++strokeId_;
    notifyStrokeEvent(E_QZUI_TOUCH_TYPE_BEGAN, strokeId_, entry, point);
  }
}

void QZUIQuillmarkUILayer::endedStroke(cocos2d::Touch* touch) {
  if (touch->getID() != 0) return;
  QZUI_LAYER_LOG(QZ_LOG_DEBUG, "qz_client_ui::QZUIQuillmarkUILayer::endedStroke", "[QZUI] endedStroke");
  const cocos2d::Vec2 point = touch->getLocation();
  // A finger that has already left the area got its end step in `movedStroke`, so no second one is
  // sent here.
  if (strokeState_ == kInside) {
    notifyStrokeEvent(E_QZUI_TOUCH_TYPE_ENDED, strokeId_, touch->getPreviousLocation(), point);
  } else if (isDrawablePoint(point)) {
    strokeState_ = kInside;
  }
}

// A point takes ink only if it lies in the board's draw rectangle, on the visible screen and clear
// of this layer's children. The screen test matters when the rectangle is larger than the screen:
// with a rectangle from x = -200 to 1400 and a screen 1200 wide, x = 1300 passes the first test
// and fails the second.
bool QZUIQuillmarkUILayer::isDrawablePoint(const cocos2d::Vec2& point) {
  if (!isInDrawRect(point)) return false;
  const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
  if (!cocos2d::Rect(0.0f, 0.0f, visible.width, visible.height).containsPoint(point)) return false;
  return !isOnMenuOrDialog(point);
}

bool QZUIQuillmarkUILayer::isInDrawRect(const cocos2d::Vec2& point) {
  QZUIControlParamDrawRect rect;
  // The rectangle is fetched anew for each point, so a board that has been moved or scaled is
  // judged by its current place. If the query fails, the point counts as not drawable.
  if (!QZUIViewCommon::notifyGetQZUI(E_QZUI_CONTROL_PARAM_GET_TYPE_DRAW_RECT, &rect)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkUILayer::isInDrawRect");
    return false;
  }
  return cocos2d::Rect(rect.x, rect.y, rect.width, rect.height).containsPoint(point);
}

bool QZUIQuillmarkUILayer::isOnMenuOrDialog(const cocos2d::Vec2& point) const {
  // Every child counts, shown or slid away: the panels, the tool menu, dialogs and covers.
  const cocos2d::Vec2 local = convertToNodeSpace(point);
  for (const cocos2d::Node* child : getChildren()) {
    // A child's bounding box is in its parent's coordinates, which is why the point was first
    // converted to this layer's space.
    if (child->getBoundingBox().containsPoint(local)) return true;
  }
  return false;
}

// Finds where the segment from `inside` to `outside` crosses the draw rectangle. With a rectangle
// from (100, 50) to (900, 650), a move from (880, 300) to (920, 300) misses the bottom, top and
// left edges and meets the right one at (900, 300). A failed query gives the zero vector.
cocos2d::Vec2 QZUIQuillmarkUILayer::getDrawRectEdgePoint(const cocos2d::Vec2& inside, const cocos2d::Vec2& outside) {
  QZUIControlParamDrawRect rect;
  if (!QZUIViewCommon::notifyGetQZUI(E_QZUI_CONTROL_PARAM_GET_TYPE_DRAW_RECT, &rect)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkUILayer::getDrawRectEdgePoint");
    return cocos2d::Vec2::ZERO;
  }
  const cocos2d::Vec2 bottomLeft(rect.x, rect.y);
  const cocos2d::Vec2 bottomRight(rect.x + rect.width, rect.y);
  const cocos2d::Vec2 topLeft(rect.x, rect.y + rect.height);
  const cocos2d::Vec2 topRight(rect.x + rect.width, rect.y + rect.height);
  const std::pair<cocos2d::Vec2, cocos2d::Vec2> edges[] = {
      {bottomLeft, bottomRight}, {topLeft, topRight}, {topLeft, bottomLeft}, {topRight, bottomRight}};
  // The segment test comes first because `getIntersectPoint` returns the zero vector when there is
  // no crossing, which the check below also treats as none.
  for (const auto& [from, to] : edges) {
    if (!cocos2d::Vec2::isSegmentIntersect(inside, outside, from, to)) continue;
    const cocos2d::Vec2 crossing = cocos2d::Vec2::getIntersectPoint(inside, outside, from, to);
    if (crossing != cocos2d::Vec2::ZERO) return crossing;
  }
  // No edge is crossed when the stroke was interrupted by a menu or dialog, or by the screen
  // border, within the rectangle. The stroke then starts or ends at the drawable point itself.
  return inside;
}

void QZUIQuillmarkUILayer::notifyStrokeEvent(int type, int strokeId, const cocos2d::Vec2& from,
                                             const cocos2d::Vec2& to) {
  static const char* const kFunction = "qz_client_ui::QZUIQuillmarkUILayer::notifyStrokeEvent";
  QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "notifyStrokeEvent 1");
  // Steps are dropped here, after the callers have updated the stroke state and id, so both keep
  // following the finger while drawing is blocked.
  if (drawingBlocked_) return;
  QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "notifyStrokeEvent 2");
  QZUIControlParamTouch step;
  step.type = type;
  step.location = to;
  step.previousLocation = from;
  step.strokeId = strokeId;
  if (!QZUIViewCommon::notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOUCH, &step)) QZUI_LOG_ERROR(kFunction);
}

// ---- gestures ----

bool QZUIQuillmarkUILayer::overlayBlocksGestures() const {
  // While one of these overlays is up, pinches and pans must not move the board beneath it.
  return delayDialog_ != nullptr || uploadingIndicator_ != nullptr || resultDialog_ != nullptr;
}

// Pinch and pan go out under the same request code and differ only in the parameter class. Both
// carry the id of the latest stroke. A null parameter, or one whose class does not fit `type`, is
// ignored.
void QZUIQuillmarkUILayer::notifyGesture(int type, QZUIGestureEventParam* param) {
  if (overlayBlocksGestures()) return;
  if (type == QZUI_GESTURE_TYPE_PINCH) {
    auto* pinch = dynamic_cast<QZUIGestureEventParamPinch*>(param);
    if (pinch == nullptr) return;
    QZUIControlParamFrameActionPinch request;
    request.strokeId = strokeId_;
    request.x = pinch->x;
    request.y = pinch->y;
    request.scale = pinch->scale;
    request.phase = touchPhaseOf(pinch->phase);
    QZUIViewCommon::notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_FRAME_ACTION, &request);
  } else if (type == QZUI_GESTURE_TYPE_PAN) {
    auto* pan = dynamic_cast<QZUIGestureEventParamPan*>(param);
    if (pan == nullptr) return;
    QZUIControlParamFrameActionPan request;
    request.strokeId = strokeId_;
    request.x = pan->x;
    request.y = pan->y;
    request.phase = touchPhaseOf(pan->phase);
    QZUIViewCommon::notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_FRAME_ACTION, &request);
  }
}

// ---- requests, queries and view updates ----

bool QZUIQuillmarkUILayer::notifyQZUI(int requestCode, QZUIControlParam* param) {
  if (requestCode != E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOP_MENU)
    return QZUIViewCommon::notifyQZUI(requestCode, param);
  // Only top menu requests get this far. The three upload items are handled here because the
  // picker has to run before there is anything to send; the others continue up the chain
  // unchanged.
  auto* request = QZUI_PARAM_CAST(QZUIControlParamTopMenu, param, "qz_client_ui::QZUIQuillmarkUILayer::notifyQZUI");
  if (request == nullptr) return false;
  switch (request->item) {
    case E_QZUI_TOP_MENU_CAMERA_UPLOAD:
    case E_QZUI_TOP_MENU_IMAGE_UPLOAD:
    case E_QZUI_TOP_MENU_DOCUMENT_UPLOAD:
      return openPicker(request);
    default:
      return QZUIViewCommon::notifyQZUI(requestCode, param);
  }
}

bool QZUIQuillmarkUILayer::notifyGetQZUI(int queryCode, QZUIControlParam* param) {
  if (queryCode != E_QZUI_CONTROL_PARAM_GET_TYPE_UI_FRAME_STATE) return QZUIViewCommon::notifyGetQZUI(queryCode, param);
  // Answered here and not passed up, since the layer itself owns the panels whose movement is
  // asked about.
  auto* state =
      QZUI_PARAM_CAST(QZUIControlParamUIFrameState, param, "qz_client_ui::QZUIQuillmarkUILayer::notifyGetQZUI");
  if (state == nullptr) return false;
  // Only the bottom panel counts: both panels slide together.
  state->moving = bottomMenu_->getNumberOfRunningActions() > 0;
  return true;
}

void QZUIQuillmarkUILayer::updateView(int viewUpdateCode, QZUIViewParam* param) {
  switch (viewUpdateCode) {
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU:
      updateBottomMenu(param);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_TOP_MENU:
      updateTopMenu(param);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIEW_MODE:
      updateViewMode(param);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_CONFIG_UPDATED:
      // The model answers with the menu updates 2 and 1.
      QZUIViewCommon::notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_UPDATE_OPERATION_STATE, nullptr);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIDEO_DELAYED:
      showVideoDelayDialog();
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_FILE_COMMUNICATION_RESULT:
      displayFileCommunicationResult(param);
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_EXIT_SCENE:
      // The picker is not part of the scene, so leaving the screen has to close it explicitly.
      closeFilePicker();
      break;
    default:
      break;
  }
}

void QZUIQuillmarkUILayer::updateBottomMenu(QZUIViewParam* param) {
  auto* menu = dynamic_cast<QZUIViewParamBottomMenu*>(param);
  if (menu == nullptr) return;
  QZUI_LAYER_LOG(
      QZ_LOG_DEBUG, "qz_client_ui::QZUIQuillmarkUILayer::updateView",
      "[QZUI] UPDATE_BOTTOM_MENU mode:%s, color:%s, width:%s", QZUICommon::convertMode2String(menu->mode).c_str(),
      QZUICommon::convertPenColor2String(menu->color).c_str(), QZUICommon::convertPenWidth2String(menu->width).c_str());
  // Drawing stops only when both ink tools are disabled. With the marker off and the pen on, steps
  // still go out.
  drawingBlocked_ = !menu->markerEnabled && !menu->penEnabled;
  // One finger pans only in move mode, the very mode in which the touch handlers send no stroke
  // steps. The same finger therefore never draws and pans at once.
  gestureRecognizer_->setOneFingerPan(menu->mode == E_QZUI_MODE_MOVE);
  bottomMenu_->update(menu->mode, menu->color, menu->width, menu->markerEnabled, menu->penEnabled, menu->moveEnabled);
}

void QZUIQuillmarkUILayer::updateTopMenu(QZUIViewParam* param) {
  auto* menu = dynamic_cast<QZUIViewParamTopMenu*>(param);
  if (menu == nullptr) return;
  static const char* const kFunction = "qz_client_ui::QZUIQuillmarkUILayer::updateView";
  QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "[QZUI] UPDATE_TOP_MENU");
  QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "[QZUI] page_add:%d,page_sw:%d,input_sw:%d,camera:%d,file:%d,document:%d",
                 menu->page_add, menu->page_sw, menu->input_sw, menu->camera, menu->file, menu->document);
  QZUIPageMenu* pages = topMenu_->getPageMenu();
  pages->setItemEnabled(pages->getAddPageKey(), menu->page_add);
  // One flag governs both directions: previous and next page are enabled or disabled together.
  pages->setItemEnabled(pages->getPreviousPageKey(), menu->page_sw);
  pages->setItemEnabled(pages->getNextPageKey(), menu->page_sw);
  QZUIInputSwitchingMenu* input = topMenu_->getInputSwitchingMenu();
  input->setItemEnabled(input->getSwitchInputKey(), menu->input_sw);
  QZUIFileCommunicationMenu* uploads = topMenu_->getFileCommunicationMenu();
  uploads->setItemEnabled(uploads->getCameraUploadKey(), menu->camera);
  // The flag named `file` belongs to the image item; documents have a flag of their own.
  uploads->setItemEnabled(uploads->getImageUploadKey(), menu->file);
  uploads->setItemEnabled(uploads->getDocumentUploadKey(), menu->document);
  // Comes last, when each item already has its new enabled state.
  topMenu_->update();
}

void QZUIQuillmarkUILayer::updateViewMode(QZUIViewParam* param) {
  auto* view = QZUI_PARAM_CAST(QZUIViewParamViewMode, param, "qz_client_ui::QZUIQuillmarkUILayer::updateView");
  if (view == nullptr) return;
  // The panels slide only from the other position; the tool menu stays.
  if (view->mode == E_QZUI_VIEW_MODE_LETTER_BOX) {
    topMenu_->slide();
    bottomMenu_->slide();
  } else if (view->mode == E_QZUI_VIEW_MODE_PAN_SCAN) {
    topMenu_->slideOut();
    bottomMenu_->slideOut();
  }
}

void QZUIQuillmarkUILayer::showVideoDelayDialog() {
  QZUI_LAYER_LOG(QZ_LOG_INFO, "qz_client_ui::QZUIQuillmarkUILayer::updateView", "[View] Show video delay message");
  // A repeated delay report leaves the open dialog alone. If the dialog could not be created, the
  // member stays null and the next report tries again.
  if (delayDialog_ != nullptr) return;
  delayDialog_ = QZUIModalLayerOneButton::create(this, this);
  if (delayDialog_ == nullptr) return;
  delayDialog_->setCallback(this);
  addChild(delayDialog_);
}

// Serves both one-button dialogs, which it tells apart by address. The null check comes first
// because a dialog that is not shown has a null member, which a null argument would otherwise
// match.
void QZUIQuillmarkUILayer::onButtonPressed(QZUIViewCommon* dialog) {
  if (dialog == nullptr) return;
  // Both sides are compared as `QZUIViewCommon` pointers, the type in which the callback hands
  // over the dialog.
  if (dialog == static_cast<QZUIViewCommon*>(delayDialog_)) {
    removeOverlay(&delayDialog_);
  } else if (dialog == static_cast<QZUIViewCommon*>(resultDialog_)) {
    removeOverlay(&resultDialog_);
  }
}

// ---- file sending ----

bool QZUIQuillmarkUILayer::openPicker(QZUIControlParamTopMenu* request) {
  // Returns true once the picker has been asked to open; the files, an error or a cancel come
  // later through `notifyImage` or `notifyDocument`.
  static const char* const kFunction = "qz_client_ui::QZUIQuillmarkUILayer::notifyQZUI";
  QZUIFilePicker* picker = filePicker_->getFilePicker();
  if (request->item == E_QZUI_TOP_MENU_CAMERA_UPLOAD) {
    QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "[QZUI] open camera");
    showPickerCover();
    QZUI_LAYER_LOG(QZ_LOG_INFO, kFunction, "[Internal] Call OS::FilePicker::openCamera");
    picker->openCamera();
    return true;
  }
  QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "[QZUI] open file dialog");
  // Image and document pickers open at a screen position, so their request must be of the class
  // that carries one. The test precedes the cover: a rejected request opens no picker, and then no
  // result would come to take the cover off again.
  auto* placed = QZUI_PARAM_CAST(QZUIControlParamTopMenuWithPosition, request, kFunction);
  if (placed == nullptr) return false;
  // The cover goes up before the picker is opened, so it is in place to be removed whenever the
  // result arrives.
  showPickerCover();
  if (placed->item == E_QZUI_TOP_MENU_IMAGE_UPLOAD) {
    QZUI_LAYER_LOG(QZ_LOG_INFO, kFunction, "[Internal] Call OS::FilePicker::openImage");
    picker->openImage(static_cast<int>(QZUIFilePickerCommon::kMaximumImages), placed->position.x, placed->position.y);
  } else {
    QZUI_LAYER_LOG(QZ_LOG_INFO, kFunction, "[Internal] Call OS::FilePicker::openDocument");
    picker->openDocument(placed->position.x, placed->position.y);
  }
  return true;
}

// Puts a modal layer over the screen for as long as the picker is open. An existing cover is
// reused, and a failure to create one does not keep the picker from opening.
void QZUIQuillmarkUILayer::showPickerCover() {
  if (pickerCover_ != nullptr) return;
  pickerCover_ = QZUIModalLayer::create(this, this);
  if (pickerCover_ == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkUILayer::showPickerCover");
    return;
  }
  addChild(pickerCover_);
}

// The limit and the list of formats only fill in the error messages; this layer does not count or
// check the files itself.
void QZUIQuillmarkUILayer::notifyImage(int checkCode, const std::vector<QZUIFilePickerFile>& files) {
  takePickerResult(checkCode, files, static_cast<int>(QZUIFilePickerCommon::kMaximumImages),
                   joinFileTypes(QZUI_IMAGE_FILE_TYPES));
}

void QZUIQuillmarkUILayer::notifyDocument(int checkCode, const std::vector<QZUIFilePickerFile>& files) {
  takePickerResult(checkCode, files, static_cast<int>(QZUIFilePickerCommon::kMaximumDocuments),
                   joinFileTypes(QZUI_DOCUMENT_FILE_TYPES));
}

void QZUIQuillmarkUILayer::takePickerResult(int checkCode, const std::vector<QZUIFilePickerFile>& files, int limit,
                                            const std::string& formats) {
  // Done for every outcome, including a cancel, because each report means that the picker has
  // finished.
  removeOverlay(&pickerCover_);
  if (checkCode == CHECK_CODE_OK) {
    requestFileUpload(files);
  } else {
    displayFilePickerError(checkCode, limit, formats);
  }
}

// Shows the uploading indicator and passes the files up the chain. When an indicator is already
// showing, it is kept and the new request is still sent. When none can be created, the method
// returns without sending.
void QZUIQuillmarkUILayer::requestFileUpload(const std::vector<QZUIFilePickerFile>& files) {
  if (uploadingIndicator_ == nullptr) {
    QZUI_LAYER_LOG(QZ_LOG_INFO, "qz_client_ui::QZUIQuillmarkUILayer::requestFileUpload",
                   "[View] Show uploading message");
    uploadingIndicator_ = QZUIModalLayerFileCommunication::create(this, this);
    if (uploadingIndicator_ == nullptr) return;
    addChild(uploadingIndicator_);
  }
  // The indicator stays until the outcome comes back as view update 10.
  QZUIControlParamFileUpload upload;
  upload.kind = 0;
  upload.files = files;
  // `upload` is a local object, so the pointer is good only for the duration of this call.
  QZUIViewCommon::notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_FILE_UPLOAD, &upload);
}

// Turns the picker's check code into a message. A cancel was the user's own choice and, like an
// unknown code, is only logged. The count and format messages need their text filled in first, and
// without a label record no dialog appears.
void QZUIQuillmarkUILayer::displayFilePickerError(int checkCode, int limit, const std::string& formats) {
  static const char* const kFunction = "qz_client_ui::QZUIQuillmarkUILayer::displayFilePickerError";
  switch (checkCode) {
    case CHECK_CODE_CANCEL:
      QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "[QZUI] File Select Cancel");
      return;
    case CHECK_CODE_READ_ERROR:
      QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "[QZUI] File Select Read Error");
      displayResultDialog(kReadErrorLabel, std::string());
      return;
    case CHECK_CODE_TOO_MANY_FILES: {
      QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "[QZUI] File Select Limit Over");
      const std::optional<std::string> text = formatLabelText(
          kFileCountLabel, [limit](const std::string& format) { return QZUICommon::formatInt(format, limit); });
      if (text) displayResultDialog(kFileCountLabel, *text);
      return;
    }
    case CHECK_CODE_UNSUPPORTED_EXTENSION: {
      QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "[QZUI] File Select Unsupported Format");
      const std::optional<std::string> text = formatLabelText(kFileFormatLabel, [&formats](const std::string& format) {
        return QZUICommon::formatString(format, formats);
      });
      if (text) displayResultDialog(kFileFormatLabel, *text);
      return;
    }
    default:
      QZUI_LAYER_LOG(QZ_LOG_DEBUG, kFunction, "[QZUI] File Select NONE");
      return;
  }
}

void QZUIQuillmarkUILayer::displayFileCommunicationResult(QZUIViewParam* param) {
  // Removed before the parameter is examined, so that even an outcome of an unexpected class takes
  // the indicator away. Left in place, it would go on blocking gestures.
  removeOverlay(&uploadingIndicator_);
  auto* outcome = dynamic_cast<QZUIViewParamFileCommunicationResult*>(param);
  if (outcome == nullptr) return;
  switch (outcome->result) {
    case E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SEND_ERROR:
      displayResultDialog(kSendErrorLabel, std::string());
      break;
    case E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_READ_ERROR:
      displayResultDialog(kReadErrorLabel, std::string());
      break;
    // This message names the size limit, so its text is built here like those for file count and
    // format; the other two outcomes need only their label tag.
    case E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_SIZE_OVER: {
      const std::optional<std::string> text = formatLabelText(kFileSizeLabel, [](const std::string& format) {
        return QZUICommon::formatString(format, QZUI_FILE_SIZE_LIMIT_TEXT);
      });
      if (text) displayResultDialog(kFileSizeLabel, *text);
      break;
    }
    default:
      // A successful upload shows only as the indicator going away.
      break;
  }
}

// Shared by picker errors and upload outcomes, so a message from either keeps the other's from
// appearing until the user closes it through `onButtonPressed`.
void QZUIQuillmarkUILayer::displayResultDialog(int labelTag, const std::string& text) {
  // One message at a time: the user sees the first.
  if (resultDialog_ != nullptr) return;
  resultDialog_ = QZUIModalLayerOneButton::createWithDialogLabel(
      kResultDialog, labelTag, text, QZUIDesignParam::kNoElement, std::string(), this, this);
  if (resultDialog_ == nullptr) return;
  QZUI_LAYER_LOG(QZ_LOG_INFO, "qz_client_ui::QZUIQuillmarkUILayer::displayResultDialog",
                 "[View] Show file communication result message (%s)", text.c_str());
  addChild(resultDialog_);
  resultDialog_->setCallback(this);
}

// The cover doubles as the sign that a picker is open: without one there is nothing to close.
void QZUIQuillmarkUILayer::closeFilePicker() {
  // The cover stays until the picker reports.
  if (pickerCover_ == nullptr) return;
  QZUI_LAYER_LOG(QZ_LOG_INFO, "qz_client_ui::QZUIQuillmarkUILayer::closeFilePicker",
                 "[Internal] Call OS::FilePicker::close");
  filePicker_->getFilePicker()->close();
}

}  // namespace qz_client_ui
