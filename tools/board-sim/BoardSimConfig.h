// Everything a board simulator run is configured with: addresses, the session answer, the engine's
// answers, the video source and the scripted faults. Plain data, filled before BoardSim::start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/board-sim/FileApiConfig.h"
#include "tools/board-sim/FrameSource.h"

namespace boardsim {

// A QZTP connection type as the request header names it; kNone selects no connection.
enum ConnectionKind : int { kNone = -1, kNormal = 0, kDownload = 1, kUpload = 2 };

struct SessionFaults {
  int statusCode = 200;     // HTTP status of the answer
  int answerDelayMs = 0;    // wait before answering
  bool noAnswer = false;    // read the request, never answer (the connection stays open)
  bool closedPort = false;  // reserve the server port and close it: connects are refused (an outage
                            //   of kClosedPort from the start, liftable)
  std::string missingKey;   // a key left out of the default answer, e.g. "qzEngineServerIp"
};

struct EngineFaults {
  ConnectionKind refuseType = kNone;              // close such connections after their request header
  ConnectionKind withholdResponseHeader = kNone;  // never send the response header on such connections
  bool withholdTimeSyncAnswer = false;            // answer time-sync requests with the header only
  ConnectionKind badMagic = kNone;                // response header magic "QZTX" on such connections
  int silentAfterMs = -1;           // after the first download is up this long, send nothing on any socket
  bool oversizedLength = false;     // download: a payload head declaring 0xFFFFFFF0 bytes
  bool zeroLength = false;          // download: a payload head declaring length 0
  bool closeMidPayload = false;     // download: half a video frame, then close
  int payloadFaultAfterFrames = 1;  // frames sent on the first download before the payload fault
  int castEndAfterMs = -1;          // cast end this long after the first download is up
  int castSwitchAfterMs = -1;       // cast switch this long after the first download is up
  int framesLateByMs = 0;           // frames' encode times stamped this much further in the past
  int clockStepAfterMs = -1;        // this long after an engine's first download is up, its clock
  int clockStepMs = 0;              //   jumps by this much (and stays stepped)
  int fullAcceptQueueAfterMs = -1;  // this long after an engine's first download is up, it stops
                                    //   accepting and fills its accept queue: new connects hang
};

// Outages a test turns on while the simulator runs (BoardSim::setEngineOutage/setSessionOutage);
// each lasts until it is set back to kNone.
enum class EngineOutage {
  kNone,       // serve every connection
  kDropAll,    // close every connection now; new ones are served as before
  kRefuseAll,  // close every connection now, and each new one after its request header
};
enum class SessionOutage {
  kNone,        // answer as configured
  kClosedPort,  // the port closed: connects are refused
  kAnswer500,   // every answer 500
};

struct VideoEntry {
  uint32_t bitrate = 4000000;
  uint32_t frameRate = 30;
  uint16_t width = 1280;
  uint16_t height = 720;
};

// When the board acknowledges a stroke point that carries an lfb_id with info/lfb.
enum class LfbAck { kAtUp, kPerPoint, kNever };

// What the board reports in info/operation_condition and info/display_input.
struct BoardState {
  bool pageAddition = true;
  bool pageSwitching = true;
  bool marker = true;
  bool pen = true;
  bool externalInputSwitching = true;
  bool fileUpload = true;
  bool reportsFileUpload = true;  // false: an older board that sends no file_upload
  int connectedInputs = 2;
};

// The board's behaviour: drawing, pages, input switching and its info commands.
struct BoardBehaviourConfig {
  bool enabled = false;
  LfbAck lfbAck = LfbAck::kAtUp;
  bool drawing = true;  // false: strokes are acknowledged as usual but leave no ink on the canvas
  BoardState state;
  bool reportOnCastStart = true;  // operation_condition and display_input when a cast starts
  std::string version = "1.2";    // the commands' "version"
};

// Where the picture shows the page number: its top-left corner, or the middle of its top edge
// (where a client's menu bar lays no buttons over it).
enum class PageNumberPlace { kTopLeft, kTopCentre };

// The live picture: the board canvas encoded as H.264 at the video entry's size and rate.
struct LivePictureConfig {
  bool enabled = false;
  int idrIntervalFrames = 0;  // above 0: also an IDR every that many frames
  PageNumberPlace pageNumber = PageNumberPlace::kTopLeft;
};

struct BoardSimConfig {
  std::string serverAddress = "127.0.0.1";  // session server; only 127.0.0.0/8
  uint16_t serverPort = 0;                  // 0: a free port, reported by BoardSim::serverPort
  std::string engineAddress = "127.0.0.2";  // streaming engine; only 127.0.0.0/8
  uint16_t enginePort = 0;                  // 0: a free port, reported by BoardSim::enginePort
  // The engine a cast switch moves to: same port, other address; empty: no second engine.
  std::string switchEngineAddress = "127.0.0.3";
  std::string passcode;
  int runSeconds = 300;  // the simulator stops by itself after this long

  // Session answer.
  std::string sessionId = "5e55104d0000000000000000c0ffee01";  // 32 characters: the ConnectID
  std::string castId = "ca57000000000000000000000000c001";     // 32 characters
  std::string switchCastId = "ca57000000000000000000000000c002";
  std::string qztpVersion = "qztp/1.1";
  std::string serverExtCmdVersion = "1.2";
  int sessionCastType = 1;
  int networkQualityReportSpanSec = 30;
  int downRequestSpanSec = 20;
  int downSessionContinueSec = 30;
  int upRequestSpanSec = 20;
  int upSessionContinueSec = 30;
  int timeSyncCount = 3;
  int timeSyncSpanSec = 30;
  std::string answerBody;  // non-empty: sent instead of the default answer body

  // Engine.
  int64_t engineClockOffsetMs = 0;  // engine clock = monotonic milliseconds + this
  int castType = 1;                 // initial parameters; 9: waiting (then no video frames are sent)
  int switchCastType = 1;           // the cast a cast switch moves to
  uint16_t streamFlags = 1;         // bit 0 video, bit 4 audio
  uint64_t playDelayMs = 100;
  VideoEntry video;
  int frameStampAgeMs = 5;    // encode times lie this far in the past
  FrameSourceFn frameSource;  // none: no video frames are sent (the live picture sets one)
  LivePictureConfig livePicture;
  BoardBehaviourConfig board;

  // Called for every extension command the client sends (on the upload connection's thread).
  std::function<void(const std::string& text)> onExtensionCommand;

  // The board's file API on its own port.
  FileApiConfig fileApi;

  SessionFaults sessionFaults;
  EngineFaults engineFaults;
};

}  // namespace boardsim
