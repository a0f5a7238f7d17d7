/*
 * Runs the life of the engine for the application: one init that wires the modules together, then
 * sessions that are opened, fed with commands and closed. Init lets each module fill its rows in
 * the event-control table, and later calls reach the modules through that table. A connect starts
 * an event thread and its queue and posts the first event, so the connecting itself happens on
 * that thread. A disconnect first silences queue and thread, then tears the modules down directly
 * on the caller's thread.
 */
#include "client_common/qzccm_client.h"

#include <cstring>

#include "client_common/cm_config.h"
#include "client_common/cm_engcomm.h"
#include "client_common/cm_env.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_evtthread.h"
#include "client_common/cm_netmgr.h"
#include "client_common/cm_player.h"
#include "client_common/cm_qztpconv.h"
#include "client_common/cm_result.h"
#include "client_common/cm_servercom.h"
#include "client_common/cm_util.h"
#include "client_common/cm_video_uploader.h"
#include "client_common/qzpi.h"

CM_ExtCmdNotifyFunc g_pExtCmdNotifyFunc = nullptr;
const char* g_pRequestedCastId = nullptr;

namespace {

constexpr uint32_t kSendExtCmdBufferSize = 20480;
constexpr int32_t kDefaultExtCmdSize = 10240;
constexpr int kEventThreadStopMillis = 5000;
constexpr char kExtCmdSizeKey[] = "QZ_EXT_CMD_SIZE";
constexpr char kServerLessKey[] = "QZ_SERVER_LESS";

// Written by qzccm_client_init; the session calls run on one application thread at a time.
bool g_initialized = false;
// Allocated once by init and rewritten by each command sent, so two sends must not overlap.
uint8_t* g_pSendExtCmdBuffer = nullptr;
int32_t g_largestExtCmdSize = kDefaultExtCmdSize;
CM_EventControlThreadInfo* g_eventThread = nullptr;
uint32_t g_lastSession = 0;

// Each connect opens a session of its own number; 0 is no session.
uint32_t nextSession() {
  // When the counter wraps from 0xFFFFFFFF to 0 it skips to 1, since 0 is reserved.
  if (++g_lastSession == 0) g_lastSession = 1;
  return g_lastSession;
}

// The largest command the send buffer and the configuration both allow.
int32_t readLargestExtCmdSize() {
  int configured = 0;
  // A missing, zero or negative setting falls back to 10240.
  if (cm_config_getIntValueByName(kExtCmdSizeKey, &configured) != CM_RESULT_OK || configured <= 0) {
    configured = kDefaultExtCmdSize;
  }
  // The size prefix takes 4 of the 20480 bytes, which leaves 20476 for data; a configured 30000 is
  // lowered to that.
  constexpr int32_t kBufferLimit = kSendExtCmdBufferSize - sizeof(int32_t);
  return configured < kBufferLimit ? configured : kBufferLimit;
}

// Each engine module fills the event-control rows it owns and its entries of the network
// manager's peer table (before the network manager is initialised).
void installModuleHandlers() {
  // Starts from a copy of the current table, so rows that none of these modules fill keep their
  // value.
  CM_EventHandlers handlers = *cm_eventctrl_getHandlers();
  cm_netmgr_fillHandlers(&handlers);
  cm_servercom_fillHandlers(&handlers);
  cm_player_fillHandlers(&handlers);
  cm_video_uploader_fillHandlers(&handlers);
  cm_eventctrl_setHandlers(&handlers);
  CM_NetMgrPeers peers{};
  cm_servercom_fillPeers(&peers);
  cm_engcomm_fillPeers(&peers);
  cm_netmgr_setPeers(&peers);
}

// Calls a table row if it is filled. An empty row counts as success, so a module that left it out
// does not make init fail.
template <typename Function, typename... Arguments>
int callIfPresent(Function handler, Arguments... arguments) {
  return handler != nullptr ? handler(arguments...) : CM_RESULT_OK;
}

}  // namespace

int qzccm_client_init(const CM_CallbackFuncs* callbacks, const CM_PlayerVideoRenderingParam* rendering) {
  if (callbacks == nullptr || rendering == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  // A repeated init only replaces the notification callback; rendering is ignored and no module is
  // set up again.
  if (g_initialized) {
    cm_eventctrl_setCastNotify(callbacks->castNotify);
    return CM_RESULT_OK;
  }
  if (cm_eventctrl_initialize() != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Event Control Initialize is failed.");
    return CM_RESULT_FAILURE;
  }
  if (cm_env_initialize() != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Runtime Environment Initialize is failed.");
    return CM_RESULT_FAILURE;
  }
  installModuleHandlers();
  const CM_EventHandlers* handlers = cm_eventctrl_getHandlers();
  if (callIfPresent(handlers->initializeNetwork) != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "NetworkManager Initialize is failed.");
    return CM_RESULT_FAILURE;
  }
  // The player is optional: if it fails to initialise, its thread is not created, but init carries
  // on.
  if (callIfPresent(handlers->initializePlayer, rendering) == CM_RESULT_OK) {
    callIfPresent(handlers->createPlayerThread);
  }
  if (cm_qztpconv_initialize() != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "QZTP Converter Initialize is failed.");
    return CM_RESULT_FAILURE;
  }
  cm_eventctrl_setCastNotify(callbacks->castNotify);
  g_pSendExtCmdBuffer = static_cast<uint8_t*>(qzpi_malloc(kSendExtCmdBufferSize));
  if (g_pSendExtCmdBuffer == nullptr) return CM_RESULT_FAILURE;
  qzpi_memset(g_pSendExtCmdBuffer, kSendExtCmdBufferSize);
  g_largestExtCmdSize = readLargestExtCmdSize();
  // Set last, so that after a failed init connect and send still refuse to work and disconnect
  // does nothing.
  g_initialized = true;
  return CM_RESULT_OK;
}

