/*
 * Drives an OpenH264 encoder through its C++ interface. initialize creates and configures the
 * library object, encode lends it the picture's planes and gathers the NAL units it returns, and
 * destroy releases it. encoder_ is non-null only after a successful initialize, and the other
 * methods test it to know whether there is anything to work with. pictureCount_ supplies the time
 * stamps and starts again with each initialize.
 */
#include "tools/h264-encoder/H264Encoder.h"

#include <wels/codec_api.h>

#include <cstdio>
#include <cstring>

namespace qztool {

namespace {

// The size must be even because 4:2:0 chroma planes have half the width and height. A NaN frame
// rate fails the comparisons and is refused too.
bool settingsInRange(const H264EncoderSettings& s) {
  return s.width > 0 && s.height > 0 && s.width % 2 == 0 && s.height % 2 == 0 && s.frameRate >= 1.0f &&
         s.frameRate <= 60.0f && s.bitrate > 0;
}

// Baseline profile, CAVLC, one spatial and one temporal layer, one slice, constant
// parameter-set ids, no frame skipping, IDRs only on request after the first.
SEncParamExt baselineParameters(ISVCEncoder* encoder, const H264EncoderSettings& s) {
  SEncParamExt p;
  std::memset(&p, 0, sizeof p);
  // Fills in the library's defaults, so it has to come before the assignments below, which
  // override some of them.
  encoder->GetDefaultParams(&p);
  p.iUsageType = CAMERA_VIDEO_REAL_TIME;
  p.iPicWidth = s.width;
  p.iPicHeight = s.height;
  p.iTargetBitrate = s.bitrate;
  p.iMaxBitrate = UNSPECIFIED_BIT_RATE;
  p.iRCMode = RC_BITRATE_MODE;
  p.fMaxFrameRate = s.frameRate;
  p.iTemporalLayerNum = 1;
  p.iSpatialLayerNum = 1;
  // Zero means no periodic intra pictures; later IDRs then come from requestIdr.
  p.uiIntraPeriod = 0;
  p.iNumRefFrame = 1;
  p.eSpsPpsIdStrategy = CONSTANT_ID;
  p.bPrefixNalAddingCtrl = false;
  p.bEnableSSEI = false;
  p.iEntropyCodingModeFlag = 0;
  p.bEnableFrameSkip = false;
  p.iMultipleThreadIdc = 1;
  p.bEnableLongTermReference = false;
  p.bEnableSceneChangeDetect = false;
  p.bEnableBackgroundDetection = false;
  p.bEnableAdaptiveQuant = false;
  p.bEnableDenoise = false;
  // H.264 codes whole 16x16 macroblocks, so a height of 1080 is coded as 1088 rows; the cropping
  // values in the SPS tell a decoder to show just 1080.
  p.bEnableFrameCroppingFlag = true;
  // With a single spatial layer, the layer repeats the size, rate and bitrate of the whole stream.
  SSpatialLayerConfig& layer = p.sSpatialLayers[0];
  layer.iVideoWidth = s.width;
  layer.iVideoHeight = s.height;
  layer.fFrameRate = s.frameRate;
  layer.iSpatialBitrate = s.bitrate;
  layer.iMaxSpatialBitrate = UNSPECIFIED_BIT_RATE;
  layer.uiProfileIdc = PRO_BASELINE;
  layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
  layer.sSliceArgument.uiSliceNum = 1;
  return p;
}

bool toFrameType(EVideoFrameType type, H264FrameType& out) {
  switch (type) {
    case videoFrameTypeIDR:
      out = H264FrameType::kIdr;
      return true;
    case videoFrameTypeI:
      out = H264FrameType::kI;
      return true;
    case videoFrameTypeP:
      out = H264FrameType::kP;
      return true;
    case videoFrameTypeSkip:
      out = H264FrameType::kSkipped;
      return true;
    default:
      return false;
  }
}

void appendLayers(const SFrameBSInfo& info, std::vector<uint8_t>& bytes) {
  for (int l = 0; l < info.iLayerNum; ++l) {
    const SLayerBSInfo& layer = info.sLayerInfo[l];
    size_t size = 0;
    // The layer's NAL units lie back to back in pBsBuf and only their single lengths are given, so
    // the sum is the number of bytes to copy.
    for (int n = 0; n < layer.iNalCount; ++n) size += static_cast<size_t>(layer.pNalLengthInByte[n]);
    bytes.insert(bytes.end(), layer.pBsBuf, layer.pBsBuf + size);
  }
}

}  // namespace

H264Encoder::~H264Encoder() { destroy(); }

bool H264Encoder::initialize(const H264EncoderSettings& settings) {
  // An earlier encoder goes first, even when the new settings are then refused; after a failed
  // call encode returns false until an initialize succeeds.
  destroy();
  if (!settingsInRange(settings)) {
    std::fprintf(stderr, "h264-encoder: settings out of range (%dx%d, %.2f/s, %d bit/s)\n", settings.width,
                 settings.height, settings.frameRate, settings.bitrate);
    return false;
  }
  if (WelsCreateSVCEncoder(&encoder_) != 0 || encoder_ == nullptr) {
    std::fprintf(stderr, "h264-encoder: the encoder cannot be created\n");
    encoder_ = nullptr;
    return false;
  }
  int traceLevel = WELS_LOG_QUIET;
  encoder_->SetOption(ENCODER_OPTION_TRACE_LEVEL, &traceLevel);
  const SEncParamExt parameters = baselineParameters(encoder_, settings);
  int format = videoFormatI420;
  if (encoder_->InitializeExt(&parameters) != cmResultSuccess ||
      encoder_->SetOption(ENCODER_OPTION_DATAFORMAT, &format) != cmResultSuccess) {
    std::fprintf(stderr, "h264-encoder: the encoder refuses %dx%d at %d bit/s\n", settings.width, settings.height,
                 settings.bitrate);
    WelsDestroySVCEncoder(encoder_);
    encoder_ = nullptr;
    return false;
  }
  settings_ = settings;
  pictureCount_ = 0;
  return true;
}

bool H264Encoder::encode(const I420Picture& picture, H264AccessUnit& out) {
  // The library gets bare pointers and strides, no plane sizes, so a picture whose planes are too
  // short for its width and height must be stopped here.
  if (encoder_ == nullptr || !picture.isValid() || picture.width != settings_.width ||
      picture.height != settings_.height) {
    std::fprintf(stderr, "h264-encoder: no encoder, or a picture that does not fit it\n");
    return false;
  }
  SSourcePicture source;
  std::memset(&source, 0, sizeof source);
  source.iColorFormat = videoFormatI420;
  source.iPicWidth = picture.width;
  source.iPicHeight = picture.height;
  source.iStride[0] = picture.width;
  source.iStride[1] = source.iStride[2] = picture.width / 2;
  // The library's structure takes non-const pointers, hence the casts. The planes are lent, not
  // copied, by this code, so the picture must outlive the EncodeFrame call.
  source.pData[0] = const_cast<uint8_t*>(picture.y.data());
  source.pData[1] = const_cast<uint8_t*>(picture.u.data());
  source.pData[2] = const_cast<uint8_t*>(picture.v.data());
  // Milliseconds, worked out from the count rather than by adding rounded steps, so rounding does
  // not pile up: at 30 pictures per second the stamps run 0, 33, 66, 100.
  source.uiTimeStamp = static_cast<long long>(pictureCount_ * 1000.0 / settings_.frameRate);
  SFrameBSInfo info;
  std::memset(&info, 0, sizeof info);
  H264FrameType type = H264FrameType::kSkipped;
  if (encoder_->EncodeFrame(&source, &info) != cmResultSuccess || !toFrameType(info.eFrameType, type)) {
    std::fprintf(stderr, "h264-encoder: picture %lld cannot be encoded\n", pictureCount_);
    return false;
  }
  // Skipped pictures count as well, since they take up time in the stream; a failed one does not,
  // and the next attempt gets the same time stamp.
  ++pictureCount_;
  out.type = type;
  out.bytes.clear();
  if (type != H264FrameType::kSkipped) appendLayers(info, out.bytes);
  return true;
}

// Without an encoder the request is dropped, not remembered for a later initialize.
void H264Encoder::requestIdr() {
  if (encoder_ != nullptr) encoder_->ForceIntraFrame(true);
}

void H264Encoder::destroy() {
  // Lets the destructor and initialize call this at any time, including after a failed initialize
  // or an earlier destroy.
  if (encoder_ == nullptr) return;
  encoder_->Uninitialize();
  WelsDestroySVCEncoder(encoder_);
  encoder_ = nullptr;
}

}  // namespace qztool
