// QZUIViewQuillmarkControlIF: the controller as the views see it. Requests and queries go
// up the parent chain to it; parameters live on the sender's stack. Main thread only.
#pragma once

#include "Classes/Common/QZUIControlParam.h"

namespace qz_client_ui {

class QZUIViewQuillmarkControlIF {
 public:
  virtual ~QZUIViewQuillmarkControlIF() = default;
  // A request (E_QZUI_CONTROL_PARAM_REQUEST_TYPE); true when it was carried out.
  virtual bool notifyUpdateEvent(int requestCode, QZUIControlParam* param) = 0;
  // A query (E_QZUI_CONTROL_PARAM_GET_TYPE); on true the answer is written into param.
  virtual bool notifyGetEvent(int queryCode, QZUIControlParam* param) = 0;
};

}  // namespace qz_client_ui
