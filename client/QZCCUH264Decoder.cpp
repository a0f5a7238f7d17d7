#include "client/QZCCUH264Decoder.h"

#include <wels/codec_api.h>

#include <cstring>

#include "client/QZLogger.h"

namespace qz_client {

namespace {

// Every layer decoded, the library's default bitstream type (which also decodes plain AVC),
// planar 4:2:0 output, error concealment off. This OpenH264 generation has no output-format
// option, so none is set.
SDecodingParam decodingParameters() {
  SDecodingParam param;
  std::memset(&param, 0, sizeof param);
  param.uiTargetDqLayer = 255;
  param.eEcActiveIdc = ERROR_CON_DISABLE;
  param.sVideoProperty.size = sizeof param.sVideoProperty;
  param.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_DEFAULT;
  return param;
}

// One DecodeFrame2 call; true when it put out a picture.
bool decodeCall(ISVCDecoder* decoder, const uint8_t* data, int length, uint8_t* planes[3], SBufferInfo& info) {
  planes[0] = planes[1] = planes[2] = nullptr;
  std::memset(&info, 0, sizeof info);
  decoder->DecodeFrame2(data, length, planes, &info);
  return info.iBufferStatus == 1;
}

}  // namespace

QZCCUH264Decoder::~QZCCUH264Decoder() { destroy(); }

bool QZCCUH264Decoder::initialize() {
  destroy();
  ISVCDecoder* decoder = nullptr;
  if (WelsCreateDecoder(&decoder) != 0 || decoder == nullptr) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUH264Decoder::initialize", __LINE__,
                                   "WelsCreateDecoder() failed");
    return false;
  }
  const SDecodingParam param = decodingParameters();
  if (decoder->Initialize(&param) != 0) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUH264Decoder::initialize", __LINE__,
                                   "Initialize() failed");
    WelsDestroyDecoder(decoder);
    return false;
  }
  decoder_ = decoder;
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUH264Decoder::initialize", __LINE__,
                                 "decoder initialized");
  return true;
}

int QZCCUH264Decoder::decode(const uint8_t* data, int length, QZCCUDecodedPicture& picture) {
  if (decoder_ == nullptr || data == nullptr || length <= 0) return -1;
  uint8_t* planes[3];
  SBufferInfo info;
  // A picture the first call holds back comes out of a second call without input (the
  // library's flush), so no access unit waits for the next one to be shown.
  if (!decodeCall(decoder_, data, length, planes, info) && !decodeCall(decoder_, nullptr, 0, planes, info)) {
    return -1;
  }
  const SSysMEMBuffer& buffer = info.UsrData.sSystemBuffer;
  picture.y = planes[0];
  picture.u = planes[1];
  picture.v = planes[2];
  picture.yStride = buffer.iStride[0];
  picture.uvStride = buffer.iStride[1];
  picture.width = buffer.iWidth;
  picture.height = buffer.iHeight;
  return 0;
}

void QZCCUH264Decoder::destroy() {
  if (decoder_ == nullptr) return;
  decoder_->Uninitialize();
  WelsDestroyDecoder(decoder_);
  decoder_ = nullptr;
}

}  // namespace qz_client
