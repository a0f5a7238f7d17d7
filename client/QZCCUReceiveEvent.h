// The control unit's queued events: made on the heap by a producer (main thread, engine event
// thread, the CCU thread itself), owned by the CCU queue once pushed, and deleted by the CCU
// thread after it has handled them. Immutable after construction.
#pragma once

#include <string>

#include "client_common/qzccm_client.h"

namespace qz_client {

enum QZCCUEventCategory {
  QZCCU_EVENT_CATEGORY_UI_COMMAND = 0,
  QZCCU_EVENT_CATEGORY_NOTIFICATION = 1,
  QZCCU_EVENT_CATEGORY_VIDEO_FRAME = 2,
  QZCCU_EVENT_CATEGORY_SELF = 4,
};

enum QZCCUUICommand {
  QZCCU_UI_COMMAND_START = 0,
  QZCCU_UI_COMMAND_STOP = 1,
  QZCCU_UI_COMMAND_PAUSE = 2,
  QZCCU_UI_COMMAND_RESUME = 3,
  QZCCU_UI_COMMAND_SEND_EXT_COMMAND = 4,
};

// What an engine notification means to the control unit.
enum QZCCUNotificationKind {
  QZCCU_NOTIFICATION_STARTED = 0,
  QZCCU_NOTIFICATION_ENGINE_CONNECT_ERROR = 1,
  QZCCU_NOTIFICATION_SERVER_CONNECT_ERROR = 2,  // also an answer that was not accepted (detail 3)
  QZCCU_NOTIFICATION_SERVER_RESPONSE_ERROR = 3,
  QZCCU_NOTIFICATION_SYSTEM_ERROR = 4,
  QZCCU_NOTIFICATION_FINISHED = 5,
  QZCCU_NOTIFICATION_VIDEO_FRAME = 6,
  QZCCU_NOTIFICATION_SERVER_CONNECTED = 7,
  QZCCU_NOTIFICATION_OTHER = 8,
};

// Details of kinds 2, 3 and 7.
enum QZCCUNotificationDetail {
  QZCCU_DETAIL_COMPATIBLE = 0,
  QZCCU_DETAIL_CLIENT_INCOMPATIBLE_WARNING = 1,
  QZCCU_DETAIL_SERVER_INCOMPATIBLE_WARNING = 2,
  QZCCU_DETAIL_ANSWER_NOT_ACCEPTED = 3,
  QZCCU_DETAIL_INCORRECT_PASSCODE = 4,
  QZCCU_DETAIL_INVALID_SESSION = 5,
  QZCCU_DETAIL_MAX_PARTICIPANTS = 6,
  QZCCU_DETAIL_SERVER_TOO_OLD = 7,
  QZCCU_DETAIL_CLIENT_TOO_OLD = 8,
  QZCCU_DETAIL_SERVER_ERROR = 9,
  QZCCU_DETAIL_NONE = 10,
};

enum QZCCUSelfEventType { QZCCU_SELF_EVENT_CONNECTION_FAILURE = 0 };

class QZCCUReceiveEvent {
 public:
  explicit QZCCUReceiveEvent(int category) : category(category) {}
  virtual ~QZCCUReceiveEvent() = default;
  QZCCUReceiveEvent(const QZCCUReceiveEvent&) = delete;
  QZCCUReceiveEvent& operator=(const QZCCUReceiveEvent&) = delete;

  const int category;
};

class QZCCUUICommandEvent : public QZCCUReceiveEvent {
 public:
  explicit QZCCUUICommandEvent(int command) : QZCCUReceiveEvent(QZCCU_EVENT_CATEGORY_UI_COMMAND), command(command) {}

  const int command;
};

// A board command to send; holds the whole text, whatever its length.
class QZCCUUICommandEventExCommand : public QZCCUUICommandEvent {
 public:
  explicit QZCCUUICommandEventExCommand(std::string text)
      : QZCCUUICommandEvent(QZCCU_UI_COMMAND_SEND_EXT_COMMAND), text(std::move(text)) {}

  const std::string text;
};

class QZCCUNotificationEvent : public QZCCUReceiveEvent {
 public:
  QZCCUNotificationEvent(int kind, int detail)
      : QZCCUReceiveEvent(QZCCU_EVENT_CATEGORY_NOTIFICATION), kind(kind), detail(detail) {}

  const int kind;
  const int detail;
};

// The cast started; carries the started session's cast id (at most 32 characters).
class QZCCUNotificationStartedEvent : public QZCCUNotificationEvent {
 public:
  static constexpr size_t kCastIdLimit = 32;

  QZCCUNotificationStartedEvent(int detail, std::string castId)
      : QZCCUNotificationEvent(QZCCU_NOTIFICATION_STARTED, detail), castId(std::move(castId)) {}

  const std::string castId;
};

// A frame was received; carries a copy of the engine's frame information.
class QZCCUNotificationVideoFrameEvent : public QZCCUNotificationEvent {
 public:
  QZCCUNotificationVideoFrameEvent(int detail, const CM_VideoFrameNotifyInfo& info)
      : QZCCUNotificationEvent(QZCCU_NOTIFICATION_VIDEO_FRAME, detail), info(info) {}

  const CM_VideoFrameNotifyInfo info;
};

class QZCCUSelfEvent : public QZCCUReceiveEvent {
 public:
  explicit QZCCUSelfEvent(int type) : QZCCUReceiveEvent(QZCCU_EVENT_CATEGORY_SELF), type(type) {}

  const int type;
};

}  // namespace qz_client
