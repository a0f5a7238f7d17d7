/*
 * Takes touch strokes, draws them as local ink and sends their points to the control unit.
 * Requests become events queued for a later main loop pass; dispatchMessage hands each to its
 * SNStroke, which calls back into this node to draw, to send and to post further events. Strokes
 * live in a map by ID from their begin event to their remove event, while their ink is a child
 * node tagged with the same ID and removed on its own timers. Acknowledgements arrive on another
 * thread and only schedule such a removal on the main one.
 */
#include "nodes/StrokeNode.h"

#include <cassert>

#include "client/QZCCUKRTControl.h"
#include "client/QZCCUQZControl.h"
#include "client/QZLogger.h"
#include "nodes/QZViewState.h"

namespace cocos2d {

using qz_client::QZCCUKRTControl;

namespace {

QZLogger* logger() { return QZLogger::getInstance(); }

// Local ink colours by colour number (the board's own colours differ a little).
const Color4B kInkColors[] = {{0, 0, 0, 255}, {231, 47, 1, 255}, {2, 119, 0, 255}, {0, 0, 255, 255}};
const Color4B kMarkerInkColor(171, 238, 255, 255);
constexpr int kMarkerInkRadius = 11;

// A width outside these three gives radius 0.
int inkRadiusOfWidth(int boardWidth) {
  switch (boardWidth) {
    case 2:
      return 2;
    case 5:
      return 3;
    case 10:
      return 5;
    default:
      return 0;
  }
}

// A posted event and a reference on its node, both given up once the posted function has
// run or has been dropped without running.
class PendingEvent {
 public:
  PendingEvent(StrokeNode* node, std::unique_ptr<StrokeNodeEventData> event) : node_(node), event_(std::move(event)) {
    // The queued function holds only a plain pointer, so this reference keeps the node alive until
    // the function has run or been dropped.
    node_->retain();
  }
  ~PendingEvent() { node_->release(); }
  PendingEvent(const PendingEvent&) = delete;
  PendingEvent& operator=(const PendingEvent&) = delete;

  void dispatch() {
    // Moving the event out leaves event_ null, so a second call would do nothing.
    if (event_) node_->dispatchMessage(std::move(event_));
  }

