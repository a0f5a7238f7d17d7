// The QZ server's answer to the session request: when the received bytes make a whole answer,
// the body's session parameters, and the answer handler that stores them and hands the result
// to the network manager. No state of its own; the handler runs on the server HTTP thread.
#pragma once

#include <cstddef>

#include "client_common/cm_env.h"
#include "client_common/cm_netmgr.h"

enum {
  CM_SESSIONANS_BUFFER_SIZE = 8192,  // the answer and a terminating zero
};

// What the HTTP thread received: the flag is 1 when there is an answer; the text is terminated.
struct QZ_JSONData {
  int received;
  const char* text;
  size_t length;
};

enum CM_AnswerProgress {
  CM_ANSWER_REFUSED = -1,  // no usable Content-Length, or larger than the buffer
  CM_ANSWER_INCOMPLETE = 0,
  CM_ANSWER_COMPLETE = 1,
};

// How far `length` received bytes make an answer that has to fit `capacity` bytes with its
// terminating zero.
CM_AnswerProgress cm_sessionans_checkProgress(const char* text, size_t length, size_t capacity);

struct CM_SessionAnswer {
  CM_EnvConnectionInfo connection;
  CM_EnvEngineIdentity engine;
};

// Reads the session parameters of a JSON body: 0, or -1011 when it is not JSON or a required
// value is missing or malformed. With a reverse proxy the engine address ends before its first "/".
int cm_sessionans_parseBody(const char* body, size_t length, bool reverseProxy, CM_SessionAnswer* answer);

// The answer handler: `result` is the HTTP thread's outcome (0 when `answer` holds a whole
// answer). Calls `onResult` exactly once; on success the engine is stored and made active.
void cm_sessionans_handle(int result, const QZ_JSONData* answer, bool reverseProxy, CM_ServerResultFunc onResult);
