// QZUIInputWindowListener: what the native text box tells the field it lies over: editing
// began (the box was shown), the text changed, editing ended (the box was hidden).
// Main thread only.
#pragma once

#include <string>

namespace qz_client_ui {

class QZUIInputWindowListener {
 public:
  virtual void onEditingDidBegin() = 0;
  virtual void onTextChanged(const std::string& text) = 0;
  virtual void onEditingDidEnd() = 0;
  virtual ~QZUIInputWindowListener() = default;
};

}  // namespace qz_client_ui
