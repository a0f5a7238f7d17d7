/*
 * Numbers stroke pieces from one unsynchronised counter, starting at 0.
 */
#include "nodes/SNStrokeSegment.h"

namespace cocos2d {

namespace {

int nextSequenceNumber = 0;

}  // namespace

int SNStrokeSegment::takeSequenceNumber() { return nextSequenceNumber++; }

}  // namespace cocos2d
