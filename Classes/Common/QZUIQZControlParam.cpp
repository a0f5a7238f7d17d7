#include "Classes/Common/QZUIQZControlParam.h"

namespace qz_client_ui {

// Pure, so that the base alone cannot be built; defined, because every derived destructor calls it.
QZUIQZControlParam::~QZUIQZControlParam() = default;

}  // namespace qz_client_ui
