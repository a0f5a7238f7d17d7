/*
 * Holds the client's session state in one store on the heap: session parameters, engine records
 * and decoder limits. cm_env_initialize must run first; before it, the other calls answer with an
 * error, "nothing", a default or zeros. Engine data is reached through withRecord (by CastID) or
 * withActiveRecord, which take the store lock, then the record's lock, and run a small lambda that
 * copies values in or out. Records enter a slot in cm_env_addEngineInfo and leave it through
 * removeSlot, which keeps the active id from naming a record that is gone. The communicator
 * pointer is only carried here, not freed.
 */
#include "client_common/cm_env.h"

#include <cstdio>
#include <cstring>

#include "client_common/cm_config.h"
#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzccm_client.h"
#include "client_common/qzpi.h"

namespace {

constexpr char kErrorJudgementTimeKey[] = "QZ_NETWORK_ERR_JUDGEMENT_TIME";

// A slot counts only while inUse is set; the other fields may hold leftovers, because removal
// resets just the device id and the flag.
struct VideoUploadSlot {
  uint32_t value;
  uint8_t captureDeviceId;
  CM_EnvVideoEncodeProperty encodeProperty;
  bool inUse;
};

// Reached through a Store slot with the store lock held. That makes it possible to free a record
// once it has left its slot: no other thread can still hold a pointer to it or wait for its lock.
struct EngineRecord {
  void* lock;
  CM_EnvEngineIdentity identity;
  uint64_t playDelayTime;
  uint32_t streamStatus;
  CM_EnvVideoEncodeProperty videoEncodeProperty;
  CM_EnvAudioEncodeProperty audioEncodeProperty;
  // The next three values belong together: they are written and read under one hold of the lock,
  // so a reader does not mix two measurements.
  uint64_t referenceCTime;
  int64_t timeOffset;
  double driftCoefficient;
  // Not owned by the record: destroyRecord leaves it alone, and cm_env_takeEngineInfo hands it to
  // the caller that removes the record.
  CM_EngineCommunicatorInfo* communicator;
  VideoUploadSlot uploadSlots[CM_ENV_VIDEO_UPLOAD_SLOT_COUNT];
};

struct Store {
  void* lock;
  CM_EnvConnectionInfo connection;
  // A null entry is a free slot. Records do not move between slots, so there may be a gap before a
  // used one.
  EngineRecord* engines[CM_ENV_ENGINE_SLOT_COUNT];
  // Empty when no engine is active, otherwise the CastID of a stored record.
  // cm_env_setActiveEngine accepts stored ids only, and removeSlot clears it.
  char activeCastId[CM_ENV_ID_SIZE];
  // Tells "no request" apart from a requested id that is an empty text.
  bool hasRequestedCastId;
  char requestedCastId[CM_ENV_ID_SIZE];
  CM_EnvVideoDecoderCapability videoDecoderCapability;
  CM_EnvAudioDecoderCapability audioDecoderCapability;
  // Read from the configuration once, before the store is published, and not changed later, so it
  // is read without the lock.
  uint32_t errorJudgementTime;
};

// Created once by cm_env_initialize, before any other engine thread exists; never freed.
Store* g_store = nullptr;

// Slot index of the record with that CastID; the caller holds the store lock.
int findSlot(const char* castId) {
  // Reading castId needs no record lock: its one writer, cm_env_addEngineInfo, holds the store
  // lock as well.
  for (int i = 0; i < CM_ENV_ENGINE_SLOT_COUNT; ++i) {
    EngineRecord* record = g_store->engines[i];
    if (record != nullptr && std::strcmp(record->identity.castId, castId) == 0) return i;
  }
  return -1;
}

// The pointer may be used only while the caller keeps the store lock; after that another thread
// may remove and free the record.
EngineRecord* findRecord(const char* castId) {
  int slot = findSlot(castId);
  return slot < 0 ? nullptr : g_store->engines[slot];
}

// The empty test comes first so that "no active engine" is not looked up as a CastID of its own.
EngineRecord* findActiveRecord() {
  return g_store->activeCastId[0] == '\0' ? nullptr : findRecord(g_store->activeCastId);
}

// Runs use(record) under the store lock and the record's lock; notFound when there is no record.
template <typename Use>
int withRecord(const char* castId, int notFound, Use use) {
  // A null id is an invalid argument even before initialisation, whereas a missing store is
  // reported like a missing record, with the caller's notFound code.
  if (castId == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_store == nullptr) return notFound;
  // Stays held until use has returned, which keeps the record from being removed meanwhile. It
  // also blocks the other users of the store, so use should be short and must not wait for a
  // thread that needs this lock.
  CM_SectionGuard storeGuard(g_store->lock);
  EngineRecord* record = findRecord(castId);
  if (record == nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to find the engine info.");
    return notFound;
  }
  // Second in the lock order. Taking a record's lock first and the store's afterwards could
  // deadlock against this function.
  CM_SectionGuard recordGuard(record->lock);
  return use(*record);
}

// Works like withRecord, but the lookup of the active id and the use of its record share one hold
// of the store lock, so the active engine cannot change between the two.
template <typename Use>
int withActiveRecord(int notFound, Use use) {
  if (g_store == nullptr) return notFound;
  CM_SectionGuard storeGuard(g_store->lock);
  EngineRecord* record = findActiveRecord();
  if (record == nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to find the active engine info.");
    return notFound;
  }
  CM_SectionGuard recordGuard(record->lock);
  return use(*record);
}

VideoUploadSlot* findUploadSlot(EngineRecord& record, uint8_t captureDeviceId) {
  for (VideoUploadSlot& slot : record.uploadSlots) {
    // inUse has to be tested too: a removed slot carries device id 0 and would otherwise match a
    // search for device 0.
    if (slot.inUse && slot.captureDeviceId == captureDeviceId) return &slot;
  }
  return nullptr;
}

// Returns a record with its own lock but no identity yet. The caller must fill in the CastID
// before releasing the store lock, or lookups by that id will not find it.
EngineRecord* newRecord() {
  auto* record = static_cast<EngineRecord*>(qzpi_malloc(sizeof(EngineRecord)));
  if (record == nullptr) return nullptr;
  qzpi_memset(record, sizeof(EngineRecord));
  // Without a lock the record is unusable, so it is given back and the caller sees the same null
  // as when memory runs out.
  if (qzpi_create_criticalsection(&record->lock) != 0) {
    qzpi_free(record);
    return nullptr;
  }
  return record;
}

// Takes the record out of its slot (the store lock held); the active id goes with it.
EngineRecord* removeSlot(int slot) {
  EngineRecord* record = g_store->engines[slot];
  g_store->engines[slot] = nullptr;
  // The id is compared while the record still exists. If slot 0 holds "A" and slot 1 the active
  // "B", removing slot 1 empties the active id, while removing slot 0 leaves "B" active.
  if (std::strcmp(g_store->activeCastId, record->identity.castId) == 0) g_store->activeCastId[0] = '\0';
  return record;
}

// The record must already be out of its slot, since its lock is deleted here and a later lookup
// would try to enter it.
void destroyRecord(EngineRecord* record) {
  qzpi_delete_criticalsection(record->lock);
  qzpi_free(record);
}

// A missing entry, a failed read, zero and negative values all give the default of 10000. The cast
// below therefore sees positive numbers only.
uint32_t readErrorJudgementTime() {
  int value = 0;
  if (cm_config_getIntValueByName(kErrorJudgementTimeKey, &value) != CM_RESULT_OK || value <= 0) {
    return CM_ENV_DEFAULT_ERROR_JUDGEMENT_TIME;
  }
  return static_cast<uint32_t>(value);
}

// Caps the value so that its digits and the terminator fit the destination: with largest 9999 and
// 5 bytes, 1920 gives "1920" and 12000 gives "9999" rather than a cut-off "1200".
void writeDecimal(char* destination, size_t capacity, uint32_t value, uint32_t largest) {
  std::snprintf(destination, capacity, "%u", value < largest ? value : largest);
}

}  // namespace

