/*
 * Turns the program's argument list into a filled CommandLine, and prints the list of options. One
 * table maps each option's exact spelling to its help text and to a function that checks the value
 * and writes it into the configuration. parseCommandLine sets the program's own defaults, then
 * walks the arguments from left to right, looks each one up and runs its function, stopping at the
 * first failure. Small factory functions build most of the table's functions from member pointers,
 * so an option mostly needs just a field and a range. commandLineUsage reads the same table, which
 * keeps the help and the accepted options in step.
 */
#include "tools/board-sim/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace boardsim {

namespace {

// One row of the table. takesValue decides whether the parser consumes the next argument; help
// starts with the value's placeholder where there is one, because the usage text prints it
// straight after the option's name.
struct Option {
  bool takesValue;
  const char* help;
  // Returns false for a value it rejects; the parser then builds the error message, so this
  // function needs to know neither the option's name nor the wording.
  std::function<bool(const std::string& value, CommandLine& out)> apply;
};

// Parses a whole decimal string within min and max, both inclusive, and leaves out untouched on
// failure. Signs and leading blanks pass because strtoll takes them; trailing characters do not,
// so "30s" is rejected.
bool toLong(const std::string& text, long min, long max, long& out) {
  // Without this check an empty string would pass as 0: strtoll converts nothing, and end then
  // points at the terminating null.
  if (text.empty()) return false;
  // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
  // make a good number fail.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The range is checked on the long long, before the cast, so a number too big for a 32-bit long
  // is refused instead of cut short.
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = static_cast<long>(value);
  return true;
}

// Builds the function for a number held directly in BoardSimConfig. T follows from the member
// pointer, and the cast to it is unchecked, so min and max must fit the field's type: a uint16_t
// field such as streamFlags is given 0 to 65535.
template <typename T>
std::function<bool(const std::string&, CommandLine&)> number(T BoardSimConfig::*field, long min, long max) {
  // Captures by copy, because the lambda lives on in the option table long after this call's
  // parameters are gone.
  return [=](const std::string& value, CommandLine& out) {
    long parsed;
    if (!toLong(value, min, max, parsed)) return false;
    out.config.*field = static_cast<T>(parsed);
    return true;
  };
}

// A time in seconds (decimals allowed) stored as milliseconds.
std::function<bool(const std::string&, CommandLine&)> secondsAsMs(int EngineFaults::*field) {
  return [=](const std::string& value, CommandLine& out) {
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    // Written as !(seconds >= 0) so that "nan" fails too, since every comparison with NaN is
    // false. The upper limit of one day gives 86400000 ms, which fits an int, and it also stops
    // "inf".
    if (value.empty() || *end != '\0' || !(seconds >= 0) || seconds > 86400) return false;
    // Rounds to the nearest millisecond: "2.5" becomes 2500, and "0.0004" becomes 0. A 0 is still
    // a set time, distinct from the -1 these fields start with.
    out.config.engineFaults.*field = static_cast<int>(std::lround(seconds * 1000));
    return true;
  };
}

// A number field of one of the configuration's fault records.
template <typename Faults>
std::function<bool(const std::string&, CommandLine&)> faultNumber(Faults BoardSimConfig::*faults, int Faults::*field,
                                                                  long min, long max) {
  return [=](const std::string& value, CommandLine& out) {
    long parsed;
    if (!toLong(value, min, max, parsed)) return false;
    // Applies two member pointers from left to right: the first picks the fault record inside the
    // configuration, the second the field inside that record.
    out.config.*faults.*field = static_cast<int>(parsed);
    return true;
  };
}

// Accepts just the three names below. There is no word for kNone, so a fault is left off by
// omitting its option.
std::function<bool(const std::string&, CommandLine&)> faultType(ConnectionKind EngineFaults::*field) {
  return [=](const std::string& value, CommandLine& out) {
    static const std::map<std::string, ConnectionKind> names = {
        {"normal", kNormal}, {"download", kDownload}, {"upload", kUpload}};
    const auto found = names.find(value);
    if (found == names.end()) return false;
    out.config.engineFaults.*field = found->second;
    return true;
  };
}

// Takes any text, the empty string included; --switch-engine relies on this, as an empty address
// there means no second engine.
std::function<bool(const std::string&, CommandLine&)> text(std::string BoardSimConfig::*field) {
  return [=](const std::string& value, CommandLine& out) {
    out.config.*field = value;
    return true;
  };
}

// "ADDRESS:PORT"; the address is checked where it is bound.
bool splitEndpoint(const std::string& value, std::string& address, uint16_t& port) {
  const size_t colon = value.rfind(':');
  long parsed = 0;
  if (colon == std::string::npos || !toLong(value.substr(colon + 1), 0, 65535, parsed)) return false;
  address = value.substr(0, colon);
  port = static_cast<uint16_t>(parsed);
  return true;
}

std::function<bool(const std::string&, CommandLine&)> endpoint(std::string BoardSimConfig::*address,
                                                               uint16_t BoardSimConfig::*port) {
  return [=](const std::string& value, CommandLine& out) {
    return splitEndpoint(value, out.config.*address, out.config.*port);
  };
}

// Giving the option is what turns the file API on: enabled takes the result of the parse, which is
// also the return value.
bool fileApiEndpoint(const std::string& value, CommandLine& out) {
  out.config.fileApi.enabled = splitEndpoint(value, out.config.fileApi.address, out.config.fileApi.port);
  return out.config.fileApi.enabled;
}

// Wraps a setter for an option without a value. The parser passes an empty string, which is
// ignored, and the result is always true.
std::function<bool(const std::string&, CommandLine&)> flag(std::function<void(CommandLine&)> set) {
  return [=](const std::string&, CommandLine& out) {
    set(out);
    return true;
  };
}

// "WIDTHxHEIGHT@RATE"
bool videoFormat(const std::string& value, CommandLine& out) {
  // For "1280x720@30", x is 4 and at is 8, so the pieces are "1280", the three characters from 5,
  // "720", and "30". The at < x test must come before the second substr, whose length at - x - 1
  // would otherwise wrap around.
  const size_t x = value.find('x');
  const size_t at = value.find('@');
  long width, height, rate;
  if (x == std::string::npos || at == std::string::npos || at < x || !toLong(value.substr(0, x), 16, 4096, width) ||
      !toLong(value.substr(x + 1, at - x - 1), 16, 4096, height) || !toLong(value.substr(at + 1), 1, 120, rate))
    return false;
  // Stored once all three numbers are valid, so a bad rate does not leave a new size behind. The
  // bitrate is not touched; it has its own option, and the two can come in either order.
  out.config.video.width = static_cast<uint16_t>(width);
  out.config.video.height = static_cast<uint16_t>(height);
  out.config.video.frameRate = static_cast<uint32_t>(rate);
  return true;
}

bool lfbAck(const std::string& value, CommandLine& out) {
  static const std::map<std::string, LfbAck> names = {
      {"up", LfbAck::kAtUp}, {"point", LfbAck::kPerPoint}, {"never", LfbAck::kNever}};
  const auto found = names.find(value);
  if (found == names.end()) return false;
  out.config.board.lfbAck = found->second;
  return true;
}

bool denyOperation(const std::string& value, CommandLine& out) {
  BoardState& state = out.config.board.state;
  // Not static, unlike the other name maps: it holds pointers into this call's out, and a static
  // map would keep writing to the first CommandLine it saw.
  const std::map<std::string, bool*> names = {{"page_addition", &state.pageAddition},
                                              {"page_switching", &state.pageSwitching},
                                              {"marker", &state.marker},
                                              {"pen", &state.pen},
                                              {"external_input_switching", &state.externalInputSwitching},
                                              {"file_upload", &state.fileUpload}};
  const auto found = names.find(value);
  if (found == names.end()) return false;
  *found->second = false;
  // Each use clears one permission and leaves the others, so repeating the option forbids several
  // operations.
  return true;
}

// Built on the first call and kept until the program ends, so references to its rows stay valid
// while parsing. The map is sorted by name, so the order of the rows below has no effect on the
// usage text.
const std::map<std::string, Option>& options() {
  using C = BoardSimConfig;
  using F = EngineFaults;
  using S = SessionFaults;
  static const std::map<std::string, Option> table = {
      {"--server",
       {true, "ADDR:PORT session server (127.0.0.0/8; port 0: free)", endpoint(&C::serverAddress, &C::serverPort)}},
      {"--engine",
       {true, "ADDR:PORT streaming engine (127.0.0.0/8; port 0: free)", endpoint(&C::engineAddress, &C::enginePort)}},
      {"--switch-engine",
       {true, "ADDR engine a cast switch moves to (same port); empty: none", text(&C::switchEngineAddress)}},
      {"--passcode", {true, "TEXT passcode the session request must carry", text(&C::passcode)}},
      {"--run-seconds",
       {true, "N stop by itself after N seconds (300; 0: run until interrupted)", number(&C::runSeconds, 0, 86400)}},
      {"--file-api",
       {true, "ADDR:PORT the board's file API (127.0.0.0/8; port 0: free); off without it", fileApiEndpoint}},
      {"--session-id", {true, "ID32 the answer's qzSessionId (ConnectID)", text(&C::sessionId)}},
      {"--cast-id", {true, "ID32 the answer's qzCastId", text(&C::castId)}},
      {"--switch-cast-id", {true, "ID32 the CastID a cast switch names", text(&C::switchCastId)}},
      {"--session-cast-type", {true, "N the answer's castType", number(&C::sessionCastType, 0, 99)}},
      {"--down-span", {true, "S download request span", number(&C::downRequestSpanSec, 0, 9999)}},
      {"--down-continue", {true, "S download session continue time", number(&C::downSessionContinueSec, 0, 9999)}},
      {"--up-span", {true, "S upload request span", number(&C::upRequestSpanSec, 0, 9999)}},
      {"--up-continue", {true, "S upload session continue time", number(&C::upSessionContinueSec, 0, 9999)}},
      {"--time-sync-count", {true, "N samples per time-sync sequence", number(&C::timeSyncCount, 0, 9999)}},
      {"--time-sync-span", {true, "S pause between time-sync sequences", number(&C::timeSyncSpanSec, 0, 9999)}},
      {"--answer-body", {true, "TEXT send this body instead of the default answer", text(&C::answerBody)}},
      {"--clock-offset",
       {true, "MS engine clock offset (e.g. 1000000)", number(&C::engineClockOffsetMs, -1000000000L, 1000000000L)}},
      {"--cast-type", {true, "N initial parameters' cast type (9: waiting, no video)", number(&C::castType, 0, 255)}},
      {"--switch-cast-type",
       {true, "N cast type of the cast a switch moves to (1)", number(&C::switchCastType, 0, 255)}},
      {"--stream-flags", {true, "N initial parameters' stream flags", number(&C::streamFlags, 0, 65535)}},
      {"--play-delay", {true, "MS initial parameters' play delay", number(&C::playDelayMs, 0, 100000)}},
      {"--video", {true, "WxH@FPS the video entry and the frame rate (1280x720@30)", videoFormat}},
      {"--frames",
       {true, "FILE Annex B .h264 file streamed as video frames instead of the live picture",
        [](const std::string& v, CommandLine& out) {
          // Keeps just the path; the file is not opened here, so a wrong name passes the parse.
          out.framesPath = v;
          return !v.empty();
        }}},
      {"--frame-age", {true, "MS how far in the past encode times lie (5)", number(&C::frameStampAgeMs, 0, 100000)}},
      {"--status", {true, "N fault: session answer status", faultNumber(&C::sessionFaults, &S::statusCode, 100, 999)}},
      {"--answer-delay",
       {true, "MS fault: delay the session answer", faultNumber(&C::sessionFaults, &S::answerDelayMs, 0, 600000)}},
      {"--no-answer", {false, "fault: never answer the session request", flag([](CommandLine& o) {
                         o.config.sessionFaults.noAnswer = true;
                       })}},
      {"--closed-port", {false, "fault: the session port is closed", flag([](CommandLine& o) {
                           o.config.sessionFaults.closedPort = true;
                         })}},
      {"--missing-key",
       {true, "KEY fault: leave KEY out of the session answer",
        [](const std::string& v, CommandLine& out) {
          out.config.sessionFaults.missingKey = v;
          return !v.empty();
        }}},
      {"--refuse", {true, "TYPE fault: close normal|download|upload connections", faultType(&F::refuseType)}},
      {"--withhold-header",
       {true, "TYPE fault: no response header on such connections", faultType(&F::withholdResponseHeader)}},
      {"--withhold-time-sync", {false, "fault: no time-sync answer", flag([](CommandLine& o) {
                                  o.config.engineFaults.withholdTimeSyncAnswer = true;
                                })}},
      {"--bad-magic", {true, "TYPE fault: bad response header magic on such connections", faultType(&F::badMagic)}},
      {"--silent-after",
       {true, "S fault: send nothing once the first download is up this long", secondsAsMs(&F::silentAfterMs)}},
      {"--oversized-length",
       {false, "fault: a download payload head declaring 0xFFFFFFF0 bytes",
        flag([](CommandLine& o) { o.config.engineFaults.oversizedLength = true; })}},
      {"--zero-length", {false, "fault: a download payload head declaring length 0", flag([](CommandLine& o) {
                           o.config.engineFaults.zeroLength = true;
                         })}},
      {"--close-mid-payload", {false, "fault: close the download in the middle of a payload", flag([](CommandLine& o) {
                                 o.config.engineFaults.closeMidPayload = true;
                               })}},
      {"--fault-after-frames",
       {true, "N frames before a payload fault (1)",
        faultNumber(&C::engineFaults, &F::payloadFaultAfterFrames, 0, 1000000)}},
      {"--cast-end-after",
       {true, "S fault: cast end S seconds after the first download is up", secondsAsMs(&F::castEndAfterMs)}},
      {"--cast-switch-after",
       {true, "S fault: cast switch S seconds after the first download is up", secondsAsMs(&F::castSwitchAfterMs)}},
      {"--clock-step-after",
       {true, "S fault: step the engine clock S seconds after the first download is up",
        secondsAsMs(&F::clockStepAfterMs)}},
      {"--clock-step",
       {true, "MS fault: how far the clock steps (with --clock-step-after)",
        faultNumber(&C::engineFaults, &F::clockStepMs, -1000000, 1000000)}},
      {"--full-accept-queue-after",
       {true, "S fault: stop accepting and fill the accept queue S seconds after the first download is up",
        secondsAsMs(&F::fullAcceptQueueAfterMs)}},
      {"--frames-late",
       {true, "MS fault: stamp frames this much later", faultNumber(&C::engineFaults, &F::framesLateByMs, 0, 1000000)}},
      {"--no-live-picture", {false, "no live board picture (no frames unless --frames)", flag([](CommandLine& o) {
                               o.config.livePicture.enabled = false;
                             })}},
      {"--idr-interval",
       {true, "N also an IDR every N frames (0: only at each download start)",
        [](const std::string& v, CommandLine& out) {
          // Has its own lambda because the field sits in a nested struct, which number() cannot
          // reach with its pointer to a member of BoardSimConfig. The same goes for --bitrate and
          // --inputs.
          long parsed;
          if (!toLong(v, 0, 100000, parsed)) return false;
          out.config.livePicture.idrIntervalFrames = static_cast<int>(parsed);
          return true;
        }}},
      {"--bitrate",
       {true, "BITS/S the live picture's target bitrate",
        [](const std::string& v, CommandLine& out) {
          long parsed;
          if (!toLong(v, 10000, 100000000, parsed)) return false;
          out.config.video.bitrate = static_cast<uint32_t>(parsed);
          return true;
        }}},
      {"--no-board", {false, "no board behaviour (commands are only recorded)", flag([](CommandLine& o) {
                        o.config.board.enabled = false;
                      })}},
      {"--lfb-ack", {true, "up|point|never when strokes are acknowledged (up)", lfbAck}},
      {"--no-drawing",
       {false, "strokes are acknowledged but not drawn on the board's picture",
        flag([](CommandLine& o) { o.config.board.drawing = false; })}},
      {"--inputs",
       {true, "N connected inputs the board reports (2)",
        [](const std::string& v, CommandLine& out) {
          long parsed;
          if (!toLong(v, 0, 16, parsed)) return false;
          out.config.board.state.connectedInputs = static_cast<int>(parsed);
          return true;
        }}},
      {"--deny",
       {true,
        "OP the board forbids OP (page_addition, page_switching, marker, pen, external_input_switching, file_upload)",
        denyOperation}},
      {"--old-board", {false, "operation_condition without file_upload", flag([](CommandLine& o) {
                         o.config.board.state.reportsFileUpload = false;
                       })}},
      {"--no-report-on-start",
       {false, "no operation_condition and display_input when a cast starts",
        flag([](CommandLine& o) { o.config.board.reportOnCastStart = false; })}},
      {"--help", {false, "this list", flag([](CommandLine& o) { o.help = true; })}},
  };
  return table;
}

}  // namespace

