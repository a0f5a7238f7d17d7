/*
 * Checks how parseCommandLine turns a list of arguments into a CommandLine, which holds the
 * simulator's config, the path of a frames file and the help flag. One table pairs each option
 * with a condition on the parsed result, a second one lists input that must be refused with a
 * reason. The defaults for an empty argument list are pinned separately. Nothing is started here;
 * only the parsed values and the usage text are looked at.
 */
#include "tools/board-sim/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>

namespace boardsim {
namespace {

// Units differ between options. --silent-after, --cast-end-after and --cast-switch-after take
// seconds, with fractions allowed, and are stored in milliseconds: "2.5" becomes 2500 and "0.2"
// becomes 200. --answer-delay and --frames-late are stored as given, so "400" stays 400. Several
// conditions also look at a neighbouring field, to show that switching one thing off leaves the
// other on.
TEST(CommandLineTest, EveryOptionReachesItsField) {
  // The first argument has to be the option's name, because the loop below uses it for messages
  // and for the search in the usage text.
  struct Case {
    std::vector<std::string> args;
    std::function<bool(const CommandLine&)> holds;
  } cases[] = {
      {{"--server", "127.0.0.1:50010"},
       [](const CommandLine& l) { return l.config.serverAddress == "127.0.0.1" && l.config.serverPort == 50010; }},
      {{"--engine", "127.0.0.2:0"},
       [](const CommandLine& l) { return l.config.engineAddress == "127.0.0.2" && l.config.enginePort == 0; }},
      {{"--switch-engine", ""}, [](const CommandLine& l) { return l.config.switchEngineAddress.empty(); }},
      {{"--passcode", "1234"}, [](const CommandLine& l) { return l.config.passcode == "1234"; }},
      {{"--run-seconds", "600"}, [](const CommandLine& l) { return l.config.runSeconds == 600; }},
      {{"--run-seconds", "0"}, [](const CommandLine& l) { return l.config.runSeconds == 0; }},
      {{"--file-api", "127.0.0.1:80"},
       [](const CommandLine& l) {
         // Giving the address is enough to switch the file API on; there is no separate option for
         // it in this table.
         return l.config.fileApi.enabled && l.config.fileApi.address == "127.0.0.1" && l.config.fileApi.port == 80;
       }},
      {{"--clock-offset", "1000000"}, [](const CommandLine& l) { return l.config.engineClockOffsetMs == 1000000; }},
      {{"--cast-type", "9"}, [](const CommandLine& l) { return l.config.castType == 9; }},
      {{"--switch-cast-type", "3"}, [](const CommandLine& l) { return l.config.switchCastType == 3; }},
      {{"--video", "1920x1080@25"},
       [](const CommandLine& l) {
         // The form is width x height @ frame rate, so "1920x1080@25" fills three fields at once.
         return l.config.video.width == 1920 && l.config.video.height == 1080 && l.config.video.frameRate == 25;
       }},
      {{"--frames", "a.h264"}, [](const CommandLine& l) { return l.framesPath == "a.h264"; }},
      {{"--down-span", "0"}, [](const CommandLine& l) { return l.config.downRequestSpanSec == 0; }},
      {{"--status", "503"}, [](const CommandLine& l) { return l.config.sessionFaults.statusCode == 503; }},
      {{"--answer-delay", "1500"}, [](const CommandLine& l) { return l.config.sessionFaults.answerDelayMs == 1500; }},
      {{"--no-answer"}, [](const CommandLine& l) { return l.config.sessionFaults.noAnswer; }},
      {{"--closed-port"}, [](const CommandLine& l) { return l.config.sessionFaults.closedPort; }},
      {{"--missing-key", "qzCastId"},
       [](const CommandLine& l) { return l.config.sessionFaults.missingKey == "qzCastId"; }},
      {{"--refuse", "upload"}, [](const CommandLine& l) { return l.config.engineFaults.refuseType == kUpload; }},
      {{"--withhold-header", "download"},
       [](const CommandLine& l) { return l.config.engineFaults.withholdResponseHeader == kDownload; }},
      {{"--withhold-time-sync"}, [](const CommandLine& l) { return l.config.engineFaults.withholdTimeSyncAnswer; }},
      {{"--bad-magic", "normal"}, [](const CommandLine& l) { return l.config.engineFaults.badMagic == kNormal; }},
      {{"--silent-after", "2.5"}, [](const CommandLine& l) { return l.config.engineFaults.silentAfterMs == 2500; }},
      {{"--oversized-length"}, [](const CommandLine& l) { return l.config.engineFaults.oversizedLength; }},
      {{"--zero-length"}, [](const CommandLine& l) { return l.config.engineFaults.zeroLength; }},
      {{"--close-mid-payload"}, [](const CommandLine& l) { return l.config.engineFaults.closeMidPayload; }},
      {{"--fault-after-frames", "0"},
       [](const CommandLine& l) { return l.config.engineFaults.payloadFaultAfterFrames == 0; }},
      {{"--cast-end-after", "3"}, [](const CommandLine& l) { return l.config.engineFaults.castEndAfterMs == 3000; }},
      {{"--cast-switch-after", "0.2"},
       [](const CommandLine& l) { return l.config.engineFaults.castSwitchAfterMs == 200; }},
      {{"--frames-late", "400"}, [](const CommandLine& l) { return l.config.engineFaults.framesLateByMs == 400; }},
      {{"--no-live-picture"},
       [](const CommandLine& l) { return !l.config.livePicture.enabled && l.config.board.enabled; }},
      {{"--idr-interval", "60"}, [](const CommandLine& l) { return l.config.livePicture.idrIntervalFrames == 60; }},
      {{"--bitrate", "2000000"}, [](const CommandLine& l) { return l.config.video.bitrate == 2000000; }},
      {{"--no-board"}, [](const CommandLine& l) { return !l.config.board.enabled && l.config.livePicture.enabled; }},
      {{"--lfb-ack", "point"}, [](const CommandLine& l) { return l.config.board.lfbAck == LfbAck::kPerPoint; }},
      {{"--lfb-ack", "never"}, [](const CommandLine& l) { return l.config.board.lfbAck == LfbAck::kNever; }},
      {{"--no-drawing"}, [](const CommandLine& l) { return !l.config.board.drawing && l.config.board.enabled; }},
      {{"--inputs", "3"}, [](const CommandLine& l) { return l.config.board.state.connectedInputs == 3; }},
      {{"--deny", "pen"},
       [](const CommandLine& l) { return !l.config.board.state.pen && l.config.board.state.marker; }},
      {{"--deny", "file_upload"}, [](const CommandLine& l) { return !l.config.board.state.fileUpload; }},
      {{"--old-board"}, [](const CommandLine& l) { return !l.config.board.state.reportsFileUpload; }},
      {{"--no-report-on-start"}, [](const CommandLine& l) { return !l.config.board.reportOnCastStart; }},
      {{"--help"}, [](const CommandLine& l) { return l.help; }},
  };
  for (const Case& c : cases) {
    // A new CommandLine for every case keeps the other fields at their defaults, so a condition
    // cannot hold because of an earlier option.
    CommandLine line;
    std::string error;
    // A failed parse ends the test at once, since the condition would otherwise be checked on a
    // result that was not filled in.
    ASSERT_TRUE(parseCommandLine(c.args, line, error)) << c.args[0] << ": " << error;
    EXPECT_TRUE(c.holds(line)) << c.args[0];
    // Ties the usage text to the table: an option listed here must also be documented. The added
    // space keeps a longer name from matching, as "--frames-late" would for "--frames".
    EXPECT_NE(commandLineUsage().find(c.args[0] + " "), std::string::npos) << c.args[0];
  }
}

// With no arguments the program shows a live picture of 1280x720 at 30 frames per second, plays
// the board and ends after 300 seconds. Changing one of these defaults changes what every plain
// start of the program does.
TEST(CommandLineTest, TheProgramPlaysAWholeBoardByDefault) {
  CommandLine line;
  std::string error;
  // An empty list is valid input: no option is mandatory for the parser.
  ASSERT_TRUE(parseCommandLine({}, line, error));
  EXPECT_TRUE(line.config.livePicture.enabled);
  EXPECT_TRUE(line.config.board.enabled);
  EXPECT_EQ(line.config.video.width, 1280);
  EXPECT_EQ(line.config.video.height, 720);
  EXPECT_EQ(line.config.video.frameRate, 30u);
  EXPECT_EQ(line.config.runSeconds, 300);
  // The file API stays off until it is asked for with --file-api.
  EXPECT_FALSE(line.config.fileApi.enabled);
}

// Covers unknown options, missing values, wrong formats and values out of range. Port numbers end
// at 65535, so 65536 is the first one refused. A run time of 86401 is one second more than a day
// and is refused, while 0 is accepted in the table above. "1280x720" fails because the frame rate
// is missing, and "sideways" or "sometimes" because they are not among the known words.
TEST(CommandLineTest, BadInputIsRefusedWithAReason) {
  const std::vector<std::string> cases[] = {
      {"--unknown"},
      {"--server"},
      {"--server", "127.0.0.1"},
      {"--server", "127.0.0.1:70000"},
      {"--run-seconds", "-1"},
      {"--run-seconds", "86401"},
      {"--run-seconds", "x"},
      {"--file-api", "127.0.0.1"},
      {"--file-api", "127.0.0.1:65536"},
      {"--video", "1280x720"},
      {"--refuse", "sideways"},
      {"--silent-after", "-1"},
      {"--status", "20"},
      {"--lfb-ack", "sometimes"},
      {"--deny", "everything"},
      {"--inputs", "99"},
  };
  for (const auto& args : cases) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(parseCommandLine(args, line, error)) << args[0];
    // The reason must not be empty, because it is all a caller gets to explain the refusal.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace boardsim