 private:
  StrokeNode* const node_;
  std::unique_ptr<StrokeNodeEventData> event_;
};

}  // namespace

StrokeNode* StrokeNode::createWithKrtControl() {
  QZCCUKRTControl* control = QZCCUKRTControl::getInstance();
  if (control == nullptr) {
    logger()->logAt(QZ_LOG_ERROR, "cocos2d::StrokeNode::createWithKrtControl", __LINE__, "!! Func ERR !! <%s>",
                    "control is INVALID");
    return nullptr;
  }
  auto* node = new StrokeNode(control);
  if (!node->init()) {
    // Deleted directly, as the node is not in the autorelease pool yet; once it is, the pool would
    // release a dead pointer.
    delete node;
    return nullptr;
  }
  node->autorelease();
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::StrokeNode::createWithKrtControl", __LINE__, "StrokeNode created");
  return node;
}

StrokeNode::StrokeNode(QZCCUKRTControl* control)
    : mainThread_(std::this_thread::get_id()),
      liveness_(std::make_shared<Liveness>()),
      control_(control),
      penMode_(qz_client::QZCCU_KRT_MODE_NONE) {
  // The callback and the liveness handle are both set before the listener is registered, since an
  // event may come on another thread right after that.
  listener_.onNotifyUIEvent = [this](const qz_client::QZCCUUINotifyEvent* event) { onNotifyUIEvent(event); };
  qz_client::QZCCUQZControl::addListener(&listener_);
}

StrokeNode::~StrokeNode() {
  qz_client::QZCCUQZControl::removeListener(&listener_);
  // Acknowledgement functions still queued hold only weak handles, which expire here, so they
  // leave the node alone.
  liveness_.reset();
  strokes_.clear();
}

// ---- Requests ----------------------------------------------------------------------------

// Each point is placed in the picture with the view of the moment it was touched: a pinch
// handled before the piece is drawn or sent must not move it on the board.
void StrokeNode::postLine(int type, int strokeId, const Vec2& start, const Vec2& dest) {
  // Only dest is placed in the picture, because it is the point that gets sent; start serves the
  // local drawing alone.
  post(std::make_unique<StrokeNodeEventDataLine>(type, strokeId, start, dest, QZViewState::convertToDrawRect(dest)));
}

void StrokeNode::beginStroke(int strokeId, const Vec2& point) {
  // Start and end are the same point, so the first piece has no length.
  postLine(STROKE_NODE_EVENT_BEGIN, strokeId, point, point);
}

void StrokeNode::moveStroke(int strokeId, const Vec2& previous, const Vec2& current) {
  postLine(STROKE_NODE_EVENT_MOVE, strokeId, previous, current);
}

void StrokeNode::endStroke(int strokeId, const Vec2& previous, const Vec2& last) {
  postLine(STROKE_NODE_EVENT_END, strokeId, previous, last);
}

void StrokeNode::cancelStroke(int strokeId) {
  // Goes through the same queue as the points, so it takes effect after the pieces requested
  // before it.
  post(std::make_unique<StrokeNodeEventData>(STROKE_NODE_EVENT_CANCEL, strokeId));
}

// ---- Events ------------------------------------------------------------------------------

void StrokeNode::post(std::unique_ptr<StrokeNodeEventData> event) {
  // Wrapping the event retains the node, and cocos2d reference counts are not atomic. The check is
  // gone in builds with NDEBUG.
  assert(std::this_thread::get_id() == mainThread_ && "StrokeNode::post runs on the main thread only");
  // Shared because the scheduler takes a std::function, which must be copyable, while the event
  // has a single owner.
  auto pending = std::make_shared<PendingEvent>(this, std::move(event));
  Director::getInstance()->getScheduler()->performFunctionInCocosThread([pending] { pending->dispatch(); });
}

void StrokeNode::postDelayed(std::unique_ptr<StrokeNodeEventData> event, float seconds) {
  // Shared by the action's copies; the event goes with the action when it never runs.
  auto pending = std::make_shared<std::unique_ptr<StrokeNodeEventData>>(std::move(event));
  // A plain this is enough: the action runs on this node, and the action manager retains its
  // target while the action is there.
  runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this, pending] {
                               if (*pending) dispatchMessage(std::move(*pending));
                             }),
                             nullptr));
}

SNStroke* StrokeNode::findStroke(int strokeId) const {
  const auto found = strokes_.find(strokeId);
  return found == strokes_.end() ? nullptr : found->second.get();
}

void StrokeNode::dispatchMessage(std::unique_ptr<StrokeNodeEventData> event) {
  if (!event) return;
  switch (event->type) {
    case STROKE_NODE_EVENT_BEGIN:
      beginStrokeEvent(*event);
      break;
    case STROKE_NODE_EVENT_CANCEL_ALL:
      cancelAll(event.get());
      break;
    case STROKE_NODE_EVENT_REMOVE:
      // Destroys the stroke. That is possible here because strokes post this event, so none of
      // their methods is on the call stack. Send events that arrive later find no stroke and are
      // dropped.
      strokes_.erase(event->strokeId);
      break;
    default:
      dispatchToStroke(findStroke(event->strokeId), *event);
      break;
  }
}

void StrokeNode::beginStrokeEvent(const StrokeNodeEventData& event) {
  const auto* line = dynamic_cast<const StrokeNodeEventDataLine*>(&event);
  if (line == nullptr) return;
  // Creates an empty slot for a new ID. The event's class is checked first because an early return
  // after this line would leave a null stroke in the map, which cancelAll would call into.
  std::unique_ptr<SNStroke>& stroke = strokes_[event.strokeId];
  if (stroke) {
    logger()->logAt(QZ_LOG_WARN, "cocos2d::StrokeNode::dispatchMessage", __LINE__,
                    "Stroke of the same ID has followed a continuous\n");
  } else {
    stroke = std::make_unique<SNStroke>(this, event.strokeId);
  }
  // A stroke that was already there has left its new state, so begin does nothing: an ID can start
  // again only after its remove event.
  stroke->begin(*line);
}