int qzccm_client_connect(void) {
  char requested[CM_ENV_ID_SIZE];
  const char* requestedCastId = g_pRequestedCastId;
  // The application's text is copied at once into a local buffer, cut to CM_ENV_ID_SIZE - 1
  // characters; from here on only the copy is used.
  if (requestedCastId != nullptr) cm_util_copyText(requested, sizeof(requested), requestedCastId);
  if (!g_initialized) return CM_RESULT_FAILURE;
  if (g_eventThread != nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "A session is running: disconnect first.");
    return CM_RESULT_FAILURE;
  }
  const uint32_t session = nextSession();
  g_eventThread = cm_evtthread_create(session);
  if (g_eventThread == nullptr) return CM_RESULT_FAILURE;
  // The queue needs the wake event of the new thread, so the thread is created first. Both get the
  // same session number.
  cm_eventctrl_openQueue(g_eventThread->wakeEvent, session);
  if (requestedCastId != nullptr) {
    CM_DEBUG_LOG(CM_LOG_INFO, "App layer request castID. castID=%s", requested);
  }
  cm_env_setRequestedCastId(requestedCastId != nullptr ? requested : nullptr);
  return cm_eventctrl_enqueue(CM_EVT_CONNECT_SERVER, 0, nullptr, 0);
}

int qzccm_client_disconnect(void) {
  if (!g_initialized) return CM_RESULT_OK;
  // The order matters: with the queue closed and the event thread stopped first, the module
  // handlers below can run on this thread without events being handled beside them.
  cm_eventctrl_closeQueue();
  if (g_eventThread != nullptr) {
    cm_evtthread_stop(g_eventThread, kEventThreadStopMillis);
    // A null pointer here is what lets the next connect pass its running-session check.
    g_eventThread = nullptr;
  }
  const CM_EventHandlers* handlers = cm_eventctrl_getHandlers();
  // Device 0 asks for the first upload slot in use; with none in use the handler changes nothing.
  callIfPresent(handlers->stopVideoUpload, 0u);
  callIfPresent(handlers->stopPlayer);
  if (!cm_config_isSwitchOnByName(kServerLessKey)) callIfPresent(handlers->deleteServerSession);
  cm_env_setRequestedCastId(nullptr);
  callIfPresent(handlers->disconnectEngine);
  cm_eventctrl_clearErrorState();
  if (handlers->setNetworkStat != nullptr) handlers->setNetworkStat(CM_NETWORK_STAT_DISCONNECTED);
  return CM_RESULT_OK;
}

int qzccm_client_send_ext_cmd(const CM_ExtCmdData* command) {
  // Tested before the arguments, so in the error state even a null command answers
  // CM_RESULT_ERROR_STATE.
  if (cm_eventctrl_isErrorState()) return CM_RESULT_ERROR_STATE;
  if (command == nullptr || command->size < 0 || (command->size > 0 && command->data == nullptr)) {
    return CM_RESULT_INVALID_ARGUMENT;
  }
  if (!g_initialized) return CM_RESULT_FAILURE;
  // This limit also keeps the prefix and the data within the send buffer.
  if (command->size > g_largestExtCmdSize) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Extend command data is oversize");
    return CM_RESULT_INVALID_ARGUMENT;
  }
  // The event carries the size in the machine's own byte order, followed by the data: a command of
  // 100 bytes is queued as 104, an empty one as just the 4 size bytes.
  std::memcpy(g_pSendExtCmdBuffer, &command->size, sizeof(int32_t));
  if (command->size > 0) std::memcpy(g_pSendExtCmdBuffer + sizeof(int32_t), command->data, command->size);
  int result = cm_eventctrl_enqueue(CCM_EVT_SEND_EXT_CMD, 0, g_pSendExtCmdBuffer,
                                    static_cast<uint32_t>(sizeof(int32_t) + command->size));
  if (result != CM_RESULT_OK) CM_DEBUG_LOG(CM_LOG_ERROR, "Fail to add CCM_EVT_SEND_EXT_CMD event");
  return result;
}
