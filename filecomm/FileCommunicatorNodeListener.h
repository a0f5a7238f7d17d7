// FileCommunicatorNodeListener: the session model's sink for the outcome of one file send,
// called on the file-sending worker thread (the model moves it to the main thread itself).
#pragma once

// Outcomes of a send.
enum FCResult { FC_RESULT_SENT = 0, FC_RESULT_FILE_ERROR = 1, FC_RESULT_HTTP_ERROR = 2, FC_RESULT_TOO_LARGE = 3 };

class FileCommunicatorNodeListener {
 public:
  virtual void notifyFileCommunicatorResult(int result) = 0;
  virtual ~FileCommunicatorNodeListener() = default;
};
