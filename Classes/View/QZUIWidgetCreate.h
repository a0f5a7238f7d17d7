// The end every widget factory shares: a widget whose initialisation succeeded goes to the
// autorelease pool and is returned; otherwise it is released and the factory's error line,
// with the factory's own source file and line, is logged. Main thread only.
#pragma once

#include "Classes/Common/QZUIParamCheck.h"

namespace qz_client_ui {

template <class Widget, class Initialise>
Widget* finishCreate(Widget* widget, Initialise initialise, const char* function, const char* file, int line) {
  if (initialise(widget)) {
    widget->autorelease();
    return widget;
  }
  QZUIParamCheck::logError(function, file, line);
  widget->release();
  return nullptr;
}

}  // namespace qz_client_ui

// `initialise` runs on the new widget: a callable taking it and answering whether it succeeded.
#define QZUI_FINISH_CREATE(widget, initialise, function) \
  qz_client_ui::finishCreate((widget), (initialise), (function), __FILE__, __LINE__)
