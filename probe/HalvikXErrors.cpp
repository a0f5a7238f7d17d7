/*
 * One handler, once installed, sets a shared flag that stays up until a caller resets it.
 */
#include "probe/HalvikXErrors.h"

bool HalvikXErrors::occurred_ = false;

void HalvikXErrors::install() { XSetErrorHandler(&HalvikXErrors::onError); }

void HalvikXErrors::reset() { occurred_ = false; }

bool HalvikXErrors::occurred() { return occurred_; }

int HalvikXErrors::onError(Display*, XErrorEvent*) {
  occurred_ = true;
  return 0;
}