int cm_env_initialize(void) {
  // A repeated call keeps the existing store and its contents.
  if (g_store != nullptr) return CM_RESULT_OK;
  auto* store = static_cast<Store*>(qzpi_malloc(sizeof(Store)));
  if (store == nullptr) return CM_RESULT_FAILURE;
  // The slots must start out null and the active id empty, because the lookups read these as
  // "free" and "none".
  qzpi_memset(store, sizeof(Store));
  if (qzpi_create_criticalsection(&store->lock) != 0) {
    qzpi_free(store);
    return CM_RESULT_FAILURE;
  }
  store->errorJudgementTime = readErrorJudgementTime();
  // Published last, so a non-null g_store always has its lock and its judgement time. After a
  // failure above it stays null and the call can be repeated.
  g_store = store;
  return CM_RESULT_OK;
}

uint32_t cm_env_getErrorJudgementTime(void) {
  // Usable before initialisation, when it gives the default.
  return g_store != nullptr ? g_store->errorJudgementTime : uint32_t{CM_ENV_DEFAULT_ERROR_JUDGEMENT_TIME};
}

int cm_env_setConnectionInfo(const CM_EnvConnectionInfo* info, const CM_EnvEngineIdentity* engine) {
  if (info == nullptr || engine == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_store == nullptr) return CM_RESULT_FAILURE;
  CM_SectionGuard storeGuard(g_store->lock);
  g_store->connection = *info;
  // cm_env_addEngineInfo enters the store lock again on this thread, so the lock has to be one its
  // owner can re-enter. Holding it across both steps lets other threads see the new parameters and
  // the engine record together.
  if (cm_env_addEngineInfo(engine->castType, engine->castId, engine->connectId, engine->engineAddress,
                           engine->qztpVersion, engine->extCmdVersion) != CM_RESULT_OK) {
    // Only logged: the session parameters are already stored and the result stays OK. A caller
    // that needs the record must look it up, for example with cm_env_findEngineInfo.
    CM_DEBUG_LOG(CM_LOG_WARNING, "The engine info of the answer was not stored.");
  }
  return CM_RESULT_OK;
}

