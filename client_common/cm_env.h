// The engine's runtime store: the session parameters from the server's answer, at most two
// engine records, the active and the requested cast id and the decoder capabilities.
// Any thread: one store lock guards the slots, the active id, the connection info and the
// requested id, and is held across lookup and use; it is taken after the network manager's
// lock and before an engine record's lock, which guards that record's fields.
#pragma once

#include <cstdint>

enum {
  CM_ENV_ID_SIZE = 33,            // CastID and ConnectID: 32 characters and the terminator
  CM_ENV_ADDRESS_SIZE = 257,      // engine address and path: 256 characters and the terminator
  CM_ENV_QZTP_VERSION_SIZE = 12,  // for example "qztp/1.1"
  CM_ENV_EXTCMD_VERSION_SIZE = 7,
  CM_ENV_ENGINE_SLOT_COUNT = 2,
  CM_ENV_VIDEO_UPLOAD_SLOT_COUNT = 16,
  CM_ENV_DEFAULT_ERROR_JUDGEMENT_TIME = 10000,
};

struct CM_EnvConnectionInfo {
  uint16_t downSessionContinueTime;
  uint16_t downRequestSpan;
  uint16_t upSessionContinueTime;
  uint16_t upRequestSpan;
  uint16_t networkQualityReportSpanSec;
  uint16_t timeSyncCount;
  uint16_t timeSyncSpanSec;
};

struct CM_EnvVideoEncodeProperty {
  uint16_t width;
  uint16_t height;
  uint32_t frameRate;
  uint32_t bitRate;
};

struct CM_EnvAudioEncodeProperty {
  uint32_t channelCount;
  uint32_t samplingRate;
  uint32_t bitRate;
  uint32_t bitsPerSample;
};

struct CM_EnvVideoDecoderCapability {
  uint16_t maxWidth;
  uint16_t maxHeight;
  uint32_t maxFrameRate;
  uint32_t maxBitRate;
  uint32_t decoderDelay;
};

struct CM_EnvAudioDecoderCapability {
  uint32_t channelCount;
  uint32_t samplingRate;
  uint32_t targetBitRate;
  uint32_t samplingSize;
  uint32_t decoderDelay;
};

// What identifies an engine record: the fields the server's answer fills.
struct CM_EnvEngineIdentity {
  uint8_t castType;
  char castId[CM_ENV_ID_SIZE];
  char connectId[CM_ENV_ID_SIZE];
  char engineAddress[CM_ENV_ADDRESS_SIZE];
  char qztpVersion[CM_ENV_QZTP_VERSION_SIZE];
  char extCmdVersion[CM_ENV_EXTCMD_VERSION_SIZE];
};

// Opaque to the store: the engine communicator of one engine.
struct CM_EngineCommunicatorInfo;

int cm_env_initialize(void);
uint32_t cm_env_getErrorJudgementTime(void);

int cm_env_setConnectionInfo(const CM_EnvConnectionInfo* info, const CM_EnvEngineIdentity* engine);
int cm_env_getConnectionInfo(CM_EnvConnectionInfo* info);
int cm_env_getTimeSyncInfo(uint16_t* count, uint16_t* spanSec);

// The two versions may be null (they stay empty). A record of that CastID already there is
// refreshed rather than doubled.
int cm_env_addEngineInfo(uint8_t castType, const char* castId, const char* connectId, const char* engineAddress,
                         const char* qztpVersion, const char* extCmdVersion);
// Slot index of the record with exactly that CastID, or -1.
int cm_env_findEngineInfo(const char* castId);
int cm_env_deleteEngineInfo(const char* castId);
// Removes the record of that CastID and hands out its communicator (which may be null): 0, -3
// none. Exactly one caller gets a record, and with it the deletion of its communicator.
int cm_env_takeEngineInfo(const char* castId, CM_EngineCommunicatorInfo** communicator);
// The CastID (CM_ENV_ID_SIZE bytes) of some stored record: 0, -3 none.
int cm_env_getAnyEngineCastId(char* castId);
int cm_env_setActiveEngine(const char* castId);

// Outputs are optional; ids take CM_ENV_ID_SIZE bytes, the address CM_ENV_ADDRESS_SIZE bytes.
int cm_env_getEngineInfo(const char* castId, uint8_t* castType, char* connectId, char* engineAddress);
int cm_env_getActiveEngineInfo(uint8_t* castType, char* castId, char* connectId);

int cm_env_setCastType(const char* castId, uint8_t castType);
int cm_env_setPlayDelayTime(const char* castId, uint64_t playDelayTime);
int cm_env_getActivePlayDelayTime(uint64_t* playDelayTime);
int cm_env_setStreamStatus(const char* castId, uint32_t streamStatus);
int cm_env_getStreamStatus(const char* castId, uint32_t* streamStatus);
int cm_env_setVideoEncodeProperty(const char* castId, const CM_EnvVideoEncodeProperty* property);
int cm_env_getVideoEncodeProperty(const char* castId, CM_EnvVideoEncodeProperty* property);
int cm_env_setAudioEncodeProperty(const char* castId, const CM_EnvAudioEncodeProperty* property);
int cm_env_getAudioEncodeProperty(const char* castId, CM_EnvAudioEncodeProperty* property);
int cm_env_setEngineCommunicatorInfo(const char* castId, CM_EngineCommunicatorInfo* communicator);
int cm_env_getEngineCommunicatorInfo(const char* castId, CM_EngineCommunicatorInfo** communicator);
int cm_env_getActiveEngineCommunicatorInfo(CM_EngineCommunicatorInfo** communicator);
int cm_env_setTimeDifference(const char* castId, uint64_t referenceCTime, int64_t offset, double coefficient);
int cm_env_getActiveTimeDifference(uint64_t* referenceCTime, int64_t* offset, double* coefficient);

// Video upload slots of the active engine, found by capture device id among the slots in use.
// A value of 0 and a null property leave the stored ones.
int cm_env_setActiveVideoUploadInfo(uint8_t captureDeviceId, uint32_t value, const CM_EnvVideoEncodeProperty* property);
int cm_env_getVideoUploadInfo(uint8_t captureDeviceId, uint32_t* value, CM_EnvVideoEncodeProperty* property);
int cm_env_removeActiveVideoUploadInfo(uint8_t captureDeviceId);
int cm_env_getActiveVideoUploadInfo(uint8_t* captureDeviceId);

int cm_env_setVideoDecoderCapability(const CM_EnvVideoDecoderCapability* capability);
int cm_env_getVideoDecoderCapability(const CM_EnvVideoDecoderCapability** capability);
int cm_env_setAudioDecoderCapability(const CM_EnvAudioDecoderCapability* capability);
int cm_env_getAudioDecoderCapability(const CM_EnvAudioDecoderCapability** capability);
// Decimal texts of the session request: width and height (5 bytes), bit rate (10), frame rate (5).
int cm_env_getVideoDecoderCapabilityText(char* width, char* height, char* bitRate, char* frameRate);

// A null cast id clears the record.
int cm_env_setRequestedCastId(const char* castId);
// Copies the requested cast id (CM_ENV_ID_SIZE bytes): 0, or -3 when there is none.
int cm_env_getRequestedCastId(char* castId);
