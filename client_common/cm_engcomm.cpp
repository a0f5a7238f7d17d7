#include "client_common/cm_engcomm.h"

#include <cstring>
#include <new>

#include "client_common/cm_commthread.h"
#include "client_common/cm_commutil.h"
#include "client_common/cm_config.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_mstream.h"
#include "client_common/cm_netmgr.h"
#include "client_common/cm_result.h"
#include "client_common/cm_timesync.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

const char kEnginePortKey[] = "QZ_ENGINE_PORT";
constexpr int32_t kDefaultEnginePort = 443;
constexpr int kConnectionStopMillis = 10000;
constexpr uint8_t kWaitingCastType = 9;
constexpr uint16_t kVideoStreamFlag = 0x0001;
constexpr uint16_t kAudioStreamFlag = 0x0010;
constexpr uint16_t kUploadRefused = 1;

CM_EngCommunicatorThread** slotOf(CM_EngineCommunicatorInfo* info, uint8_t type) {
  switch (type) {
    case CM_QZTP_CONNECTION_DOWNLOAD:
      return &info->downloadConnection;
    case CM_QZTP_CONNECTION_UPLOAD:
      return &info->uploadConnection;
    default:
      return &info->normalConnection;
  }
}

void stopAndDelete(CM_EngCommunicatorThread* connection) {
  if (connection == nullptr) return;
  cm_commthread_stop(connection, kConnectionStopMillis);
  cm_commthread_delete(connection);
}

// The connection of that type, taken out of the record: the caller owns it.
CM_EngCommunicatorThread* takeConnection(CM_EngineCommunicatorInfo* info, uint8_t type) {
  CM_SectionGuard guard(info->lock);
  CM_EngCommunicatorThread** slot = slotOf(info, type);
  CM_EngCommunicatorThread* taken = *slot;
  *slot = nullptr;
  return taken;
}

// Hands an owned connection to the record: false (the caller still owns it) once the record is
// being deleted. A connection found in the slot is given back to the caller in *replaced.
bool storeConnection(CM_EngineCommunicatorInfo* info, CM_EngCommunicatorThread* connection,
                     CM_EngCommunicatorThread** replaced) {
  CM_SectionGuard guard(info->lock);
  if (info->deleting != 0) return false;
  CM_EngCommunicatorThread** slot = slotOf(info, connection->type);
  *replaced = *slot;
  *slot = connection;
  return true;
}

void adoptOrDrop(CM_EngineCommunicatorInfo* info, CM_EngCommunicatorThread* connection) {
  CM_EngCommunicatorThread* replaced = nullptr;
  if (!storeConnection(info, connection, &replaced)) {
    CM_DEBUG_LOG(CM_LOG_INFO, "The engine communicator is being deleted. Drop connection(type:%d).", connection->type);
    stopAndDelete(connection);
    return;
  }
  stopAndDelete(replaced);
}

// Creates a connection of `type`, stores it in the record before it starts (its ready report
// may come at once) and starts it: 0, or the error (the connection is then gone).
int startConnection(CM_EngineCommunicatorInfo* info, uint8_t type) {
  CM_EngCommunicatorThread* connection =
      cm_commthread_create(type, info, cm_engcomm_receive, cm_engcomm_connectStatus, nullptr, nullptr);
  if (connection == nullptr) return CM_RESULT_FAILURE;
  CM_EngCommunicatorThread* replaced = nullptr;
  if (!storeConnection(info, connection, &replaced)) {
    cm_commthread_delete(connection);
    return CM_RESULT_FAILURE;
  }
  stopAndDelete(replaced);
  const int started = cm_commthread_start(connection);
  if (started == CM_RESULT_OK) return CM_RESULT_OK;
  // Taken back only when the deleting thread has not taken it already.
  bool ours = false;
  {
    CM_SectionGuard guard(info->lock);
    CM_EngCommunicatorThread** slot = slotOf(info, type);
    ours = (*slot == connection);
    if (ours) *slot = nullptr;
  }
  if (ours) stopAndDelete(connection);
  return started;
}

void reportStatus(const char* castId, int connectionType, int code) {
  if (g_pConnectStatusFunc != nullptr) g_pConnectStatusFunc(castId, connectionType, code);
}

bool isDeleting(CM_EngineCommunicatorInfo* info) {
  CM_SectionGuard guard(info->lock);
  return info->deleting != 0;
}

