// The messages of the file-sending worker's queue: a send request, the board's answers to each
// upload step and the request to delete an uploader. The creator sets the kind; whoever takes a
// message off the queue deletes it. Plain data: made on one thread, read on another after the
// queue lock handed it over.
#pragma once

#include <string>
#include <vector>

#include "Classes/OSSpecific/QZUIFilePickerFile.h"

enum FCMsgKind { FC_MSG_SEND_FILE = 0, FC_MSG_RESPONSE = 1, FC_MSG_DELETE_INSTANCE = 2 };

// The upload step an answer belongs to.
enum FCResponseType {
  FC_RESPONSE_GET_CAPABILITY = 0,
  FC_RESPONSE_POST_SERVICES = 1,
  FC_RESPONSE_POST_DISPLAY = 2,
  FC_RESPONSE_PUT_URI = 3,
  FC_RESPONSE_DELETE_SERVICES = 4,
  FC_RESPONSE_NONE = 5
};

class FCMsg {
 public:
  explicit FCMsg(int kind) : kind(kind) {}
  virtual ~FCMsg() = default;
  int kind;
};

class FCMsgSendFile : public FCMsg {
 public:
  FCMsgSendFile() : FCMsg(FC_MSG_SEND_FILE) {}
  std::vector<qz_client_ui::QZUIFilePickerFile> files;
  std::string destination;  // the board's address
  std::string passcode;
};

class FCMsgResponse : public FCMsg {
 public:
  FCMsgResponse() : FCMsg(FC_MSG_RESPONSE) {}
  bool success = false;
  int httpCode = 0;
  int responseType = FC_RESPONSE_NONE;
  int uploaderId = 0;
};

class FCMsgResponseGetCapability : public FCMsgResponse {
 public:
  std::vector<std::string> paths;
};

class FCMsgResponsePostServices : public FCMsgResponse {
 public:
  std::string id;
};

class FCMsgResponsePostDisplay : public FCMsgResponse {
 public:
  std::string uri;
  int remainingPages = 0;
};

class FCMsgDeleteInstance : public FCMsg {
 public:
  explicit FCMsgDeleteInstance(int uploaderId) : FCMsg(FC_MSG_DELETE_INSTANCE), uploaderId(uploaderId) {}
  int uploaderId;
};