void StrokeNode::dispatchToStroke(SNStroke* stroke, const StrokeNodeEventData& event) {
  if (stroke == nullptr) return;
  // The type number and the class of an event have to match; an event whose class does not fit its
  // type is dropped by the null checks below.
  const auto* line = dynamic_cast<const StrokeNodeEventDataLine*>(&event);
  const auto* send = dynamic_cast<const StrokeNodeEventDataSendEvent*>(&event);
  switch (event.type) {
    case STROKE_NODE_EVENT_MOVE:
      if (line != nullptr) stroke->move(*line);
      break;
    case STROKE_NODE_EVENT_END:
      if (line != nullptr) stroke->end(*line);
      break;
    case STROKE_NODE_EVENT_SEND_BEGAN:
      if (send != nullptr) stroke->sendBegan(*send);
      break;
    case STROKE_NODE_EVENT_SEND_MOVED:
      if (send != nullptr) stroke->sendMoved(*send);
      break;
    case STROKE_NODE_EVENT_SEND_ENDED:
      if (send != nullptr) stroke->sendEnded(*send);
      break;
    case STROKE_NODE_EVENT_CANCEL:
      stroke->cancel();
      break;
    default:
      break;
  }
}

void StrokeNode::cancelAll(StrokeNodeEventData* event) {
  // The loop relies on cancel not changing the map: it only posts the remove events, which erase
  // the strokes on a later pass.
  for (const auto& [strokeId, stroke] : strokes_) {
    event->strokeId = strokeId;
    logger()->logAt(QZ_LOG_DEBUG, "cocos2d::StrokeNode::dispatchMessage", __LINE__, "[StrokeNode] Cancel strokeId:%d\n",
                    strokeId);
    stroke->cancel();
  }
}

// ---- Local ink ---------------------------------------------------------------------------

Color4F StrokeNode::getInkColor(int mode, int colorNumber) {
  if (mode == qz_client::QZCCU_KRT_MODE_MARKER) return Color4F(kMarkerInkColor);
  const int count = static_cast<int>(sizeof(kInkColors) / sizeof(kInkColors[0]));
  // Colour numbers start at 1, so 1 is the first entry and 4 the last; 0, 5 or any other number
  // gives fully transparent ink. The marker has its one colour whatever the number.
  return colorNumber >= 1 && colorNumber <= count ? Color4F(kInkColors[colorNumber - 1]) : Color4F(Color4B(0, 0, 0, 0));
}

int StrokeNode::getInkRadius(int mode, int boardWidth, float zoom) {
  const int radius = mode == qz_client::QZCCU_KRT_MODE_MARKER ? kMarkerInkRadius : inkRadiusOfWidth(boardWidth);
  // Scaled so that the ink grows with the zoomed picture, then cut to whole pixels: board width 10
  // has radius 5, which at zoom 1.5 is 7.5 and becomes 7.
  return static_cast<int>(radius * zoom);
}

// Read at a stroke's first piece, so changing the pen midway does not alter the pieces that
// follow. The values belong to the node, and the next first piece of any stroke replaces them.
void StrokeNode::takePenSnapshot() {
  penMode_ = control_->getMode();
  penColor_ = control_->getPenColor();
  penWidth_ = control_->getPenWidth();
}

bool StrokeNode::isErasing() const { return penMode_ == qz_client::QZCCU_KRT_MODE_ERASER; }

bool StrokeNode::createInk(SNStroke* stroke) {
  DrawNode* ink = DrawNode::create();
  if (ink == nullptr) return false;
  stroke->setInk(ink);
  // The tag is how removeInk finds the ink later, without needing the stroke, which may be gone by
  // then.
  ink->setTag(stroke->getStrokeId());
  addChild(ink);
  return true;
}

void StrokeNode::drawLocal(int kind, const Vec2& start, const Vec2& dest, int strokeId) {
  // Has to come before the eraser check, which looks at the mode taken here.
  if (kind == SN_STROKE_PIECE_FIRST) takePenSnapshot();
  // The eraser leaves no local ink, so no ink node is made and no removal is scheduled.
  if (isErasing()) return;
  if (kind == SN_STROKE_PIECE_FIRST) {
    SNStroke* stroke = findStroke(strokeId);
    if (stroke != nullptr && stroke->getInk() == nullptr && !createInk(stroke)) return;
  }
  drawLFB(start, dest, strokeId);
  // Runs even when drawLFB skipped the piece for lack of a connection, so ink drawn earlier still
  // goes away.
  if (kind == SN_STROKE_PIECE_LAST) scheduleInkRemoval(strokeId);
}

