// QZWinScreenMetrics: the design tables' screen source, answered by the window services'
// queries (the primary monitor's size in pixels). The program installs it with
// QZUIScreenMetrics::setInstance before the design tables are first used. Main thread only.
#pragma once

#include "Classes/Common/QZUIScreenMetrics.h"
#include "platform/win/QZWinWindowQueries.h"

namespace qzwin {

class QZWinScreenMetrics : public qz_client_ui::QZUIScreenMetrics {
 public:
  explicit QZWinScreenMetrics(QZWinWindowQueries* queries) : _queries(queries) {}
  int getScreenWidth() override { return _queries->getScreenWidth(); }
  int getScreenHeight() override { return _queries->getScreenHeight(); }

 private:
  QZWinWindowQueries* const _queries;
};

}  // namespace qzwin