// A failure while the record is being deleted comes from the deletion itself: only logged.
void reportFailure(CM_EngineCommunicatorInfo* info, int connectionType, int code) {
  if (isDeleting(info)) {
    CM_DEBUG_LOG(CM_LOG_INFO, "Disconnecting: QZTP(type:%d) ended with (%d).", connectionType, code);
    return;
  }
  reportStatus(info->castId, connectionType, code);
}

void storeInitParam(const char* castId, const CM_QZTPInitParamRecord& param) {
  if ((param.streamFlags & kVideoStreamFlag) != 0) {
    CM_EnvVideoEncodeProperty video{param.videoWidth, param.videoHeight, param.videoFrameRate, param.videoBitRate};
    cm_env_setVideoEncodeProperty(castId, &video);
  }
  if ((param.streamFlags & kAudioStreamFlag) != 0) {
    CM_EnvAudioEncodeProperty audio{param.audioChannelCount, param.audioSamplingRate, param.audioBitRate,
                                    param.audioBitsPerSample};
    cm_env_setAudioEncodeProperty(castId, &audio);
  }
  cm_env_setCastType(castId, static_cast<uint8_t>(param.castType & 0xFF));
  cm_env_setPlayDelayTime(castId, param.playDelayTime);
  cm_env_setStreamStatus(castId, param.streamFlags);
}

void setInitParamAwaited(CM_EngineCommunicatorInfo* info, bool awaited) {
  CM_SectionGuard guard(info->lock);
  info->initParamAwaited = awaited ? 1 : 0;
}

void onInitParam(CM_EngineCommunicatorInfo* info, uint8_t connectionType, const CM_QZTPInitParamRecord& param) {
  setInitParamAwaited(info, false);
  storeInitParam(info->castId, param);
  stopAndDelete(takeConnection(info, CM_QZTP_CONNECTION_DOWNLOAD));
  stopAndDelete(takeConnection(info, CM_QZTP_CONNECTION_UPLOAD));
  if ((param.castType & 0xFF) != kWaitingCastType) {
    const int queued = cm_eventctrl_enqueue(CM_EVT_START_PLAYER, 0, info->castId, CM_ENV_ID_SIZE);
    if (queued != CM_RESULT_OK) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to add an event for starting player.");
      reportFailure(info, connectionType, queued);
      return;
    }
    cm_mstream_start(info->castId);
  }
  const int started = startConnection(info, CM_QZTP_CONNECTION_UPLOAD);
  if (started != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to start engine connection(upload).(%d)", started);
    reportFailure(info, CM_QZTP_CONNECTION_UPLOAD, started);
  }
}

void onCastEnd(CM_EngineCommunicatorInfo* info, uint8_t connectionType) {
  CM_DEBUG_LOG(CM_LOG_INFO, "Cast end received.");
  if (g_pEngineCommandFunc != nullptr) {
    g_pEngineCommandFunc(info->castId, connectionType, CM_ENGINE_COMMAND_CAST_END, 0);
  }
}

void onCastSwitch(const CM_QZTPCastSwitchRecord& castSwitch) {
  // The converter has already cut the address at its first "/".
  char connectId[CM_ENV_ID_SIZE] = {};
  cm_env_getActiveEngineInfo(nullptr, nullptr, connectId);
  const int added = cm_env_addEngineInfo(static_cast<uint8_t>(castSwitch.castType & 0xFF), castSwitch.castId, connectId,
                                         castSwitch.engineAddress, nullptr, nullptr);
  if (added != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to add the engine info of the cast switch.(%d)", added);
    return;
  }
  cm_eventctrl_switchCast(castSwitch.castId);
}

void onExtCmdReceived(const CM_QZTPExtCmdRecord& command) {
  cm_eventctrl_enqueue(CCM_EVT_RECV_EXT_CMD, 0, command.text, command.size);
}

void onVideoUploadStartResponse(const CM_QZTPParsedPayload& payload) {
  const CM_QZTPVideoUploadStartResponseRecord& response = payload.videoUploadStart;
  const auto captureDeviceId = static_cast<uint8_t>(response.captureDeviceId & 0xFF);
  if (response.result == kUploadRefused) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Video upload start response error");
    cm_env_removeActiveVideoUploadInfo(captureDeviceId);
    cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_SYSTEM_WARN, CM_RESULT_UPLOAD_WARNING_STOP, nullptr, 0);
    return;
  }
  CM_EnvVideoEncodeProperty property{response.width, response.height, response.frameRateNumerator, response.bitRate};
  cm_env_setActiveVideoUploadInfo(captureDeviceId, 0, &property);
  cm_eventctrl_enqueue(CCM_EVT_START_VIDEO_UPLOAD, 0, &response, sizeof(response));
}

