// A window rectangle as "left,top,right,bottom", for comparing rectangles in test failures.
#pragma once

#include <string>

#include "platform/win/QZWinMessages.h"

namespace qztest {

inline std::string rectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace qztest
