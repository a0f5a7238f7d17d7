/*
 * Writes an error line naming the caller's position, which callers pass in using `__LINE__`.
 */
#include "Classes/Common/QZUIParamCheck.h"

#include "client/QZLogger.h"

namespace qz_client_ui {

void QZUIParamCheck::logError(const char* function, const char* file, int line) {
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, function, line, "[QZUI] ERROR %s:%d\n", file, line);
}

}  // namespace qz_client_ui
