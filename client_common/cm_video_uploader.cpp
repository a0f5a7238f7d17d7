/*
 * Answers the engine's video upload events for a client that has nothing to capture. Initialising
 * only raises a warning, and starting checks the request and then refuses it. Stopping does the
 * real work: it settles which device is meant, sends the stop message, frees the slot and raises
 * the notification. The slots are kept in cm_env, and event control reaches these functions
 * through the rows filled in at the end.
 */
#include "client_common/cm_video_uploader.h"

#include <cstring>

#include "client_common/cm_env.h"
#include "client_common/cm_netmgr.h"
#include "client_common/cm_qztpconv.h"
#include "client_common/cm_result.h"
#include "client_common/cm_util.h"

namespace {

// The device of an id, or the first one in use for 0: true when it has a slot.
bool findDevice(uint32_t captureDeviceId, uint8_t* found) {
  // Zero takes whichever slot is active. Other ids are cut to their low byte, so 0x102 looks up
  // device 2.
  if (captureDeviceId == 0) return cm_env_getActiveVideoUploadInfo(found) == CM_RESULT_OK;
  *found = static_cast<uint8_t>(captureDeviceId & 0xFF);
  return cm_env_getVideoUploadInfo(*found, nullptr, nullptr) == CM_RESULT_OK;
}

}  // namespace

int cm_video_uploader_initialize(void) {
  CM_DEBUG_LOG(CM_LOG_WARNING, "No capture device for the video upload.");
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_SYSTEM_WARN, CM_RESULT_UPLOAD_WARNING_INIT, nullptr, 0);
  return CM_RESULT_UPLOAD_WARNING_INIT;
}

int cm_video_uploader_start(const uint8_t* request, uint32_t length) {
  CM_QZTPVideoUploadStartResponseRecord response{};
  // The length must match the record exactly, because the bytes are copied over it as a whole.
  if (request == nullptr || length != sizeof(response)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Video upload start request of %u bytes.", length);
    return CM_RESULT_INVALID_ARGUMENT;
  }
  std::memcpy(&response, request, sizeof(response));
  const auto captureDeviceId = static_cast<uint8_t>(response.captureDeviceId & 0xFF);
  if (cm_env_getVideoUploadInfo(captureDeviceId, nullptr, nullptr) != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_INFO, "cm_video_uploader_start() No upload slot for capture device(%d).", captureDeviceId);
    return CM_RESULT_NOTHING;
  }
  CM_DEBUG_LOG(CM_LOG_ERROR, "cm_video_uploader_start() No capture source for capture device(%d).", captureDeviceId);
  return CM_RESULT_FAILURE;
}

int cm_video_uploader_stop(uint32_t captureDeviceId) {
  uint8_t device = 0;
  if (!findDevice(captureDeviceId, &device)) {
    CM_DEBUG_LOG(CM_LOG_INFO, "cm_video_uploader_stop() No capture Device.");
    return CM_RESULT_NOTHING;
  }
  CM_QZTPVideoUploadStopSource stop{device};
  // By now device is the resolved id, so a request for 0 still names the real device in the
  // message and in the notification.
  sendVideoUploadStop(&stop);
  cm_env_removeActiveVideoUploadInfo(device);
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STOP_VIDEO_UPLOAD, device, nullptr, 0);
  return CM_RESULT_OK;
}

void cm_video_uploader_fillHandlers(CM_EventHandlers* handlers) {
  handlers->initializeVideoUploader = cm_video_uploader_initialize;
  handlers->startVideoUpload = cm_video_uploader_start;
  handlers->stopVideoUpload = cm_video_uploader_stop;
}
