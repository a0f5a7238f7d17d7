// QZCCUKRTSwitchDisplayInputCommand: asks the board to show its next input
// ("switch_display_input", no type, empty body). Thread contract: as QZCCUKRTBaseCommand.
#pragma once

#include "client/QZCCUKRTBaseCommand.h"

namespace qz_client {

class QZCCUKRTSwitchDisplayInputCommand final : public QZCCUKRTBaseCommand {
 public:
  QZCCUKRTSwitchDisplayInputCommand() = default;

 protected:
  void addHeader(rapidjson::Document& document, Allocator& allocator) override;
  void addBody(rapidjson::Document& document, Allocator& allocator) override;
};

}  // namespace qz_client
