// The picker's vocabulary: a picked file's orientation, the platform dialog's outcome and the
// check code the board screen receives. Plain integer enumerations that travel as int;
// constants, any thread.
#pragma once

namespace qz_client_ui {

// How a picked picture is turned; the PDF assembly rotates its page by it.
enum QZUIFilePickerOrientation {
  ORIENTATION_UP = 0,
  ORIENTATION_DOWN = 1,
  ORIENTATION_LEFT = 2,
  ORIENTATION_RIGHT = 3,
  ORIENTATION_UP_MIRRORED = 4,
  ORIENTATION_DOWN_MIRRORED = 5,
  ORIENTATION_LEFT_MIRRORED = 6,
  ORIENTATION_RIGHT_MIRRORED = 7,
  ORIENTATION_NONE = 8,
};

// What the platform dialog answered.
enum QZUIFilePickerResult {
  RESULT_OK = 0,
  RESULT_FAIL = 1,
  RESULT_CANCEL = 2,
  RESULT_NONE = 3,
};

// What the board screen is told after the checks.
enum QZUIFilePickerCheckCode {
  CHECK_CODE_OK = 0,
  CHECK_CODE_CANCEL = 1,
  // The dialog failed.
  CHECK_CODE_READ_ERROR = 2,
  CHECK_CODE_TOO_MANY_FILES = 3,
  CHECK_CODE_UNSUPPORTED_EXTENSION = 4,
  // Any other dialog outcome.
  CHECK_CODE_OTHER = 5,
};

}  // namespace qz_client_ui