void StrokeNode::drawLFB(const Vec2& start, const Vec2& dest, int strokeId) {
  if (!control_->isConnected()) {
    logger()->logAt(QZ_LOG_WARN, "cocos2d::StrokeNode::drawLFB", __LINE__,
                    "skip LFB drawing due to network disconnection");
    return;
  }
  SNStroke* stroke = findStroke(strokeId);
  // The ink is null once the last piece has been drawn; later pieces of that stroke leave nothing
  // on screen.
  if (stroke == nullptr || stroke->getInk() == nullptr) return;
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::StrokeNode::drawLFB", __LINE__,
                  "[StrokeNode_LFB] ID:%d,\tstart(%f,%f),\tdest(%f,%f)\n", strokeId, start.x, start.y, dest.x, dest.y);
  stroke->getInk()->drawSegment(start, dest,
                                static_cast<float>(getInkRadius(penMode_, penWidth_, QZViewState::getZoom())),
                                getInkColor(penMode_, penColor_));
}

void StrokeNode::scheduleInkRemoval(int strokeId) {
  // The stroke gives up its reference, but the ink stays visible, as this node still holds it as a
  // child until the timer ends.
  if (SNStroke* stroke = findStroke(strokeId)) stroke->setInk(nullptr);
  removeInkAfter(strokeId, kInkRemovalSeconds);
}

void StrokeNode::removeInkAfter(int strokeId, float seconds) {
  runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this, strokeId] { removeInk(strokeId); }),
                             nullptr));
}

void StrokeNode::removeInk(int strokeId) {
  // Ink may be scheduled for removal twice, after the last piece and after an acknowledgement; the
  // later one finds no child and does nothing. The stroke's own reference is left alone, so a
  // stroke still in progress goes on drawing into ink that is off the screen.
  if (Node* ink = getChildByTag(strokeId)) removeChild(ink, true);
}

// ---- Sending -----------------------------------------------------------------------------

void StrokeNode::sendStroke(int kind, const Rect& place, int strokeId) {
  if (kind != SN_STROKE_PIECE_FIRST && kind != SN_STROKE_PIECE_MIDDLE && kind != SN_STROKE_PIECE_LAST) return;
  // The origin is the position inside the picture and the size is the picture's size at the touch,
  // all cut to whole pixels: (640.7, 359.2) in 1280 by 720 goes out as 640, 359, 1280, 720. The
  // flag is false only for the last piece, and an erasing stroke is sent with ID 0.
  control_->sendMouseEvent(static_cast<int>(place.origin.x), static_cast<int>(place.origin.y),
                           static_cast<int>(place.size.width), static_cast<int>(place.size.height),
                           kind != SN_STROKE_PIECE_LAST, isErasing() ? 0 : strokeId);
}

// ---- Acknowledgements --------------------------------------------------------------------

// Control unit's or engine's event thread: reference counts must not change here, so the
// function carries a weak handle and the main thread drops it once the node is gone.
void StrokeNode::onNotifyUIEvent(const qz_client::QZCCUUINotifyEvent* event) {
  if (event == nullptr || event->type != qz_client::QZCCU_UI_EVENT_TYPE_LFB_TRACE) return;
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::StrokeNode::onNotifyUIEvent", __LINE__, "LFB trace command received: %d\n",
                  event->value);
  // Copied out because the function below runs later, when the event may no longer be valid.
  const int strokeId = event->value;
  const std::weak_ptr<Liveness> alive = liveness_;
  Director::getInstance()->getScheduler()->performFunctionInCocosThread([this, alive, strokeId] {
    // Tested on the main thread, where nodes are released, so the node cannot go away between the
    // test and the call.
    if (!alive.expired()) removeInkAfter(strokeId, kAcknowledgedInkRemovalSeconds);
  });
}

}  // namespace cocos2d