void onMediaFrame(const CM_QZTPRecvDataInfo* info) { cm_mstream_receive(info->parsed); }
void onInitParamPayload(const CM_QZTPRecvDataInfo* info) {
  onInitParam(info->engineInfo, info->connectionType, info->parsed->initParam);
}
void onCastEndPayload(const CM_QZTPRecvDataInfo* info) { onCastEnd(info->engineInfo, info->connectionType); }
void onCastSwitchPayload(const CM_QZTPRecvDataInfo* info) { onCastSwitch(info->parsed->castSwitch); }
void onExtCmdPayload(const CM_QZTPRecvDataInfo* info) { onExtCmdReceived(info->parsed->extCmd); }
void onUploadStartPayload(const CM_QZTPRecvDataInfo* info) { onVideoUploadStartResponse(*info->parsed); }

struct DispatchRow {
  uint16_t dataType;
  void (*handler)(const CM_QZTPRecvDataInfo* info);
};

constexpr DispatchRow kDispatchTable[] = {
    {CM_QZTP_INIT_PARAM, onInitParamPayload},
    {CM_QZTP_VIDEO_FRAME, onMediaFrame},
    {CM_QZTP_AUDIO_FRAME, onMediaFrame},
    {CM_QZTP_CAST_END, onCastEndPayload},
    {CM_QZTP_CAST_SWITCH, onCastSwitchPayload},
    {CM_QZTP_EXT_CMD_RECEIVED, onExtCmdPayload},
    {CM_QZTP_VIDEO_UPLOAD_START_RESPONSE, onUploadStartPayload},
};

// An initial-parameter answer that cannot be used would leave the bring-up waiting for ever.
void reportMissingInitParam(CM_EngineCommunicatorInfo* info, const char* why) {
  {
    CM_SectionGuard guard(info->lock);
    const bool awaited = info->initParamAwaited != 0;
    info->initParamAwaited = 0;
    // A loop that ended because the engine is being disconnected is no failure.
    if (!awaited || info->deleting != 0) return;
  }
  CM_DEBUG_LOG(CM_LOG_ERROR, "Initial parameters not usable: %s. CastID(%s)", why, info->castId);
  reportStatus(info->castId, CM_QZTP_CONNECTION_NORMAL, CM_RESULT_NO_ANSWER);
}

void onUploadReady(CM_EngineCommunicatorInfo* info) {
  CM_DEBUG_LOG(CM_LOG_INFO, "Status changed --> Upload Ready.");
  reportStatus(info->castId, CM_QZTP_CONNECTION_UPLOAD, 0);
  const int started = startConnection(info, CM_QZTP_CONNECTION_DOWNLOAD);
  if (started != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to start engine connection(download).(%d)", started);
    reportFailure(info, CM_QZTP_CONNECTION_DOWNLOAD, started);
  }
}

void onDownloadReady(CM_EngineCommunicatorInfo* info) {
  CM_DEBUG_LOG(CM_LOG_INFO, "Status changed --> Download Ready.");
  // Sends open before the application hears of the cast, so a command it sends at once goes out.
  reportStatus(info->castId, CM_QZTP_CONNECTION_DOWNLOAD, 0);
  uint8_t castType = 0;
  cm_env_getEngineInfo(info->castId, &castType, nullptr, nullptr);
  if (castType == kWaitingCastType) {
    cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_WAITING, 0, nullptr, 0);
  } else {
    cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_STARTED, 0, info->castId, CM_ENV_ID_SIZE);
  }
}

// Runs a send on the active engine's upload connection; the record's lock keeps the connection
// from being replaced or deleted while the send uses it.
template <typename Send>
int sendOnUpload(const char* what, Send send) {
  CM_EngineCommunicatorInfo* info = nullptr;
  if (cm_env_getActiveEngineCommunicatorInfo(&info) != CM_RESULT_OK || info == nullptr) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "No active engine. Drop %s.", what);
    return CM_RESULT_OK;
  }
  CM_SectionGuard guard(info->lock);
  if (info->uploadConnection == nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "No upload connection. Cannot send %s.", what);
    return CM_RESULT_INVALID_ARGUMENT;
  }
  return send(info);
}

