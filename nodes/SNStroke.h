// SNStroke: one stroke of the stroke node, from its begin event to its removal: the pieces
// drawn and waiting to be sent, the state of the stroke, and its local ink. Each piece is
// drawn at once and its point sent 0.2 s later; an operation called in a state that does not
// take it does nothing. The stroke holds a reference on its ink while it may still draw into
// it, so ink taken off the screen early (an acknowledgement mid-stroke) is never freed under
// it. Main thread only.
#pragma once

#include <map>
#include <memory>

#include "cocos2d.h"
#include "nodes/SNStrokeNodeIF.h"
#include "nodes/SNStrokeSegment.h"

namespace cocos2d {

enum SNStrokeState {
  SN_STROKE_STATE_NEW = 0,
  SN_STROKE_STATE_DRAWN = 1,  // its first point not yet sent
  SN_STROKE_STATE_SENDING = 2,
  SN_STROKE_STATE_DONE = 3,
  SN_STROKE_STATE_CANCELLED_WHILE_SENDING = 4,
};

class SNStroke {
 public:
  static constexpr float kSendDelaySeconds = 0.2f;

  SNStroke(SNStrokeNodeIF* node, int strokeId);
  ~SNStroke();
  SNStroke(const SNStroke&) = delete;
  SNStroke& operator=(const SNStroke&) = delete;

  void begin(const StrokeNodeEventDataLine& event);
  void move(const StrokeNodeEventDataLine& event);
  void end(const StrokeNodeEventDataLine& event);
  void sendBegan(const StrokeNodeEventDataSendEvent& event);
  void sendMoved(const StrokeNodeEventDataSendEvent& event);
  void sendEnded(const StrokeNodeEventDataSendEvent& event);
  void cancel();

  int getStrokeId() const { return strokeId_; }
  int getState() const { return state_; }

  DrawNode* getInk() const { return ink_; }
  // Holds a reference on `ink` (none: forgets the ink) and gives up the one it held.
  void setInk(DrawNode* ink);

 private:
  void logOperation(const char* function) const;
  void addPiece(int kind, int sendType, const StrokeNodeEventDataLine& event);
  void sendSegment(int kind, int sequenceNumber);

  DrawNode* ink_ = nullptr;
  std::map<int, std::unique_ptr<SNStrokeSegment>> segments_;
  SNStrokeNodeIF* const node_;
  const int strokeId_;
  int state_ = SN_STROKE_STATE_NEW;
};

}  // namespace cocos2d