// Hands out a copy, so the caller's values do not change when a later answer replaces the stored
// ones.
int cm_env_getConnectionInfo(CM_EnvConnectionInfo* info) {
  if (info == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_store == nullptr) return CM_RESULT_FAILURE;
  CM_SectionGuard storeGuard(g_store->lock);
  *info = g_store->connection;
  return CM_RESULT_OK;
}

int cm_env_getTimeSyncInfo(uint16_t* count, uint16_t* spanSec) {
  CM_EnvConnectionInfo info{};
  // The result can be ignored because info starts zeroed: without a store, count and span come out
  // as 0 and the call still succeeds.
  cm_env_getConnectionInfo(&info);
  if (count != nullptr) *count = info.timeSyncCount;
  if (spanSec != nullptr) *spanSec = info.timeSyncSpanSec;
  return CM_RESULT_OK;
}

int cm_env_addEngineInfo(uint8_t castType, const char* castId, const char* connectId, const char* engineAddress,
                         const char* qztpVersion, const char* extCmdVersion) {
  if (castId == nullptr || connectId == nullptr || engineAddress == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_store == nullptr) return CM_RESULT_FAILURE;
  CM_SectionGuard storeGuard(g_store->lock);
  // With a known CastID only the identity fields below are rewritten. The communicator, stream
  // status, encode properties and time difference of the running cast survive, and no second slot
  // is used.
  EngineRecord* record = findRecord(castId);
  if (record == nullptr) {
    int slot = 0;
    while (slot < CM_ENV_ENGINE_SLOT_COUNT && g_store->engines[slot] != nullptr) ++slot;
    // Both slots are taken by other casts. None is evicted; a record has to be removed before a
    // third CastID can be stored.
    if (slot == CM_ENV_ENGINE_SLOT_COUNT) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "There is no space to store engine info.");
      return CM_RESULT_FAILURE;
    }
    record = newRecord();
    if (record == nullptr) return CM_RESULT_FAILURE;
    // The record is in its slot before it has a CastID, but the store lock is held until the
    // identity is complete, so no other thread finds it half filled.
    g_store->engines[slot] = record;
  }
  CM_SectionGuard recordGuard(record->lock);
  record->identity.castType = castType;
  cm_util_copyText(record->identity.castId, sizeof(record->identity.castId), castId);
  cm_util_copyText(record->identity.connectId, sizeof(record->identity.connectId), connectId);
  cm_util_copyText(record->identity.engineAddress, sizeof(record->identity.engineAddress), engineAddress);
  cm_util_copyText(record->identity.qztpVersion, sizeof(record->identity.qztpVersion), qztpVersion);
  cm_util_copyText(record->identity.extCmdVersion, sizeof(record->identity.extCmdVersion), extCmdVersion);
  return CM_RESULT_OK;
}

