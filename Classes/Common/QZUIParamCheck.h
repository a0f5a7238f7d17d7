// QZUIParamCheck: how a receiver identifies a parameter object by its dynamic class, and the
// one error line of a refused request or a failed UI step. Stateless; any thread.
#pragma once

namespace qz_client_ui {

class QZUIParamCheck {
 public:
  QZUIParamCheck() = delete;

  // Logs "[QZUI] ERROR <file>:<line>" under `function`.
  static void logError(const char* function, const char* file, int line);

  // `param` as a Target when its dynamic class is Target or derives from it; otherwise (null,
  // the base itself, a sibling) logs the error line for file:line and gives null.
  template <class Target, class Base>
  static Target* cast(Base* param, const char* function, const char* file, int line) {
    Target* target = dynamic_cast<Target*>(param);
    if (target == nullptr) logError(function, file, line);
    return target;
  }
};

}  // namespace qz_client_ui

// The caller's own source file and line go into the error line.
#define QZUI_PARAM_CAST(Target, param, function) \
  qz_client_ui::QZUIParamCheck::cast<Target>((param), (function), __FILE__, __LINE__)
#define QZUI_LOG_ERROR(function) qz_client_ui::QZUIParamCheck::logError((function), __FILE__, __LINE__)
