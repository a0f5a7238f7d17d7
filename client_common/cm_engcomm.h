// The engine communicator's record of one engine: where the engine is, which cast it serves, the
// socket times of the server's answer and the engine's QZTP connections. Made on the event
// thread; its connection references are changed only by their owner while no other thread uses
// them (the owner stops a connection before it replaces or frees it).
#pragma once

#include <cstdint>

#include "client_common/cm_env.h"

struct CM_EngCommunicatorThread;
struct CM_TimeSyncAgent;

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
};
