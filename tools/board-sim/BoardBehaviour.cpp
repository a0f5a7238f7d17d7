/*
 * Plays the board's side of the command exchange. A command text is reduced to its JSON, parsed
 * and sent by its header to drawing, page turning or the input report; answers are built as info
 * commands and leave through the caller's reply function. One mutex guards the state and the open
 * stroke, and it is held through a whole command, replies included. The two report functions take
 * it only to copy the state and send after releasing it. What happens, refusals included, goes to
 * the recorder.
 */
#include "tools/board-sim/BoardBehaviour.h"

#include <algorithm>

namespace boardsim {

namespace {

// Widths in board pixels, used when a draw command brings no positive width of its own.
constexpr int kDefaultPenWidth = 2;
constexpr int kMarkerWidth = 20;
constexpr int kEraserWidth = 40;

std::string stringMember(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return {};
  const auto found = object.FindMember(name);
  return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString() : std::string();
}

// A missing member, a fraction or a number beyond int range all give 0, which the callers treat as
// not given.
int intMember(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return 0;
  const auto found = object.FindMember(name);
  return found != object.MemberEnd() && found->value.IsInt() ? found->value.GetInt() : 0;
}

}  // namespace

// For "Content-Length: 2\r\n\r\n{}" the lines are the header, a lone "\r" and "{}", and the last
// one wins. Bare JSON without headers works too, but JSON spread over several lines would lose all
// but its last line.
std::string commandJson(const std::string& text) {
  std::string last;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    if (end > from) last = text.substr(from, end - from);
    from = end + 1;
  }
  return last;
}

// The length counts bytes of the JSON alone, so "{}" gives 2.
std::string commandEnvelope(const std::string& json) {
  return "Content-Length: " + std::to_string(json.size()) + "\r\nContent-Type: application/json\r\n\r\n" + json;
}

BoardBehaviour::BoardBehaviour(const BoardBehaviourConfig& config, BoardCanvas& canvas, Recorder& recorder)
    : config_(config), canvas_(canvas), recorder_(recorder), state_(config.state) {}

void BoardBehaviour::setState(const BoardState& state) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = state;
}

// The callback writes key and value pairs into the already open body object and must close
// whatever it opens. Only the configuration is read here, so this can be called with or without
// the mutex held.
std::string BoardBehaviour::infoCommand(const char* type, const std::function<void(JsonWriter&)>& body) const {
  rapidjson::StringBuffer text;
  JsonWriter out(text);
  out.StartObject();
  out.Key("version");
  out.String(config_.version.c_str());
  out.Key("header");
  out.StartObject();
  out.Key("command");
  out.String("info");
  out.Key("type");
  out.String(type);
  out.Key("from_id");
  out.String("board-sim");
  out.EndObject();
  out.Key("body");
  out.StartObject();
  body(out);
  out.EndObject();
  out.EndObject();
  return commandEnvelope(text.GetString());
}

// The reply function runs while the mutex is held, so it must not call back into this object: the
// mutex is not recursive and the thread would block itself.
void BoardBehaviour::handleCommand(const std::string& text, const Reply& reply) {
  rapidjson::Document document;
  const std::string json = commandJson(text);
  document.Parse(json.c_str(), json.size());
  if (document.HasParseError() || !document.IsObject() || !document.HasMember("header")) {
    recorder_.event(-1, "board-refused", "not a board command");
    return;
  }
  const rapidjson::Value& header = document["header"];
  // A static empty object gives the reference something to bind to that outlives the call when a
  // command has no body.
  static const rapidjson::Value kEmpty(rapidjson::kObjectType);
  const rapidjson::Value& body = document.HasMember("body") ? document["body"] : kEmpty;
  const std::string command = stringMember(header, "command");
  const std::string type = stringMember(header, "type");
  std::lock_guard<std::mutex> lock(mutex_);
  if (command == "draw") {
    handleDraw(type, body, reply);
  } else if (command == "page") {
    const bool turned = canvas_.turnPage(type);
    recorder_.event(-1, "board-page",
                    type + (turned ? " -> page " : " refused, page ") + std::to_string(canvas_.pageNumber()));
  } else if (command == "switch_display_input") {
    recorder_.event(-1, "board-input", "switch");
    // The lock is already held here, so the state is passed on directly; reportDisplayInput would
    // try to lock again and hang.
    sendDisplayInput(state_.connectedInputs, reply);
  } else {
    recorder_.event(-1, "board-refused", "command \"" + command + "\"");
  }
}

