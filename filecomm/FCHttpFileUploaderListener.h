// FCHttpFileUploaderListener: what an uploader needs from its owner, the file-sending node:
// a queue for its messages (any thread) and the sink for the upload's one result (the owner's
// worker thread).
#pragma once

#include "filecomm/FCMsg.h"

class FCHttpFileUploaderListener {
 public:
  // Takes ownership of `message` and queues it for the worker thread.
  virtual void pushMsg(FCMsg* message) = 0;
  // result 0 sent, 2 HTTP error; the answer that decided it gives the response type and code.
  virtual void notifyUploadResult(int result, int responseType, int httpCode) = 0;
  virtual ~FCHttpFileUploaderListener() = default;
};
