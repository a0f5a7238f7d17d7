// QZCCUListener: what a receiver of the control unit's frames, board commands and UI
// notifications registers. Slots are called on engine threads and the CCU thread, never on
// the main thread; the records they receive are valid only during the call.
#pragma once

#include <functional>

#include "client/QZCCUEventUtil.h"
#include "client/QZCCUReceiveEvent.h"
#include "client_common/qzccm_client.h"

namespace qz_client {

// One due video frame; the encoded bytes belong to the engine and live only during the call.
class QZCCUVideoFrameEvent : public QZCCUReceiveEvent {
 public:
  explicit QZCCUVideoFrameEvent(const CM_VideoPushData* frame)
      : QZCCUReceiveEvent(QZCCU_EVENT_CATEGORY_VIDEO_FRAME), frame(frame) {}

  const CM_VideoPushData* const frame;
};

enum QZCCUExtCommandKind { QZCCU_EXT_COMMAND_RECEIVED = 0, QZCCU_EXT_COMMAND_ERROR = 1 };

// One board command from the engine: data->size bytes at data->data, not NUL-terminated.
struct QZCCUExtCommandEvent {
  int kind;
  const char* kindName;  // "QZ_EXT_CMD_NOTIRY_RECV", "QZ_EXT_CMD_NOTIFY_ERR", or null
  const CM_ExtCmdData* data;
  int value;
};

// One UI notification: a QZCCUUIEventType and its value (the acknowledged stroke id for
// QZCCU_UI_EVENT_TYPE_LFB_TRACE, else 0).
struct QZCCUUINotifyEvent {
  int type;
  int value;
};

// Empty slots are skipped. Register after filling the slots; remove before destroying: once
// removeListener returns, no slot of this listener runs anywhere.
struct QZCCUListener {
  std::function<void(const QZCCUVideoFrameEvent*)> onVideoFrameReceived;  // engine player thread
  std::function<void(const QZCCUExtCommandEvent*)> onExtCommandReceived;  // engine event thread
  std::function<void(const QZCCUUINotifyEvent*)> onNotifyUIEvent;         // CCU or event thread
};

}  // namespace qz_client
