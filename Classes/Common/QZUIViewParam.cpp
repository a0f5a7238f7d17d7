#include "Classes/Common/QZUIViewParam.h"

namespace qz_client_ui {

// Pure, so that the base alone cannot be built; defined, because every derived destructor calls it.
QZUIViewParam::~QZUIViewParam() = default;

}  // namespace qz_client_ui
