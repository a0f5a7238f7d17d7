// SNStrokeSegment: one piece of a stroke as drawn, kept until its point is sent. Sequence
// numbers come from one process-wide counter over the segments of every stroke. Main
// thread only.
#pragma once

#include "cocos2d.h"

namespace cocos2d {

class SNStrokeNodeIF;

struct SNStrokeSegment {
  // The next number of the process-wide counter: 0, 1, 2, ...
  static int takeSequenceNumber();

  int sequenceNumber;
  int strokeId;
  Vec2 start;
  Vec2 dest;
  Rect place;  // the point to send, placed in the picture as shown when it was touched
  SNStrokeNodeIF* node;
};

}  // namespace cocos2d
