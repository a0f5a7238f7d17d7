// Result codes shared by every engine module: 0 is success, negatives say what failed.
// Plain constants; any thread.
#pragma once

enum CM_Result {
  CM_RESULT_OK = 0,
  CM_RESULT_FAILURE = -1,           // allocation, creation, not found
  CM_RESULT_INVALID_ARGUMENT = -2,  // a required argument is missing or invalid
  CM_RESULT_NOTHING = -3,           // empty queue, no active engine, no such entry
  CM_RESULT_NOT_SUPPORTED = -4,     // no builder for a data type, a send on a download connection
  CM_RESULT_PLATFORM_ALLOCATION = -5,
  CM_RESULT_BUFFER_ALLOCATION = -7,  // a buffer or queue could not be allocated
  CM_RESULT_WAIT_TIMEOUT = -10,
  CM_RESULT_BUFFER_FULL = -11,
  CM_RESULT_ERROR_STATE = -12,  // the session is in its error state; nothing more is accepted
  CM_RESULT_INTERNAL_ERROR = -1000,
  CM_RESULT_SOCKET_ERROR = -1001,
  CM_RESULT_NO_SOCKET = -1002,
  CM_RESULT_CONNECT_ERROR = -1003,  // also the transports' connect and receive error
  CM_RESULT_SEND_ERROR = -1004,
  CM_RESULT_RECEIVE_ERROR = -1005,
  CM_RESULT_TIMEOUT = -1006,
  CM_RESULT_QZTP_UNKNOWN_PAYLOAD = -1007,  // unrecognised or malformed received payload
  CM_RESULT_QZTP_BAD_HEADER = -1008,
  CM_RESULT_PROXY_AUTH_REFUSED = -1009,
  CM_RESULT_NO_ANSWER = -1010,   // no answer within the error judgement time
  CM_RESULT_BAD_ANSWER = -1011,  // malformed or oversize answer
  CM_RESULT_SESSION_REFUSED = -1012,
  CM_RESULT_UPLOAD_WARNING_INIT = -2001,
  CM_RESULT_UPLOAD_WARNING_STOP = -2002,
  CM_RESULT_TLS_CONNECT_FAILED = -2051,
  CM_RESULT_TLS_HANDSHAKE_TIMEOUT = -2052,
  CM_RESULT_TLS_VERIFY_FAILED = -2053,
  CM_RESULT_TRY_AGAIN = -2061,        // the transport asks to try again; treated like a time-out
  CM_RESULT_TLS_UNAVAILABLE = -2100,  // the platform offers no TLS transfer
};