int sendPayload(const char* what, uint16_t dataType, const void* source) {
  return sendOnUpload(what, [&](CM_EngineCommunicatorInfo* info) {
    CM_QZTPBuildRequest request{dataType, source};
    return cm_commthread_send(info->uploadConnection, &request);
  });
}

// An event record that must be exactly one source record.
template <typename Source>
bool readRecord(const uint8_t* record, uint32_t length, Source* source) {
  if (record == nullptr || length != sizeof(Source)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Event record of %u bytes, expected %u.", length, static_cast<uint32_t>(sizeof(Source)));
    return false;
  }
  std::memcpy(source, record, sizeof(Source));
  return true;
}

void freeInfo(CM_EngineCommunicatorInfo* info) {
  qzpi_delete_criticalsection(info->lock);
  info->~CM_EngineCommunicatorInfo();
  qzpi_free(info);
}

// Stops the agent and every connection of the record: false when a thread did not end in time,
// so the record must stay alive (leaked and logged) rather than be freed under it.
bool stopEverything(CM_EngineCommunicatorInfo* info) {
  CM_TimeSyncAgent* agent = nullptr;
  {
    CM_SectionGuard guard(info->lock);
    info->deleting = 1;
    agent = info->timeSyncAgent;
    info->timeSyncAgent = nullptr;
  }
  bool ended = agent == nullptr || cm_timesync_stopAgent(agent) == CM_RESULT_OK;
  for (uint8_t type : {CM_QZTP_CONNECTION_DOWNLOAD, CM_QZTP_CONNECTION_UPLOAD, CM_QZTP_CONNECTION_NORMAL}) {
    CM_EngCommunicatorThread* connection = takeConnection(info, type);
    if (connection == nullptr) continue;
    if (cm_commthread_stop(connection, kConnectionStopMillis) != CM_RESULT_OK) ended = false;
    if (cm_commthread_delete(connection) != CM_RESULT_OK) ended = false;
  }
  CM_DEBUG_LOG(CM_LOG_INFO, "Disconnected. CastID(%s)", info->castId);
  if (!ended) CM_DEBUG_LOG(CM_LOG_ERROR, "A connection thread did not end. Keep the engine communicator info.");
  return ended;
}

}  // namespace

CM_EngineCommunicatorInfo* cm_engcomm_createInfo(const char* castId) {
  if (castId == nullptr) return nullptr;
  void* block = qzpi_malloc(sizeof(CM_EngineCommunicatorInfo));
  if (block == nullptr) return nullptr;
  auto* info = new (block) CM_EngineCommunicatorInfo{};
  cm_util_copyText(info->castId, sizeof(info->castId), castId);
  int port = 0;
  info->enginePort = (cm_config_getIntValueByName(kEnginePortKey, &port) == CM_RESULT_OK) ? port : kDefaultEnginePort;
  CM_EnvConnectionInfo connection{};
  cm_env_getConnectionInfo(&connection);
  info->downSessionContinueTime = connection.downSessionContinueTime;
  info->downRequestSpan = connection.downRequestSpan;
  info->upSessionContinueTime = connection.upSessionContinueTime;
  info->upRequestSpan = connection.upRequestSpan;
  if (cm_env_getEngineInfo(castId, nullptr, info->connectId, info->engineAddress) != CM_RESULT_OK ||
      qzpi_create_criticalsection(&info->lock) != 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to make the engine communicator info. CastID(%s)", castId);
    info->~CM_EngineCommunicatorInfo();
    qzpi_free(info);
    return nullptr;
  }
  return info;
}

