/*
 * Writes a command that its name alone describes: a null type goes into the header and nothing
 * into the body.
 */
#include "client/QZCCUKRTSwitchDisplayInputCommand.h"

namespace qz_client {

void QZCCUKRTSwitchDisplayInputCommand::addHeader(rapidjson::Document& document, Allocator& allocator) {
  addCommandHeader(document, allocator, "switch_display_input", nullptr);
}

void QZCCUKRTSwitchDisplayInputCommand::addBody(rapidjson::Document& document, Allocator& allocator) {
  addEmptyBody(document, allocator);
}

}  // namespace qz_client
