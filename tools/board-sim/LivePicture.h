// The live board picture as a frame source: renders the board canvas for each frame and encodes
// it with the tools' H.264 encoder (constrained baseline), keying an IDR whenever the engine asks
// for one (each download connection's first frame) and at the configured interval.
// Called under the simulator's frame-source lock, so one call at a time.
#pragma once

#include <string>

#include "tools/board-sim/BoardCanvas.h"
#include "tools/board-sim/BoardSimConfig.h"
#include "tools/h264-encoder/H264Encoder.h"

namespace boardsim {

class LivePicture {
 public:
  LivePicture(BoardCanvas& canvas, const VideoEntry& video, int idrIntervalFrames);
  // False with `error` when the encoder refuses the video entry.
  bool initialize(std::string& error);
  bool next(const FrameRequest& request, AccessUnit& out);
  // A FrameSourceFn over this picture (which must outlive the simulator run).
  FrameSourceFn asSource();

 private:
  BoardCanvas& canvas_;
  const VideoEntry video_;
  const int idrIntervalFrames_;
  qztool::H264Encoder encoder_;
  qztool::I420Picture picture_;
  long long frame_ = 0;
};

}  // namespace boardsim
