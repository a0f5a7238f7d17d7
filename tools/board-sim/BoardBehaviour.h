// The simulated board's answers to the client's board commands: draw commands are drawn on the
// canvas and acknowledged with info/lfb, page commands turn pages, an input switch is answered
// with info/display_input; the operation condition and the inputs are reported on demand.
// Any thread; commands are handled one at a time under the behaviour's lock.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <mutex>
#include <string>

#include "tools/board-sim/BoardCanvas.h"
#include "tools/board-sim/BoardSimConfig.h"
#include "tools/board-sim/Recorder.h"

namespace boardsim {

class BoardBehaviour {
 public:
  // Sends one command text to the client; false when it could not be sent.
  using Reply = std::function<bool(const std::string& text)>;

  BoardBehaviour(const BoardBehaviourConfig& config, BoardCanvas& canvas, Recorder& recorder);

  void handleCommand(const std::string& text, const Reply& reply);
  void reportOperationCondition(const Reply& reply);
  void reportDisplayInput(const Reply& reply);
  void setState(const BoardState& state);

 private:
  struct Point {
    int x = 0;
    int y = 0;
  };
  using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;
  void handleDraw(const std::string& tool, const rapidjson::Value& body, const Reply& reply);
  void acknowledge(int lfbId, const Reply& reply);
  void sendDisplayInput(int inputs, const Reply& reply);
  std::string infoCommand(const char* type, const std::function<void(JsonWriter&)>& body) const;

  const BoardBehaviourConfig& config_;
  BoardCanvas& canvas_;
  Recorder& recorder_;
  std::mutex mutex_;
  BoardState state_;
  bool strokeOpen_ = false;
  Point last_;
};

// The JSON text inside a board command (its last non-empty line), as the board reads it.
std::string commandJson(const std::string& text);
// The envelope around a JSON text.
std::string commandEnvelope(const std::string& json);

}  // namespace boardsim
