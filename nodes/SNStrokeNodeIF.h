// SNStrokeNodeIF: what a stroke asks of the stroke node: send a point to the board, draw a
// piece of local ink, remove the ink, and post events to the node now or after a delay.
// Main thread only.
#pragma once

#include <memory>

#include "cocos2d.h"
#include "nodes/StrokeNodeEventData.h"

namespace cocos2d {

// The place of a piece in its stroke.
enum SNStrokePieceKind {
  SN_STROKE_PIECE_FIRST = 0,
  SN_STROKE_PIECE_MIDDLE = 1,
  SN_STROKE_PIECE_LAST = 2,
};

class SNStrokeNodeIF {
 public:
  virtual ~SNStrokeNodeIF() = default;

  // Sends a piece's point given by its place in the picture (SNStrokeSegment::place).
  virtual void sendStroke(int kind, const Rect& place, int strokeId) = 0;
  // Points are window coordinates, y upwards.
  virtual void drawLocal(int kind, const Vec2& start, const Vec2& dest, int strokeId) = 0;
  virtual void removeInk(int strokeId) = 0;
  // The event is handled on a later pass of the main loop.
  virtual void post(std::unique_ptr<StrokeNodeEventData> event) = 0;
  // The event is handled `seconds` later, as an action of the node: it waits while the node
  // is not running and is dropped with the node's cleanup.
  virtual void postDelayed(std::unique_ptr<StrokeNodeEventData> event, float seconds) = 0;
};

}  // namespace cocos2d
