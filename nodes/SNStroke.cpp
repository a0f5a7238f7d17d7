/*
 * Runs one stroke as a state machine fed by two kinds of events. Begin, move and end draw a piece
 * through the node and schedule its sending; the delayed send events come back through the node
 * and pass the stored place on. The state decides which calls still count, so events left over
 * after a cancel or an end fall away. A finished stroke does not delete itself but posts its own
 * removal.
 */
#include "nodes/SNStroke.h"

#include "client/QZLogger.h"

namespace cocos2d {

SNStroke::SNStroke(SNStrokeNodeIF* node, int strokeId) : node_(node), strokeId_(strokeId) {}

SNStroke::~SNStroke() { setInk(nullptr); }

void SNStroke::setInk(DrawNode* ink) {
  // Retained before the old one is released, so passing the ink already held cannot free it.
  CC_SAFE_RETAIN(ink);
  CC_SAFE_RELEASE(ink_);
  ink_ = ink;
}

void SNStroke::logOperation(const char* function) const {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, function, __LINE__, "[StrokeNode] func:%s, id:%d, state:%d\n", function,
                                 strokeId_, state_);
}

void SNStroke::addPiece(int kind, int sendType, const StrokeNodeEventDataLine& event) {
  const int sequenceNumber = SNStrokeSegment::takeSequenceNumber();
  node_->drawLocal(kind, event.start, event.dest, strokeId_);
  // Segments stay in the map after sending, as cancel needs the newest one even when its point has
  // already gone out.
  segments_[sequenceNumber].reset(
      new SNStrokeSegment{sequenceNumber, strokeId_, event.start, event.dest, event.place, node_});
  node_->postDelayed(std::make_unique<StrokeNodeEventDataSendEvent>(sendType, strokeId_, sequenceNumber),
                     kSendDelaySeconds);
}

void SNStroke::sendSegment(int kind, int sequenceNumber) {
  const auto found = segments_.find(sequenceNumber);
  if (found == segments_.end()) return;
  node_->sendStroke(kind, found->second->place, strokeId_);
}

void SNStroke::begin(const StrokeNodeEventDataLine& event) {
  logOperation("cocos2d::SNStroke::begin");
  if (state_ != SN_STROKE_STATE_NEW) return;
  state_ = SN_STROKE_STATE_DRAWN;
  addPiece(SN_STROKE_PIECE_FIRST, STROKE_NODE_EVENT_SEND_BEGAN, event);
}

void SNStroke::move(const StrokeNodeEventDataLine& event) {
  logOperation("cocos2d::SNStroke::move");
  if (state_ != SN_STROKE_STATE_DRAWN && state_ != SN_STROKE_STATE_SENDING) return;
  addPiece(SN_STROKE_PIECE_MIDDLE, STROKE_NODE_EVENT_SEND_MOVED, event);
}

void SNStroke::end(const StrokeNodeEventDataLine& event) {
  logOperation("cocos2d::SNStroke::end");
  if (state_ != SN_STROKE_STATE_DRAWN && state_ != SN_STROKE_STATE_SENDING) return;
  addPiece(SN_STROKE_PIECE_LAST, STROKE_NODE_EVENT_SEND_ENDED, event);
}

void SNStroke::sendBegan(const StrokeNodeEventDataSendEvent& event) {
  logOperation("cocos2d::SNStroke::sendBegan");
  if (state_ != SN_STROKE_STATE_DRAWN) return;
  // From here the board has been sent a point, so a cancel must also send an end.
  state_ = SN_STROKE_STATE_SENDING;
  sendSegment(SN_STROKE_PIECE_FIRST, event.sequenceNumber);
}

void SNStroke::sendMoved(const StrokeNodeEventDataSendEvent& event) {
  logOperation("cocos2d::SNStroke::sendMoved");
  if (state_ != SN_STROKE_STATE_DRAWN && state_ != SN_STROKE_STATE_SENDING) return;
  sendSegment(SN_STROKE_PIECE_MIDDLE, event.sequenceNumber);
}

void SNStroke::sendEnded(const StrokeNodeEventDataSendEvent& event) {
  logOperation("cocos2d::SNStroke::sendEnded");
  if (state_ != SN_STROKE_STATE_SENDING && state_ != SN_STROKE_STATE_CANCELLED_WHILE_SENDING) return;
  state_ = SN_STROKE_STATE_DONE;
  sendSegment(SN_STROKE_PIECE_LAST, event.sequenceNumber);
  // Posted rather than done at once, because the removal destroys this object while its method is
  // still running.
  node_->post(std::make_unique<StrokeNodeEventData>(STROKE_NODE_EVENT_REMOVE, strokeId_));
}

void SNStroke::cancel() {
  logOperation("cocos2d::SNStroke::cancel");
  if (state_ == SN_STROKE_STATE_DRAWN) {
    // No point has gone out yet, so dropping the ink is enough; the pending send events find the
    // stroke done or removed and do nothing.
    state_ = SN_STROKE_STATE_DONE;
    node_->removeInk(strokeId_);
    node_->post(std::make_unique<StrokeNodeEventData>(STROKE_NODE_EVENT_REMOVE, strokeId_));
  } else if (state_ == SN_STROKE_STATE_SENDING) {
    state_ = SN_STROKE_STATE_CANCELLED_WHILE_SENDING;
    if (segments_.empty()) return;
    // The map is ordered by sequence number, so its last entry is the newest piece. Drawing it
    // again as the last piece starts the ink's timed removal, and sending it again as the end
    // closes the stroke at that point. Moves still waiting are dropped in the cancelled state.
    const SNStrokeSegment& last = *segments_.rbegin()->second;
    node_->drawLocal(SN_STROKE_PIECE_LAST, last.start, last.dest, strokeId_);
    node_->postDelayed(
        std::make_unique<StrokeNodeEventDataSendEvent>(STROKE_NODE_EVENT_SEND_ENDED, strokeId_, last.sequenceNumber),
        kSendDelaySeconds);
  }
}

}  // namespace cocos2d
