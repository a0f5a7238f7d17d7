// QZUIScreenMetrics: the primary screen's size in pixels, as the design tables ask for it
// once when they are first built. The window-services layer installs its own source at
// start-up; until then the answer is "unknown" (0 x 0), which keeps the normal layout.
// Tests install a fake. Main thread only.
#pragma once

namespace qz_client_ui {

class QZUIScreenMetrics {
 public:
  virtual ~QZUIScreenMetrics() = default;
  virtual int getScreenWidth() = 0;
  virtual int getScreenHeight() = 0;

  // The installed source, or the one that knows no screen. Never null.
  static QZUIScreenMetrics* getInstance();
  // Installs `metrics` (not owned; it must outlive its use); null restores the default.
  static void setInstance(QZUIScreenMetrics* metrics);
};

}  // namespace qz_client_ui
