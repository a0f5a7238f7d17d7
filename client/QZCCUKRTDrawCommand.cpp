/*
 * Turns one stroke point into the header and body of a "draw" command. The constructor moves its
 * texts into members, so the command keeps its own copy until the two overrides write them out.
 */
#include "client/QZCCUKRTDrawCommand.h"

#include <utility>

namespace qz_client {

QZCCUKRTDrawCommand::QZCCUKRTDrawCommand(std::string type, int width, std::string color, std::string event, int x,
                                         int y, int lfbId)
    : type_(std::move(type)),
      width_(width),
      color_(std::move(color)),
      event_(std::move(event)),
      x_(x),
      y_(y),
      lfbId_(lfbId) {}

void QZCCUKRTDrawCommand::addHeader(rapidjson::Document& document, Allocator& allocator) {
  addCommandHeader(document, allocator, "draw", type_.c_str());
}

void QZCCUKRTDrawCommand::addBody(rapidjson::Document& document, Allocator& allocator) {
  rapidjson::Value body(rapidjson::kObjectType);
  if (!color_.empty()) body.AddMember("color", textValue(color_, allocator), allocator);
  if (width_ != 0) body.AddMember("width", width_, allocator);
  if (lfbId_ != 0) body.AddMember("lfb_id", lfbId_, allocator);
  body.AddMember("event", textValue(event_, allocator), allocator);
  // x comes first: (960, 540) becomes [960,540]. AddMember moves the array out and leaves point
  // null, so it must be filled before it is added.
  rapidjson::Value point(rapidjson::kArrayType);
  point.PushBack(x_, allocator).PushBack(y_, allocator);
  body.AddMember("point", point, allocator);
  document.AddMember("body", body, allocator);
}

}  // namespace qz_client