int cm_engcomm_connect(const char* castId) {
  if (castId == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (cm_eventctrl_isStale()) return CM_RESULT_FAILURE;
  cm_env_setActiveEngine(castId);
  CM_EngineCommunicatorInfo* info = cm_engcomm_createInfo(castId);
  if (info == nullptr) return CM_RESULT_FAILURE;
  if (cm_env_setEngineCommunicatorInfo(castId, info) != CM_RESULT_OK) {
    freeInfo(info);
    return CM_RESULT_FAILURE;
  }
  CM_TimeSyncAgent* agent = nullptr;
  const int started = cm_timesync_startAgent(castId, cm_engcomm_onTimeSync, &agent);
  if (started != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to start the time-sync agent.(%d)", started);
    return started;
  }
  CM_SectionGuard guard(info->lock);
  info->timeSyncAgent = agent;
  return CM_RESULT_OK;
}

int cm_engcomm_delete(const char* castId) {
  char active[CM_ENV_ID_SIZE] = {};
  if (castId == nullptr) {
    cm_env_getActiveEngineInfo(nullptr, active, nullptr);
    castId = active;
  }
  // Taking the record makes this call the only one that deletes its communicator; a caller that
  // finds none has nothing to do (already deleted, or another caller is deleting it).
  CM_EngineCommunicatorInfo* info = nullptr;
  if (cm_env_takeEngineInfo(castId, &info) != CM_RESULT_OK) return CM_RESULT_OK;
  if (info != nullptr && stopEverything(info)) freeInfo(info);
  return CM_RESULT_OK;
}

void cm_engcomm_onTimeSync(const char* castId, int code, uint32_t completedSequences) {
  if (code != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Time sync callback notified an err.(%d)", code);
    CM_EngineCommunicatorInfo* info = nullptr;
    if (cm_env_getEngineCommunicatorInfo(castId, &info) == CM_RESULT_OK && info != nullptr) {
      reportFailure(info, CM_QZTP_CONNECTION_NORMAL, code);
    } else {
      CM_DEBUG_LOG(CM_LOG_INFO, "The engine is being deleted. CastID(%s)", castId);
    }
    return;
  }
  if (completedSequences == 1) cm_engcomm_requestInitParam(castId);
}

int cm_engcomm_requestInitParam(const char* castId) {
  CM_EngineCommunicatorInfo* info = nullptr;
  const int found = cm_env_getEngineCommunicatorInfo(castId, &info);
  if (found != CM_RESULT_OK || info == nullptr) {
    // The record goes first when an engine is deleted: its agent's last answer may still come.
    const int error = found != CM_RESULT_OK ? found : CM_RESULT_NOTHING;
    CM_DEBUG_LOG(CM_LOG_INFO, "Failed to get the eingine communicator info.(%d)", error);
    return error;
  }
  if (isDeleting(info)) return CM_RESULT_OK;
  CM_EngCommunicatorThread* normal = takeConnection(info, CM_QZTP_CONNECTION_NORMAL);
  int result = CM_RESULT_OK;
  if (normal != nullptr) {
    CM_DEBUG_LOG(CM_LOG_INFO, "Initial paramter request start. reuse normal thread.");
    result = cm_commthread_reset(normal);
    if (result == CM_RESULT_OK) result = cm_commthread_start(normal);
  } else {
    CM_DEBUG_LOG(CM_LOG_INFO, "Initial paramter request start. Create normal thread.");
    normal = cm_commthread_create(CM_QZTP_CONNECTION_NORMAL, info, cm_engcomm_receive, cm_engcomm_connectStatus,
                                  nullptr, nullptr);
    result = normal != nullptr ? cm_commthread_start(normal) : CM_RESULT_FAILURE;
  }
  if (result == CM_RESULT_OK) {
    CM_QZTPRequestIdSource source{cm_commutil_nextRequestId()};
    CM_QZTPBuildRequest request{CM_QZTP_INIT_PARAM_REQUEST, &source};
    setInitParamAwaited(info, true);
    result = cm_commthread_send(normal, &request);
  }
  if (result != CM_RESULT_OK) {
    setInitParamAwaited(info, false);
    stopAndDelete(normal);
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to request the initial parameters.(%d)", result);
    reportFailure(info, CM_QZTP_CONNECTION_NORMAL, result);
    return result;
  }
  adoptOrDrop(info, normal);
  return CM_RESULT_OK;
}

void cm_engcomm_receive(const CM_QZTPRecvDataInfo* info) {
  if (info == nullptr || info->engineInfo == nullptr || cm_eventctrl_isStale()) return;
  if (info->parsed == nullptr) {
    if (info->dataType == CM_QZTP_INIT_PARAM) reportMissingInitParam(info->engineInfo, "malformed answer");
    return;
  }
  for (const DispatchRow& row : kDispatchTable) {
    if (row.dataType == info->dataType) {
      row.handler(info);
      return;
    }
  }
  CM_DEBUG_LOG(CM_LOG_INFO, "Unknown QZTP data type(%d)", info->dataType);
}

void cm_engcomm_connectStatus(const CM_QZTPConnectStatusInfo* info) {
  if (info == nullptr || info->engineInfo == nullptr || cm_eventctrl_isStale()) return;
  CM_EngineCommunicatorInfo* engine = info->engineInfo;
  if (info->kind == CM_QZTP_STATUS_ERROR) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "connect status err(%d).", info->code);
    if (info->connectionType == CM_QZTP_CONNECTION_NORMAL) setInitParamAwaited(engine, false);
    reportFailure(engine, info->connectionType, info->code);
    return;
  }
  if (info->kind == CM_QZTP_STATUS_READY) {
    if (info->connectionType == CM_QZTP_CONNECTION_UPLOAD) onUploadReady(engine);
    if (info->connectionType == CM_QZTP_CONNECTION_DOWNLOAD) onDownloadReady(engine);
    return;
  }
  if (info->kind == CM_QZTP_STATUS_CLOSED && info->connectionType == CM_QZTP_CONNECTION_NORMAL) {
    reportMissingInitParam(engine, "the answer ended without them");
  }
}

