/*
 * Turns the board canvas into H.264 access units. initialize() has to succeed before frames are
 * asked for, since it sets up the encoder that next() feeds. Each next() call renders the canvas
 * at a running frame number into one reused picture buffer and encodes it.
 */
#include "tools/board-sim/LivePicture.h"

namespace boardsim {

LivePicture::LivePicture(BoardCanvas& canvas, const VideoEntry& video, int idrIntervalFrames)
    : canvas_(canvas), video_(video), idrIntervalFrames_(idrIntervalFrames) {}

bool LivePicture::initialize(std::string& error) {
  qztool::H264EncoderSettings settings;
  settings.width = video_.width;
  settings.height = video_.height;
  settings.frameRate = static_cast<float>(video_.frameRate);
  settings.bitrate = static_cast<int>(video_.bitrate);
  if (encoder_.initialize(settings)) return true;
  error = "the H.264 encoder refuses " + std::to_string(video_.width) + "x" + std::to_string(video_.height) + "@" +
          std::to_string(video_.frameRate) + " at " + std::to_string(video_.bitrate) + " bit/s";
  return false;
}

bool LivePicture::next(const FrameRequest& request, AccessUnit& out) {
  // The count starts at 0, so an interval of 30 keys frames 0, 30 and 60; zero or less leaves IDRs
  // to the engine's requests.
  const bool intervalDue = idrIntervalFrames_ > 0 && frame_ % idrIntervalFrames_ == 0;
  if (request.idrRequired || intervalDue) encoder_.requestIdr();
  // The number advances even when the encoder then skips or fails, so a dropped picture is not
  // rendered again.
  canvas_.render(frame_++, picture_);
  qztool::H264AccessUnit unit;
  if (!encoder_.encode(picture_, unit) || unit.type == qztool::H264FrameType::kSkipped) return false;
  out.bytes = std::move(unit.bytes);
  out.idr = unit.type == qztool::H264FrameType::kIdr;
  return true;
}

FrameSourceFn LivePicture::asSource() {
  return [this](const FrameRequest& request, AccessUnit& out) { return next(request, out); };
}

}  // namespace boardsim
