// Engine communicator: the conversation with one QZ engine for one cast. It makes the engine's
// record, starts time synchronisation, asks for the initial parameters, brings up the upload and
// then the download connection, dispatches every received payload and sends the client's payloads.
// Threads: connect, the sends and delete run on the event thread (or the disconnecting thread);
// the receive and status callbacks on the connection threads; the time-sync result on the agent's
// thread. Callbacks on the threads of a session that has ended are dropped. A connection is stored in, or taken out of,
// the record only under the record's lock; the thread that takes one out owns it and alone stops and deletes it, never
// while holding the lock.
#pragma once

#include <cstdint>

#include "client_common/cm_env.h"
#include "client_common/cm_netmgr.h"
#include "client_common/cm_qztpconv.h"
#include "client_common/qzccm_client.h"

struct CM_EngCommunicatorThread;
struct CM_TimeSyncAgent;
struct CM_QZTPRecvDataInfo;
struct CM_QZTPConnectStatusInfo;

struct CM_EngineCommunicatorInfo {
  char engineAddress[CM_ENV_ADDRESS_SIZE];
  int32_t enginePort;
  char connectId[CM_ENV_ID_SIZE];
  char castId[CM_ENV_ID_SIZE];
  uint16_t downSessionContinueTime;  // seconds
  uint16_t downRequestSpan;          // seconds
  uint16_t upSessionContinueTime;    // seconds
  uint16_t upRequestSpan;            // seconds
  void* lock;
  CM_TimeSyncAgent* timeSyncAgent;
  CM_EngCommunicatorThread* downloadConnection;
  CM_EngCommunicatorThread* uploadConnection;
  CM_EngCommunicatorThread* normalConnection;
  // Under the lock: no connection is stored any more / a 0x0303 went out and no 0x0304 came back.
  int32_t deleting;
  int32_t initParamAwaited;
};

// Makes the engine of castId the active one, makes and attaches its record and starts its
// time-sync agent: 0, or the agent's error; -1 the record could not be made; -2 no CastID.
int cm_engcomm_connect(const char* castId);
// The record for castId, filled from the runtime store, with its lock; null on failure.
CM_EngineCommunicatorInfo* cm_engcomm_createInfo(const char* castId);
// Removes the engine record, stops the agent and the connections and frees the communicator
// record. Null: the active engine. Callers may overlap: the one that removes the engine record
// alone deletes the communicator; the others return at once.
int cm_engcomm_delete(const char* castId);
// Asks the engine of castId for its initial parameters on the record's normal connection;
// failures are reported through g_pConnectStatusFunc with connection type 0.
int cm_engcomm_requestInitParam(const char* castId);
// The time-sync agent's result: an error is reported; the first completed sequence requests the
// initial parameters.
void cm_engcomm_onTimeSync(const char* castId, int code, uint32_t completedSequences);

// The callbacks of every connection of this module.
void cm_engcomm_receive(const CM_QZTPRecvDataInfo* info);
void cm_engcomm_connectStatus(const CM_QZTPConnectStatusInfo* info);

// Sends on the active engine's upload connection: 0 also when no engine is active (dropped,
// logged); -2 no upload connection; else the send's result. Kind 0 takes a
// CM_QZTPInputInfo0Source, kind 1 a CM_QZTPInputInfo1Source, the display extension a
// CM_QZTPDisplayExtensionSource, each as its bytes; other kinds and kind 2 are refused (-4).
int cm_engcomm_sendInput(uint32_t kind, const uint8_t* record, uint32_t length);
int cm_engcomm_sendExtCmd(const CM_ExtCmdData* command);
int cm_engcomm_sendDisplayExtension(const uint8_t* record, uint32_t length);
int cm_engcomm_sendVideoFrame(const CM_QZTPVideoUploadStreamSource* frame);
int cm_engcomm_sendVideoUploadStop(const CM_QZTPVideoUploadStopSource* stop);
// Sends {CastID, ConnectID} of the active engine as 0x0104; the outcome is only logged: 0.
int cm_engcomm_sendDisconnectToQZEngine(void);

// Fills the network manager's peer entries this module serves.
void cm_engcomm_fillPeers(CM_NetMgrPeers* peers);
