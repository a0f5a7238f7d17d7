/*
 * Turns a UI event number into the name of its constant through a map. The map is built on first
 * use, which the language makes safe when threads race for it, and is not changed afterwards. An
 * unknown number is no failure for the caller: it still gets a printable name, and the log gets
 * the number.
 */
#include "client/QZCCUEventUtil.h"

#include <map>

#include "client/QZLogger.h"

namespace qz_client {

namespace {

// The map is never deleted, so names can still be looked up during static destruction. A type
// added to the enum needs a row here, or its lookup takes the error path.
const std::map<int, const char*>& typeNames() {
  static const std::map<int, const char*>* names = new std::map<int, const char*>{
      {QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS, "QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS"},
      {QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_CLIENT_INCOMPATIBLE,
       "QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_CLIENT_INCOMPATIBLE"},
      {QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_SERVER_INCOMPATIBLE,
       "QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_SERVER_INCOMPATIBLE"},
      {QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, "QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE"},
      {QZCCU_UI_EVENT_TYPE_AUTH_FAILURE, "QZCCU_UI_EVENT_TYPE_AUTH_FAILURE"},
      {QZCCU_UI_EVENT_TYPE_INVALID_SESSION, "QZCCU_UI_EVENT_TYPE_INVALID_SESSION"},
      {QZCCU_UI_EVENT_TYPE_MAX_PARTICIPANT, "QZCCU_UI_EVENT_TYPE_MAX_PARTICIPANT"},
      {QZCCU_UI_EVENT_TYPE_SERVER_INCOMPATIBLE, "QZCCU_UI_EVENT_TYPE_SERVER_INCOMPATIBLE"},
      {QZCCU_UI_EVENT_TYPE_CLIENT_INCOMPATIBLE, "QZCCU_UI_EVENT_TYPE_CLIENT_INCOMPATIBLE"},
      {QZCCU_UI_EVENT_TYPE_CAST_FINISHED, "QZCCU_UI_EVENT_TYPE_CAST_FINISHED"},
      {QZCCU_UI_EVENT_TYPE_KRT_STATUS_UPDATED, "QZCCU_UI_EVENT_TYPE_KRT_STATUS_UPDATED"},
      {QZCCU_UI_EVENT_TYPE_LFB_TRACE, "QZCCU_UI_EVENT_TYPE_LFB_TRACE"},
      {QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED, "QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED"},
      {QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR, "QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR"},
      {QZCCU_UI_EVENT_TYPE_NONE, "QZCCU_UI_EVENT_TYPE_NONE"},
  };
  return *names;
}

}  // namespace

// The result is a string literal, so callers may keep it and must not free it. Type 15 gives the
// same text as type 14, and only the ERROR line tells them apart.
const char* QZCCUEventUtil::convertUINotifyEventType2String(int type) {
  const auto& names = typeNames();
  const auto found = names.find(type);
  if (found != names.end()) return found->second;
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUEventUtil::convertUINotifyEventType2String", __LINE__,
                                 "[QZControl] ERROR %s :: type = %d",
                                 "qz_client::QZCCUEventUtil::convertUINotifyEventType2String", type);
  return "QZCCU_UI_EVENT_TYPE_NONE";
}

}  // namespace qz_client
