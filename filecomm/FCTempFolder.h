// FCTempFolder: the run's private folder for temporary files (JPEG copies, the assembled PDF):
// made once, mode 0700, with mkdtemp under ${TMPDIR:-/tmp}, and removed at exit when empty, or
// with everything in it by removeAll on the program's exit path. Any thread.
#pragma once

#include <string>

class FCTempFolder {
 public:
  // The folder with a trailing "/", or empty when it cannot be made (logged once).
  static const std::string& path();
  // True when `file` names an entry directly inside `folder` (given with its trailing "/"),
  // other than "." and "..".
  static bool isDirectlyInside(const std::string& file, const std::string& folder);
  // Removes the folder and the files directly inside it; makes no folder when the run made
  // none. The folder first moves to a fresh name, so no file can be made at its path any more;
  // a file made by a creation already under way is removed in a further round. True when no
  // folder of the run is left.
  static bool removeAll();
};
