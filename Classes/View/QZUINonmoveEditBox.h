// QZUINonmoveEditBox: an edit box that takes a long text in two steps: its first 170 bytes at
// once (cut on a UTF-8 character boundary), the rest on a later frame. Main thread only.
#pragma once

#include <string>

#include "platform/cocos/ui/UIEditBox.h"

namespace qz_client_ui {

class QZUINonmoveEditBox : public cocos2d::ui::EditBox {
 public:
  // A box of `size` without a picture.
  static QZUINonmoveEditBox* create(const cocos2d::Size& size);

  // `text` in full, at once when it is shorter than kFirstPart + 1 bytes. The box stays
  // retained until the rest is set, so it may be released in between.
  void setTextEx(const std::string& text);

  static constexpr size_t kFirstPart = 170;

 protected:
  QZUINonmoveEditBox() = default;

 private:
  std::string pendingText_;
};

}  // namespace qz_client_ui