// The index describes the moment of the call only: once the lock is released, the slot may be
// emptied or filled again by another thread.
int cm_env_findEngineInfo(const char* castId) {
  if (castId == nullptr || g_store == nullptr) return CM_RESULT_FAILURE;
  CM_SectionGuard storeGuard(g_store->lock);
  return findSlot(castId);
}

// Forgets the communicator pointer together with the record and does not hand it out. Use
// cm_env_takeEngineInfo when the communicator still has to be deleted.
int cm_env_deleteEngineInfo(const char* castId) {
  if (castId == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_store == nullptr) return CM_RESULT_NOTHING;
  CM_SectionGuard storeGuard(g_store->lock);
  int slot = findSlot(castId);
  if (slot < 0) return CM_RESULT_NOTHING;
  destroyRecord(removeSlot(slot));
  return CM_RESULT_OK;
}

int cm_env_takeEngineInfo(const char* castId, CM_EngineCommunicatorInfo** communicator) {
  if (castId == nullptr || communicator == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  *communicator = nullptr;
  if (g_store == nullptr) return CM_RESULT_NOTHING;
  EngineRecord* record = nullptr;
  {
    CM_SectionGuard storeGuard(g_store->lock);
    int slot = findSlot(castId);
    if (slot < 0) return CM_RESULT_NOTHING;
    // Emptying the slot under the lock decides between overlapping callers: the first gets the
    // record, a later one finds no slot and returns CM_RESULT_NOTHING with a null communicator.
    record = removeSlot(slot);
  }
  *communicator = record->communicator;
  // Runs after the store lock is released. The record is out of its slot, so this thread alone can
  // reach it, and the communicator was read before the memory goes.
  destroyRecord(record);
  return CM_RESULT_OK;
}

// Takes the lowest used slot, whether or not that engine is the active one.
int cm_env_getAnyEngineCastId(char* castId) {
  if (castId == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_store == nullptr) return CM_RESULT_NOTHING;
  CM_SectionGuard storeGuard(g_store->lock);
  for (EngineRecord* record : g_store->engines) {
    if (record != nullptr) {
      cm_util_copyText(castId, CM_ENV_ID_SIZE, record->identity.castId);
      return CM_RESULT_OK;
    }
  }
  return CM_RESULT_NOTHING;
}

int cm_env_setActiveEngine(const char* castId) {
  if (castId == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_store == nullptr) return CM_RESULT_FAILURE;
  CM_SectionGuard storeGuard(g_store->lock);
  EngineRecord* record = findRecord(castId);
  // An unknown id leaves the previous active engine in place.
  if (record == nullptr) return CM_RESULT_FAILURE;
  cm_util_copyText(g_store->activeCastId, sizeof(g_store->activeCastId), record->identity.castId);
  return CM_RESULT_OK;
}

// The requested outputs are copied under one hold of the locks, so connect id and address come
// from the same answer. On failure none of them is written.
int cm_env_getEngineInfo(const char* castId, uint8_t* castType, char* connectId, char* engineAddress) {
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    if (castType != nullptr) *castType = record.identity.castType;
    if (connectId != nullptr) cm_util_copyText(connectId, CM_ENV_ID_SIZE, record.identity.connectId);
    if (engineAddress != nullptr) cm_util_copyText(engineAddress, CM_ENV_ADDRESS_SIZE, record.identity.engineAddress);
    return CM_RESULT_OK;
  });
}

