// The view-update parameters sent down from the model or the controller to the running
// scene, one per call on the sender's stack. Abstract base; main thread only.
#pragma once

#include <string>

namespace qz_client_ui {

class QZUIViewParam {
 public:
  virtual ~QZUIViewParam() = 0;
};

// View update 1.
class QZUIViewParamBottomMenu : public QZUIViewParam {
 public:
  int mode = 0;
  int color = 0;
  int width = 0;
  bool markerEnabled = false;
  bool penEnabled = false;
  bool moveEnabled = false;
};

// View update 2: which page, input and upload buttons are enabled.
class QZUIViewParamTopMenu : public QZUIViewParam {
 public:
  bool page_add = false;
  bool page_sw = false;
  bool input_sw = false;
  bool camera = false;
  bool file = false;
  bool document = false;
};

// View update 3: an E_QZUI_VIEW_MODE.
class QZUIViewParamViewMode : public QZUIViewParam {
 public:
  int mode = 0;
};

// View update 10: an E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT.
class QZUIViewParamFileCommunicationResult : public QZUIViewParam {
 public:
  int result = 0;
};

// View update 19 on the board screen: the path of a file handed to the application.
class QZUIViewParamFileName : public QZUIViewParam {
 public:
  std::string fileName;
};

}  // namespace qz_client_ui
