// Network manager: the session's connection state (stat, substat and the blocked flag derived
// from them), the connection steps the event thread runs, the answers of the server session and
// of the engine connections turned into events and error reports, and the guard on every send.
// Any thread: one lock guards the state and is held only while it is read or changed (taken
// before the runtime store's lock); no lock is held while a peer module or the event control runs.
// A stale thread (one of a session that has ended) changes nothing here.
#pragma once

#include <cstdint>

#include "client_common/cm_env.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_qztpconv.h"
#include "client_common/qzccm_client.h"

enum CM_NetMgrStat {
  CM_NETMGR_STAT_NORMAL = 1,
  CM_NETMGR_STAT_ERROR_ACCEPTED = 2,
  CM_NETMGR_STAT_ERROR_REPORTED = 3,
  CM_NETMGR_STAT_CAST_END_ACCEPTED = 4,
  CM_NETMGR_STAT_CAST_END_REPORTED = 5,
};

enum CM_NetMgrSubstat {
  CM_NETMGR_SUBSTAT_IDLE = 1,
  CM_NETMGR_SUBSTAT_SERVER_CONNECTING = 2,
  CM_NETMGR_SUBSTAT_SERVER_ACCEPTED = 3,
  CM_NETMGR_SUBSTAT_ENGINE_CONNECTING = 4,
  CM_NETMGR_SUBSTAT_CASTING = 5,  // the engine's download connection is up
  CM_NETMGR_SUBSTAT_ENGINE_DISCONNECTING = 6,
};

enum { CM_ENGINE_COMMAND_CAST_END = 1 };

// The server session's answer as the network manager receives it.
struct CM_ServerResult {
  int result;
  int httpStatus;
  char castId[CM_ENV_ID_SIZE];
};
typedef void (*CM_ServerResultFunc)(const CM_ServerResult* result);

// Installed by cm_netmgr_initialize; called by the engine communicator on its connection threads.
typedef void (*CM_ConnectStatusFunc)(const char* castId, int connectionType, int code);
typedef void (*CM_EngineCommandFunc)(const char* castId, int connectionType, int command, int value);
extern CM_ConnectStatusFunc g_pConnectStatusFunc;
extern CM_EngineCommandFunc g_pEngineCommandFunc;

// The server session and the engine communicator as the network manager reaches them. Those modules install their
// entries before cm_netmgr_initialize runs. An empty entry means the module is not part of this engine: its step is
// skipped with a log line and counts as done.
struct CM_NetMgrPeers {
  int (*createServerCommunicator)(CM_ServerResultFunc onResult);
  int (*connectServer)(void);
  int (*deleteServerCommunicator)(void);
  int (*startServerLess)(CM_ServerResultFunc onResult);
  int (*connectEngine)(const char* castId);
  int (*deleteEngine)(const char* castId);  // null: the active engine
  int (*sendDisconnectToEngine)(void);      // its outcome is only logged
  int (*sendInput)(uint32_t kind, const uint8_t* record, uint32_t length);
  int (*sendExtCmd)(const CM_ExtCmdData* command);
  int (*sendDisplayExtension)(const uint8_t* record, uint32_t length);
  int (*sendVideoFrame)(const CM_QZTPVideoUploadStreamSource* frame);
  int (*sendVideoUploadStop)(const CM_QZTPVideoUploadStopSource* stop);
};

// Replaces the peer table (copied); before the first connect.
void cm_netmgr_setPeers(const CM_NetMgrPeers* peers);
// Fills the event-control rows this module owns.
void cm_netmgr_fillHandlers(CM_EventHandlers* handlers);

// Creates the record (stat 1, substat 1, blocked), reads the server-less switch, initialises the
// transport and installs the two engine callbacks: 0, or -1. A second call keeps the record.
int cm_netmgr_initialize(void);

// A non-zero value replaces stat or substat; blocked is recomputed.
void cm_netmgr_changeStatus(int stat, int substat);
void cm_netmgr_getStatus(int* stat, int* substat);
bool cm_netmgr_isBlocked(void);
// The stat that the event control and the disconnect set.
void cm_netmgr_setNetworkStat(int stat);

// Event steps (event thread).
int connectToQZServer(void);                         // event 1
int connectToQZEngine(const char* castId);           // event 3
int cm_netmgr_disconnectEngine(const char* castId);  // event 4 and disconnect; null: the active engine

// Guarded sends: dropped with a log line while blocked (result 0); a failed send is reported.
int sendInputInfoToQZEngine(uint32_t kind, const uint8_t* record, uint32_t length);
int sendExtCmdToQZEngine(const uint8_t* record, uint32_t length);  // int32 size, then the bytes
int sendDisplayExtension(const uint8_t* record, uint32_t length);
int sendVideoFrame(const CM_QZTPVideoUploadStreamSource* frame);
int sendVideoUploadStop(const CM_QZTPVideoUploadStopSource* stop);