// Having no active engine is an ordinary state here, reported as CM_RESULT_NOTHING, not as a
// failure.
int cm_env_getActiveEngineInfo(uint8_t* castType, char* castId, char* connectId) {
  return withActiveRecord(CM_RESULT_NOTHING, [&](EngineRecord& record) {
    if (castType != nullptr) *castType = record.identity.castType;
    if (castId != nullptr) cm_util_copyText(castId, CM_ENV_ID_SIZE, record.identity.castId);
    if (connectId != nullptr) cm_util_copyText(connectId, CM_ENV_ID_SIZE, record.identity.connectId);
    return CM_RESULT_OK;
  });
}

int getActiveEngineVersion(char* qztpVersion, char* extCmdVersion) {
  return withActiveRecord(CM_RESULT_NOTHING, [&](EngineRecord& record) {
    if (qztpVersion != nullptr) cm_util_copyText(qztpVersion, CM_ENV_QZTP_VERSION_SIZE, record.identity.qztpVersion);
    if (extCmdVersion != nullptr)
      cm_util_copyText(extCmdVersion, CM_ENV_EXTCMD_VERSION_SIZE, record.identity.extCmdVersion);
    return CM_RESULT_OK;
  });
}

int cm_env_setCastType(const char* castId, uint8_t castType) {
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    record.identity.castType = castType;
    return CM_RESULT_OK;
  });
}

int cm_env_setPlayDelayTime(const char* castId, uint64_t playDelayTime) {
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    record.playDelayTime = playDelayTime;
    return CM_RESULT_OK;
  });
}

// Without an active engine the output keeps its old value, so check the result before using it.
int cm_env_getActivePlayDelayTime(uint64_t* playDelayTime) {
  if (playDelayTime == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withActiveRecord(CM_RESULT_FAILURE, [&](EngineRecord& record) {
    *playDelayTime = record.playDelayTime;
    return CM_RESULT_OK;
  });
}

int cm_env_setStreamStatus(const char* castId, uint32_t streamStatus) {
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    record.streamStatus = streamStatus;
    return CM_RESULT_OK;
  });
}

int cm_env_getStreamStatus(const char* castId, uint32_t* streamStatus) {
  if (streamStatus == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    *streamStatus = record.streamStatus;
    return CM_RESULT_OK;
  });
}

// Describes the engine's own stream; the properties of a capture device's upload are kept per
// slot, see cm_env_setActiveVideoUploadInfo.
int cm_env_setVideoEncodeProperty(const char* castId, const CM_EnvVideoEncodeProperty* property) {
  if (property == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    record.videoEncodeProperty = *property;
    return CM_RESULT_OK;
  });
}

int cm_env_getVideoEncodeProperty(const char* castId, CM_EnvVideoEncodeProperty* property) {
  if (property == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    *property = record.videoEncodeProperty;
    return CM_RESULT_OK;
  });
}

int cm_env_setAudioEncodeProperty(const char* castId, const CM_EnvAudioEncodeProperty* property) {
  if (property == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    record.audioEncodeProperty = *property;
    return CM_RESULT_OK;
  });
}

