// What a WM_GESTURE message carried, as the gesture tests compare it. Main thread only.
#pragma once

#include <cstdint>
#include <ostream>

#include "platform/win/QZWinGestureTracker.h"

namespace qztest {

struct GestureRecord {
  DWORD id;
  DWORD flags;
  int x;
  int y;
  std::uint64_t distance;
  bool operator==(const GestureRecord& o) const {
    return id == o.id && flags == o.flags && x == o.x && y == o.y && distance == o.distance;
  }
};

inline std::ostream& operator<<(std::ostream& out, const GestureRecord& g) {
  return out << "{" << g.id << ", " << g.flags << ", " << g.x << ", " << g.y << ", " << g.distance << "}";
}

// The record a WM_GESTURE message's LPARAM carries; false for a refused handle.
inline bool readGesture(LPARAM lParam, GestureRecord* record) {
  GESTUREINFO info{};
  info.cbSize = 48;
  if (!qzwin::GetGestureInfo(reinterpret_cast<HGESTUREINFO>(lParam), &info)) return false;
  *record = {info.dwID, info.dwFlags, info.ptsLocation.x, info.ptsLocation.y, info.ullArguments};
  return info.cbSize == 48;
}

}  // namespace qztest