void BoardBehaviour::handleDraw(const std::string& tool, const rapidjson::Value& body, const Reply& reply) {
  const bool eraser = tool == "eraser";
  if (!eraser && tool != "pen" && tool != "marker") {
    recorder_.event(-1, "board-refused", "draw tool \"" + tool + "\"");
    return;
  }
  const auto point = body.IsObject() ? body.FindMember("point") : body.MemberEnd();
  // The point must be exactly two integers; [10.5, 20] is refused. A refused draw returns before
  // the stroke state is touched, so the next good point still continues the stroke.
  if (!body.IsObject() || point == body.MemberEnd() || !point->value.IsArray() || point->value.Size() != 2 ||
      !point->value[0].IsInt() || !point->value[1].IsInt()) {
    recorder_.event(-1, "board-refused", "draw without a point");
    return;
  }
  const Point at{point->value[0].GetInt(), point->value[1].GetInt()};
  InkColour colour;
  // A missing or malformed colour leaves the default, opaque black.
  parseInkColour(stringMember(body, "color"), colour);
  int width = intMember(body, "width");
  if (width <= 0) width = eraser ? kEraserWidth : tool == "marker" ? kMarkerWidth : kDefaultPenWidth;
  // Any point after an "up" starts a new stroke, without a separate start event. Points (10,10),
  // (20,10) with "up", then (50,50) give a dot, a line and a new dot, not a line from (20,10) to
  // (50,50).
  const Point from = strokeOpen_ ? last_ : at;
  if (config_.drawing) canvas_.drawSegment(from.x, from.y, at.x, at.y, width, colour, eraser);
  const bool up = stringMember(body, "event") == "up";
  strokeOpen_ = !up;
  last_ = at;
  const int lfbId = intMember(body, "lfb_id");
  // An lfb_id of 0 or none is never acknowledged. With kAtUp only the point that ends the stroke
  // is, even when earlier points carry ids.
  const bool acknowledged =
      lfbId != 0 && (config_.lfbAck == LfbAck::kPerPoint || (config_.lfbAck == LfbAck::kAtUp && up));
  if (acknowledged) acknowledge(lfbId, reply);
}

void BoardBehaviour::acknowledge(int lfbId, const Reply& reply) {
  const bool sent = reply(infoCommand("lfb", [lfbId](JsonWriter& out) {
    out.Key("lfb_id");
    out.Int(lfbId);
  }));
  recorder_.event(-1, "board-lfb", std::to_string(lfbId) + (sent ? "" : " (not sent)"));
}

void BoardBehaviour::reportOperationCondition(const Reply& reply) {
  BoardState state;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Working on a copy lets the reply run without the mutex, so a slow send holds up no command.
    state = state_;
  }
  reply(infoCommand("operation_condition", [&state](JsonWriter& out) {
    const auto flag = [&out](const char* name, bool value) {
      out.Key(name);
      out.Bool(value);
    };
    flag("page_addition", state.pageAddition);
    flag("page_switching", state.pageSwitching);
    flag("marker", state.marker);
    flag("pen", state.pen);
    flag("external_input_switching", state.externalInputSwitching);
    // The key is left out altogether when the state does not report uploads, which differs from
    // reporting false.
    if (state.reportsFileUpload) flag("file_upload", state.fileUpload);
  }));
  recorder_.event(-1, "board-report", "operation_condition");
}

void BoardBehaviour::reportDisplayInput(const Reply& reply) {
  int inputs;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inputs = state_.connectedInputs;
  }
  sendDisplayInput(inputs, reply);
}

void BoardBehaviour::sendDisplayInput(int inputs, const Reply& reply) {
  // 3 gives input1 to input3, 20 is cut to 16, and a negative count gives an empty array. The
  // recorder gets the limited number.
  inputs = std::clamp(inputs, 0, 16);
  reply(infoCommand("display_input", [inputs](JsonWriter& out) {
    out.Key("connected_inputs");
    out.StartArray();
    for (int i = 1; i <= inputs; ++i) out.String(("input" + std::to_string(i)).c_str());
    out.EndArray();
  }));
  recorder_.event(-1, "board-report", "display_input " + std::to_string(inputs));
}

}  // namespace boardsim