// Expects args without the program's name, since the first element is already looked up as an
// option. On failure error is set, but out keeps what earlier options wrote. When a single-value
// option is repeated, the last one wins. --help just sets a flag, and the arguments after it are
// still checked.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  // The program plays a whole board unless told otherwise.
  out.config.livePicture.enabled = true;
  // Both defaults are set before the loop, so that --no-board and --no-live-picture can switch
  // them off again; BoardSimConfig itself starts with both disabled.
  out.config.board.enabled = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const auto found = options().find(args[i]);
    if (found == options().end()) {
      error = "unknown option " + args[i];
      return false;
    }
    const Option& option = found->second;
    if (option.takesValue && i + 1 >= args.size()) {
      error = args[i] + " needs a value";
      return false;
    }
    // Moves i onto the value, so the loop's own step then lands on the next option. The value is
    // taken as it is, even if it looks like an option: "--passcode --help" sets the passcode to
    // "--help".
    const std::string value = option.takesValue ? args[++i] : std::string();
    if (!option.apply(value, out)) {
      // After a value was consumed, i points at it, so the name is one back. With "--inputs 99" as
      // the first arguments, i is 1 and the message reads "bad value for --inputs: 99".
      error = "bad value for " + args[i - (option.takesValue ? 1 : 0)] + ": " + value;
      return false;
    }
  }
  return true;
}

std::string commandLineUsage() {
  std::string text = "usage: board-sim [options]\n";
  // One line per option in the map's sorted order, for example "  --inputs N connected inputs the
  // board reports (2)".
  for (const auto& [name, option] : options()) text += "  " + name + " " + option.help + "\n";
  return text;
}

}  // namespace boardsim