int cm_env_getAudioEncodeProperty(const char* castId, CM_EnvAudioEncodeProperty* property) {
  if (property == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    *property = record.audioEncodeProperty;
    return CM_RESULT_OK;
  });
}

// Replaces the stored pointer without freeing the old one. When this fails the record has not
// taken the communicator, and the caller still has to deal with it.
int cm_env_setEngineCommunicatorInfo(const char* castId, CM_EngineCommunicatorInfo* communicator) {
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    record.communicator = communicator;
    return CM_RESULT_OK;
  });
}

// Success does not mean a communicator exists: a record that has none attached yields null with
// CM_RESULT_OK. The locks cover only the copying of the pointer, not its later use, so the
// communicator's lifetime must be assured elsewhere.
int cm_env_getEngineCommunicatorInfo(const char* castId, CM_EngineCommunicatorInfo** communicator) {
  if (communicator == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withRecord(castId, CM_RESULT_NOTHING, [&](EngineRecord& record) {
    *communicator = record.communicator;
    return CM_RESULT_OK;
  });
}

// Unlike the lookup by CastID, which answers CM_RESULT_NOTHING for a missing record, this reports
// a missing active engine as CM_RESULT_FAILURE.
int cm_env_getActiveEngineCommunicatorInfo(CM_EngineCommunicatorInfo** communicator) {
  if (communicator == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withActiveRecord(CM_RESULT_FAILURE, [&](EngineRecord& record) {
    *communicator = record.communicator;
    return CM_RESULT_OK;
  });
}

int cm_env_setTimeDifference(const char* castId, uint64_t referenceCTime, int64_t offset, double coefficient) {
  return withRecord(castId, CM_RESULT_FAILURE, [&](EngineRecord& record) {
    record.referenceCTime = referenceCTime;
    record.timeOffset = offset;
    record.driftCoefficient = coefficient;
    return CM_RESULT_OK;
  });
}

// All three outputs are required because the values are meaningful only as a set.
int cm_env_getActiveTimeDifference(uint64_t* referenceCTime, int64_t* offset, double* coefficient) {
  if (referenceCTime == nullptr || offset == nullptr || coefficient == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withActiveRecord(CM_RESULT_FAILURE, [&](EngineRecord& record) {
    *referenceCTime = record.referenceCTime;
    *offset = record.timeOffset;
    *coefficient = record.driftCoefficient;
    return CM_RESULT_OK;
  });
}

int cm_env_setActiveVideoUploadInfo(uint8_t captureDeviceId, uint32_t value,
                                    const CM_EnvVideoEncodeProperty* property) {
  return withActiveRecord(CM_RESULT_FAILURE, [&](EngineRecord& record) {
    VideoUploadSlot* slot = findUploadSlot(record, captureDeviceId);
    // Tells "the active engine has no such slot" apart from CM_RESULT_FAILURE, which means that no
    // engine is active.
    if (slot == nullptr) return CM_RESULT_NOTHING;
    // Since 0 stands for "keep", a stored value cannot be set back to 0 through this call. With
    // value 0 and a property, only the property changes.
    if (value != 0) slot->value = value;
    if (property != nullptr) slot->encodeProperty = *property;
    return CM_RESULT_OK;
  });
}

int cm_env_getVideoUploadInfo(uint8_t captureDeviceId, uint32_t* value, CM_EnvVideoEncodeProperty* property) {
  return withActiveRecord(CM_RESULT_FAILURE, [&](EngineRecord& record) {
    VideoUploadSlot* slot = findUploadSlot(record, captureDeviceId);
    if (slot == nullptr) return CM_RESULT_NOTHING;
    if (value != nullptr) *value = slot->value;
    if (property != nullptr) *property = slot->encodeProperty;
    return CM_RESULT_OK;
  });
}

int cm_env_removeActiveVideoUploadInfo(uint8_t captureDeviceId) {
  return withActiveRecord(CM_RESULT_FAILURE, [&](EngineRecord& record) {
    VideoUploadSlot* slot = findUploadSlot(record, captureDeviceId);
    if (slot == nullptr) return CM_RESULT_NOTHING;
    slot->captureDeviceId = 0;
    slot->inUse = false;
    return CM_RESULT_OK;
  });
}

// Reports the first slot in use in array order. No active engine and no slot in use give the same
// CM_RESULT_NOTHING.
int cm_env_getActiveVideoUploadInfo(uint8_t* captureDeviceId) {
  if (captureDeviceId == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  return withActiveRecord(CM_RESULT_NOTHING, [&](EngineRecord& record) {
    for (const VideoUploadSlot& slot : record.uploadSlots) {
      if (slot.inUse) {
        *captureDeviceId = slot.captureDeviceId;
        return CM_RESULT_OK;
      }
    }
    return CM_RESULT_NOTHING;
  });
}

// The decoder capabilities are read and written without the store lock, so a call that sets them
// must not overlap one that reads them.
int cm_env_setVideoDecoderCapability(const CM_EnvVideoDecoderCapability* capability) {
  if (capability == nullptr || g_store == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  g_store->videoDecoderCapability = *capability;
  return CM_RESULT_OK;
}

// Gives a pointer into the store, not a copy: it stays valid because the store is never freed, and
// a later set shows through it.
int cm_env_getVideoDecoderCapability(const CM_EnvVideoDecoderCapability** capability) {
  if (capability == nullptr || g_store == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  *capability = &g_store->videoDecoderCapability;
  return CM_RESULT_OK;
}

int cm_env_setAudioDecoderCapability(const CM_EnvAudioDecoderCapability* capability) {
  if (capability == nullptr || g_store == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  g_store->audioDecoderCapability = *capability;
  return CM_RESULT_OK;
}

int cm_env_getAudioDecoderCapability(const CM_EnvAudioDecoderCapability** capability) {
  if (capability == nullptr || g_store == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  *capability = &g_store->audioDecoderCapability;
  return CM_RESULT_OK;
}

int cm_env_getVideoDecoderCapabilityText(char* width, char* height, char* bitRate, char* frameRate) {
  if (width == nullptr || height == nullptr || bitRate == nullptr || frameRate == nullptr || g_store == nullptr) {
    return CM_RESULT_INVALID_ARGUMENT;
  }
  const CM_EnvVideoDecoderCapability& capability = g_store->videoDecoderCapability;
  // Each limit is the largest number that fits its buffer: four digits in 5 bytes, nine digits in
  // 10. A bit rate of 1200000000 is therefore written as "999999999".
  writeDecimal(width, 5, capability.maxWidth, 9999);
  writeDecimal(height, 5, capability.maxHeight, 9999);
  writeDecimal(bitRate, 10, capability.maxBitRate, 999999999);
  writeDecimal(frameRate, 5, capability.maxFrameRate, 9999);
  return CM_RESULT_OK;
}

int cm_env_setRequestedCastId(const char* castId) {
  if (g_store == nullptr) return CM_RESULT_FAILURE;
  CM_SectionGuard storeGuard(g_store->lock);
  // An empty, non-null text still counts as a request; only null withdraws it.
  g_store->hasRequestedCastId = (castId != nullptr);
  cm_util_copyText(g_store->requestedCastId, sizeof(g_store->requestedCastId), castId);
  return CM_RESULT_OK;
}

int cm_env_getRequestedCastId(char* castId) {
  if (castId == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_store == nullptr) return CM_RESULT_NOTHING;
  CM_SectionGuard storeGuard(g_store->lock);
  // The flag decides, not the text, and the caller's buffer is left untouched when nothing was
  // requested.
  if (!g_store->hasRequestedCastId) return CM_RESULT_NOTHING;
  cm_util_copyText(castId, CM_ENV_ID_SIZE, g_store->requestedCastId);
  return CM_RESULT_OK;
}
