// Video uploader: the engine's side of sending a participant's own video back to the engine,
// driven by events 12 to 14. This client has no capture source, so initialising always warns and
// no upload ever starts; stopping frees a device's upload slot and tells the engine.
// Event thread only.
#pragma once

#include <cstdint>

#include "client_common/cm_eventctrl.h"

// Event 12: notifies SYSTEM_WARN with -2001; answers -2001.
int cm_video_uploader_initialize(void);
// Event 13, with the engine's upload start answer (CM_QZTPVideoUploadStartResponseRecord): 0 is
// never answered here, as no slot is ever in use; -3 no slot for the device; -2 a bad record;
// -1 a slot in use but no capture source to upload from.
int cm_video_uploader_start(const uint8_t* request, uint32_t length);
// Event 14, a cast switch and disconnect: the device (0: the first slot in use) gets its upload
// stop sent, its slot freed and STOP_VIDEO_UPLOAD notified: 0; -3 no such device.
int cm_video_uploader_stop(uint32_t captureDeviceId);
// Fills the event-control rows this module owns.
void cm_video_uploader_fillHandlers(CM_EventHandlers* handlers);
