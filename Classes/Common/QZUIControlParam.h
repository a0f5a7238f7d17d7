// The request and query parameters that views send up to the controller and the model. Each
// lives on the sender's stack for one call; the receiver identifies it by the code and a
// checked down-cast (QZUIParamCheck). The bases are abstract (pure virtual destructors);
// every member starts defined, so a sender may read the object after a refused query.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/OSSpecific/QZUIFilePickerFile.h"
#include "platform/cocos/CCVec2.h"

namespace qz_client_ui {

class QZUIControlParam {
 public:
  virtual ~QZUIControlParam() = 0;
};

// Request 0 (set-up values) and query 0 (current values).
class QZUIControlParamConfig : public QZUIControlParam {
 public:
  int mode = E_QZUI_MODE_MARKER;
  int width = E_QZUI_PEN_WIDTH_30;
  int color = E_QZUI_PEN_COLOR_BLACK;
};

// Request 8 and query 1.
class QZUIControlParamIPAddress : public QZUIControlParam {
 public:
  std::string ip;
};

// Request 9.
class QZUIControlParamPasscode : public QZUIControlParam {
 public:
  std::string passcode;
};

// Request 2.
class QZUIControlParamMode : public QZUIControlParam {
 public:
  int mode = 0;
};

// Request 3.
class QZUIControlParamPenColor : public QZUIControlParam {
 public:
  int color = 0;
};

// Request 4.
class QZUIControlParamPenWidth : public QZUIControlParam {
 public:
  int width = 0;
};

// Request 5: an E_QZUI_TOP_MENU item.
class QZUIControlParamTopMenu : public QZUIControlParam {
 public:
  int item = 0;
};

// Request 5 from the upload buttons (items 6-8): also the pressed button's centre in world
// coordinates; the board screen anchors the picker there.
class QZUIControlParamTopMenuWithPosition : public QZUIControlParamTopMenu {
 public:
  cocos2d::Vec2 position;
};

// Request 6, read first through this base for the action, then as pinch (2) or pan (3).
class QZUIControlParamFrameAction : public QZUIControlParam {
 public:
  ~QZUIControlParamFrameAction() override = 0;

  int action = 0;
  // The stroke that the gesture cancels.
  int strokeId = 0;

 protected:
  explicit QZUIControlParamFrameAction(int frameAction) : action(frameAction) {}
};

class QZUIControlParamFrameActionPinch : public QZUIControlParamFrameAction {
 public:
  QZUIControlParamFrameActionPinch() : QZUIControlParamFrameAction(E_QZUI_FRAME_ACTION_PINCH) {}

  // Pinch centre and zoom factor.
  float x = 0.0f;
  float y = 0.0f;
  float scale = 0.0f;
  int phase = E_QZUI_TOUCH_TYPE_NONE;
};

class QZUIControlParamFrameActionPan : public QZUIControlParamFrameAction {
 public:
  QZUIControlParamFrameActionPan() : QZUIControlParamFrameAction(E_QZUI_FRAME_ACTION_PAN) {}

  float x = 0.0f;
  float y = 0.0f;
  int phase = E_QZUI_TOUCH_TYPE_NONE;
};

// Request 7: one step of a stroke (E_QZUI_TOUCH_TYPE), in world coordinates.
class QZUIControlParamTouch : public QZUIControlParam {
 public:
  int type = 0;
  cocos2d::Vec2 location;
  cocos2d::Vec2 previousLocation;
  int strokeId = 0;
};

// Request 16: 1 slides the menus out, 0 brings them back.
class QZUIControlParamMenuChangeType : public QZUIControlParam {
 public:
  int type = 0;
};

// Request 23: a client configuration key index and its new value.
class QZUIControlParamSetting : public QZUIControlParam {
 public:
  int key = 0;
  std::string value;
};

// Request 19: the picked files, in the order picked. kind is 0 for every upload.
class QZUIControlParamFileUpload : public QZUIControlParam {
 public:
  int kind = 0;
  std::vector<QZUIFilePickerFile> files;
};

// Query 3: what the board currently permits.
class QZUIControlParamOperationState : public QZUIControlParam {
 public:
  bool pageAdditionAllowed = false;
  bool pageSwitchingAllowed = false;
  bool inputSwitchingAllowed = false;
  bool penAllowed = false;
  bool markerAllowed = false;
  bool cameraUploadAllowed = false;
  bool fileUploadAllowed = false;
  bool documentUploadAllowed = false;
  bool connectedInputExists = false;
};

// Query 2.
class QZUIControlParamLoginState : public QZUIControlParam {
 public:
  bool networkConnected = false;
  // Free space in MiB of the drive that holds the program.
  float availableDiskSpace = 0.0f;
};

// Query 4: the board picture's rectangle on screen.
class QZUIControlParamDrawRect : public QZUIControlParam {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// Query 6.
class QZUIControlParamStrokeState : public QZUIControlParam {
 public:
  bool writing = false;
};

// Query 5: whether the board screen's menus are still sliding.
class QZUIControlParamUIFrameState : public QZUIControlParam {
 public:
  bool moving = false;
};

// Request 14: a text event of the input boxes: the native text window's (0-2) and the connect
// screen's inputs' (3-7).
class QZUIControlParamTextEvent : public QZUIControlParam {
 public:
  enum Event {
    kWindowShown = 0,
    kWindowHidden = 1,
    kTextChanged = 2,
    kAddressCleared = 3,
    kAddressEditingEnded = 4,
    kAddressEditingBegan = 5,
    kPasscodeEditingEnded = 6,
    kPasscodeEditingBegan = 7,
  };
  int event = 0;
};

// Request 24: the address chosen in the history list.
class QZUIControlParamHistory : public QZUIControlParam {
 public:
  std::string ip;
};

// Request 18: the chosen licence entry; `unused` stays empty and is not read.
class QZUIControlParamDisplayLicense : public QZUIControlParam {
 public:
  std::string name;
  std::string unused;
};

}  // namespace qz_client_ui