int cm_engcomm_sendInput(uint32_t kind, const uint8_t* record, uint32_t length) {
  if (kind == 0) {
    CM_QZTPInputInfo0Source source{};
    if (!readRecord(record, length, &source)) return CM_RESULT_INVALID_ARGUMENT;
    return sendPayload("input information", CM_QZTP_INPUT_INFO_0, &source);
  }
  if (kind == 1) {
    CM_QZTPInputInfo1Source source{};
    if (!readRecord(record, length, &source)) return CM_RESULT_INVALID_ARGUMENT;
    return sendPayload("input information", CM_QZTP_INPUT_INFO_1, &source);
  }
  CM_DEBUG_LOG(CM_LOG_ERROR, "Input information of kind %u cannot be sent.", kind);
  return CM_RESULT_NOT_SUPPORTED;
}

int cm_engcomm_sendExtCmd(const CM_ExtCmdData* command) {
  if (command == nullptr || command->size < 0 || (command->size > 0 && command->data == nullptr)) {
    return CM_RESULT_INVALID_ARGUMENT;
  }
  CM_QZTPExtCmdSource source{static_cast<uint32_t>(command->size), reinterpret_cast<const uint8_t*>(command->data)};
  return sendPayload("the extension command", CM_QZTP_EXT_CMD, &source);
}

int cm_engcomm_sendDisplayExtension(const uint8_t* record, uint32_t length) {
  CM_QZTPDisplayExtensionSource source{};
  if (!readRecord(record, length, &source)) return CM_RESULT_INVALID_ARGUMENT;
  return sendPayload("the display extension", CM_QZTP_DISPLAY_EXTENSION, &source);
}

int cm_engcomm_sendVideoFrame(const CM_QZTPVideoUploadStreamSource* frame) {
  if (frame == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return sendPayload("the video frame", CM_QZTP_VIDEO_UPLOAD_STREAM, frame);
}

int cm_engcomm_sendVideoUploadStop(const CM_QZTPVideoUploadStopSource* stop) {
  if (stop == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return sendPayload("the video upload stop", CM_QZTP_VIDEO_UPLOAD_STOP, stop);
}

int cm_engcomm_sendDisconnectToQZEngine(void) {
  CM_EngineCommunicatorInfo* info = nullptr;
  if (cm_env_getActiveEngineCommunicatorInfo(&info) != CM_RESULT_OK || info == nullptr) {
    CM_DEBUG_LOG(CM_LOG_INFO, "No engine communicator info. Skip sending disconnect command to engine");
    return CM_RESULT_OK;
  }
  CM_QZTPDisconnectSource source{};
  cm_util_copyText(source.castId, sizeof(source.castId), info->castId);
  cm_util_copyText(source.connectId, sizeof(source.connectId), info->connectId);
  if (sendPayload("the disconnect command", CM_QZTP_DISCONNECT, &source) == CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_INFO, "Send disconnect to engine. success.");
  } else {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to send disconnect to engine.");
  }
  return CM_RESULT_OK;
}

void cm_engcomm_fillPeers(CM_NetMgrPeers* peers) {
  peers->connectEngine = cm_engcomm_connect;
  peers->deleteEngine = cm_engcomm_delete;
  peers->sendDisconnectToEngine = cm_engcomm_sendDisconnectToQZEngine;
  peers->sendInput = cm_engcomm_sendInput;
  peers->sendExtCmd = cm_engcomm_sendExtCmd;
  peers->sendDisplayExtension = cm_engcomm_sendDisplayExtension;
  peers->sendVideoFrame = cm_engcomm_sendVideoFrame;
  peers->sendVideoUploadStop = cm_engcomm_sendVideoUploadStop;
}
