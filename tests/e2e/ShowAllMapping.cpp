/*
 * The constructor derives the scale and the margins once, and the conversions only multiply, add
 * and round down.
 */
#include "tests/e2e/ShowAllMapping.h"

#include <algorithm>
#include <cmath>

namespace qze2e {

// _left and _top are computed from _scale, so _scale must stay declared before them in the class.
ShowAllMapping::ShowAllMapping(int clientWidth, int clientHeight, float designWidth, float designHeight)
    : _designHeight(designHeight),
      _scale(std::min(static_cast<float>(clientWidth) / designWidth, static_cast<float>(clientHeight) / designHeight)),
      _left((static_cast<float>(clientWidth) - designWidth * _scale) / 2.0f),
      _top((static_cast<float>(clientHeight) - designHeight * _scale) / 2.0f) {}

// floor keeps rounding downward below zero: -0.5 gives -1, where a bare cast gives 0.
WindowPoint ShowAllMapping::toWindow(float designX, float designY) const {
  return {static_cast<int>(std::floor(_left + designX * _scale)),
          static_cast<int>(std::floor(_top + designY * _scale))};
}

int ShowAllMapping::sideBar() const { return static_cast<int>(std::floor(_left)); }

int ShowAllMapping::topBar() const { return static_cast<int>(std::floor(_top)); }

}  // namespace qze2e
