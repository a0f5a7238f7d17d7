/*
 * Writes a page command whose header carries the stored type as given, without checking it, and
 * whose body comes from the shared helper.
 */
#include "client/QZCCUKRTPageCommand.h"

#include <utility>

namespace qz_client {

QZCCUKRTPageCommand::QZCCUKRTPageCommand(std::string type) : type_(std::move(type)) {}

void QZCCUKRTPageCommand::addHeader(rapidjson::Document& document, Allocator& allocator) {
  addCommandHeader(document, allocator, "page", type_.c_str());
}

void QZCCUKRTPageCommand::addBody(rapidjson::Document& document, Allocator& allocator) {
  addEmptyBody(document, allocator);
}

}  // namespace qz_client
