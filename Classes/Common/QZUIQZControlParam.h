// The tool selection that the bottom-menu model hands to the session model
// (QZUIModelIF::updateQZController, type 0). Abstract base; main thread only.
#pragma once

namespace qz_client_ui {

class QZUIQZControlParam {
 public:
  virtual ~QZUIQZControlParam() = 0;
};

class QZUIQZControlParamBottomMenu : public QZUIQZControlParam {
 public:
  int mode = 0;
  int color = 0;
  int width = 0;
};

}  // namespace qz_client_ui
