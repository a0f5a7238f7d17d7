#include "Classes/Common/QZUIControlParam.h"

namespace qz_client_ui {

// Pure, so that the base alone cannot be built; defined, because every derived destructor calls it.
QZUIControlParam::~QZUIControlParam() = default;
QZUIControlParamFrameAction::~QZUIControlParamFrameAction() = default;

}  // namespace qz_client_ui
