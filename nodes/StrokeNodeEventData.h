// The stroke node's events: what its requests, its delayed sends and its strokes post to it.
// Each is made on the heap by its poster and deleted by the node once handled (or once the
// post is dropped). Main thread only.
#pragma once

#include "cocos2d.h"

namespace cocos2d {

enum StrokeNodeEventType {
  STROKE_NODE_EVENT_BEGIN = 0,       // StrokeNodeEventDataLine; start = dest = the touch point
  STROKE_NODE_EVENT_MOVE = 1,        // StrokeNodeEventDataLine; previous and current point
  STROKE_NODE_EVENT_END = 2,         // StrokeNodeEventDataLine; previous and last point
  STROKE_NODE_EVENT_SEND_BEGAN = 3,  // StrokeNodeEventDataSendEvent
  STROKE_NODE_EVENT_SEND_MOVED = 4,  // StrokeNodeEventDataSendEvent
  STROKE_NODE_EVENT_SEND_ENDED = 5,  // StrokeNodeEventDataSendEvent
  STROKE_NODE_EVENT_CANCEL = 6,
  STROKE_NODE_EVENT_CANCEL_ALL = 7,
  STROKE_NODE_EVENT_REMOVE = 8,
};

class StrokeNodeEventData {
 public:
  StrokeNodeEventData(int type, int strokeId) : type(type), strokeId(strokeId) {}
  virtual ~StrokeNodeEventData() = default;

  int type;
  int strokeId;
};

class StrokeNodeEventDataLine : public StrokeNodeEventData {
 public:
  StrokeNodeEventDataLine(int type, int strokeId, const Vec2& start, const Vec2& dest, const Rect& place)
      : StrokeNodeEventData(type, strokeId), start(start), dest(dest), place(place) {}

  Vec2 start;
  Vec2 dest;
  // Where dest lay in the picture as the view showed it when the request was made: x to the
  // right from the picture's left edge, y down from its top edge, and the picture's size on
  // screen. A zoom or pan before the point is sent must not move it on the board.
  Rect place;
};

class StrokeNodeEventDataSendEvent : public StrokeNodeEventData {
 public:
  StrokeNodeEventDataSendEvent(int type, int strokeId, int sequenceNumber)
      : StrokeNodeEventData(type, strokeId), sequenceNumber(sequenceNumber) {}

  int sequenceNumber;
};

}  // namespace cocos2d
