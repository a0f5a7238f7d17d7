// QZCCUKRTDrawCommand: one point of a stroke on the board ("draw", the tool as its type):
// body {color, width, lfb_id, event, point}, where an empty colour, a width of 0 and a
// stroke id of 0 are left out. Thread contract: as QZCCUKRTBaseCommand.
#pragma once

#include <string>

#include "client/QZCCUKRTBaseCommand.h"

namespace qz_client {

class QZCCUKRTDrawCommand final : public QZCCUKRTBaseCommand {
 public:
  // type: "pen", "marker" or "eraser"; event: "down" or "up"; x, y in the board's space.
  QZCCUKRTDrawCommand(std::string type, int width, std::string color, std::string event, int x, int y, int lfbId);

 protected:
  void addHeader(rapidjson::Document& document, Allocator& allocator) override;
  void addBody(rapidjson::Document& document, Allocator& allocator) override;

 private:
  std::string type_;
  int width_;
  std::string color_;
  std::string event_;
  int x_;
  int y_;
  int lfbId_;
};

}  // namespace qz_client
