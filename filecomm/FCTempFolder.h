// FCTempFolder: the run's private folder for temporary files (JPEG copies, the assembled PDF):
// made once, mode 0700, with mkdtemp under ${TMPDIR:-/tmp}, and removed at exit when empty.
// Any thread.
#pragma once

#include <string>

class FCTempFolder {
 public:
  // The folder with a trailing "/", or empty when it cannot be made (logged once).
  static const std::string& path();
  // True when `file` names an entry directly inside `folder` (given with its trailing "/"),
  // other than "." and "..".
  static bool isDirectlyInside(const std::string& file, const std::string& folder);
};
