// QZCCUKRTPageCommand: turns or adds a board page ("page" with type "next", "prev" or
// "add", empty body). Thread contract: as QZCCUKRTBaseCommand.
#pragma once

#include <string>

#include "client/QZCCUKRTBaseCommand.h"

namespace qz_client {

class QZCCUKRTPageCommand final : public QZCCUKRTBaseCommand {
 public:
  explicit QZCCUKRTPageCommand(std::string type);

 protected:
  void addHeader(rapidjson::Document& document, Allocator& allocator) override;
  void addBody(rapidjson::Document& document, Allocator& allocator) override;

 private:
  std::string type_;
};

}  // namespace qz_client
