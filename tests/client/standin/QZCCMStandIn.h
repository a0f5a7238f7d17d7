// A scripted stand-in of the engine's qzccm_client_ interface, linked in place of the engine
// library. Like the engine it calls castNotify and the command hook on an event thread that
// each connect creates and each disconnect stops (waiting at most 5 s), and the frame hook on
// a player thread; it overwrites every buffer it handed out once the callback returns, so a
// receiver that kept a pointer reads garbage. Script and records: any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client_common/qzccm_client.h"

namespace qzstandin {

struct Notification {
  int status = 0;
  int result = 0;
  std::string extra;  // the bytes the extra points to
  bool hasExtra = false;
};

Notification notification(int status, int result);
Notification notificationWithText(int status, int result, const std::string& text);  // NUL added
Notification frameNotification(uint64_t encodeCTime, uint64_t receiveCTime, int32_t size, int32_t sequenceNo);

// ---- Script ----
// Results of the next connects, one per call (0 once the list is used up).
void setConnectResults(const std::vector<int>& results);
// Runs inside qzccm_client_connect, on the caller's thread.
void setConnectHook(const std::function<void()>& hook);
// Raised in order on the event thread after every successful connect.
void setOnConnect(const std::vector<Notification>& notifications);
// The event thread raises this notification `count` times, one every 50 us, cut short by a
// disconnect.
void setFlood(const Notification& notification, int count);
void setSendResult(int result);
void setEngineVersion(int result, const std::string& qztpVersion, const std::string& extCmdVersion);

// ---- Raising ----
// Queued for the event thread; dropped like the engine drops it when no session runs.
void raise(const Notification& notification);
void receiveCommand(const std::string& text, int kind = 0);
// Handed to g_pVideoPushFunc on the player thread.
void pushFrame(const std::string& bytes, int frameType, int sequenceNo);

// ---- Records ----
// "init", "connect", "disconnect", "send", in call order.
std::vector<std::string> calls();
std::vector<uint64_t> connectTimes();  // qz::getCurrentTimeMillis of each connect
std::vector<std::string> sentCommands();
// The text g_pRequestedCastId pointed to at each connect; "(null)" for none.
std::vector<std::string> requestedCastIds();
// castNotify calls that have returned.
int castNotifyCount();
bool connected();
bool disconnectTimedOut();

}  // namespace qzstandin
