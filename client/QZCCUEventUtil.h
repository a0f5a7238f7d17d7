// The UI notification types the control unit raises, and their names for log lines.
// The name table is built once and read-only after that: any thread.
#pragma once

namespace qz_client {

enum QZCCUUIEventType {
  QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS = 0,
  QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_CLIENT_INCOMPATIBLE = 1,
  QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_SERVER_INCOMPATIBLE = 2,
  QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE = 3,
  QZCCU_UI_EVENT_TYPE_AUTH_FAILURE = 4,
  QZCCU_UI_EVENT_TYPE_INVALID_SESSION = 5,
  QZCCU_UI_EVENT_TYPE_MAX_PARTICIPANT = 6,
  QZCCU_UI_EVENT_TYPE_SERVER_INCOMPATIBLE = 7,
  QZCCU_UI_EVENT_TYPE_CLIENT_INCOMPATIBLE = 8,
  QZCCU_UI_EVENT_TYPE_CAST_FINISHED = 9,
  QZCCU_UI_EVENT_TYPE_KRT_STATUS_UPDATED = 10,
  QZCCU_UI_EVENT_TYPE_LFB_TRACE = 11,
  QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED = 12,
  QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR = 13,
  QZCCU_UI_EVENT_TYPE_NONE = 14,
};

class QZCCUEventUtil {
 public:
  // The type's name; "QZCCU_UI_EVENT_TYPE_NONE" after an ERROR line for a type outside the table.
  static const char* convertUINotifyEventType2String(int type);
};

}  // namespace qz_client
