/*
 * Adds the frame extents to a client area, or takes them off a frame rectangle; the two undo each
 * other until the size clamp applies.
 */
#include "platform/win/QZWinFrameGeometry.h"

#include <algorithm>

namespace qzwin {

RECT QZWinFrameGeometry::windowRectOf(const QZWinClientPlacement& client, const QZWinFrameExtents& frame) {
  return RECT{client.x - frame.left, client.y - frame.top, client.x + client.width + frame.right,
              client.y + client.height + frame.bottom};
}

// Width 100 with extents 60 and 50 gives max(1, -10) = 1.
QZWinClientPlacement QZWinFrameGeometry::clientOf(int x, int y, int width, int height, const QZWinFrameExtents& frame) {
  return QZWinClientPlacement{x + frame.left, y + frame.top, std::max(1, width - frame.left - frame.right),
                              std::max(1, height - frame.top - frame.bottom)};
}

}  // namespace qzwin
