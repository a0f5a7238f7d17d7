// EditBox: a text field's engine side — its box (with an optional picture), text, placeholder, length limit and
// delegate. This platform places no native text widget over it (the window layer's own edit controls take text input),
// so nothing calls the delegate from user input here; the owner sets and reads the text. Main thread only.
#pragma once

#include <string>

#include "platform/cocos/ui/UIEditBoxDelegate.h"
#include "platform/cocos/ui/UIWidget.h"

namespace cocos2d {

class Sprite;

namespace ui {

class EditBox : public Widget {
 public:
  // Null when the background picture cannot be found.
  static EditBox* create(const Size& size, const std::string& normalImage = "",
                         TextureResType texType = TextureResType::LOCAL);

  virtual bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage = "",
                                               TextureResType texType = TextureResType::LOCAL);

  virtual void setText(const char* text);
  virtual const char* getText() const { return _text.c_str(); }
  virtual void setPlaceHolder(const char* text) { _placeHolder = text != nullptr ? text : ""; }
  virtual const char* getPlaceHolder() const { return _placeHolder.c_str(); }
  // Kept for a native text widget; the text set here is not cut.
  virtual void setMaxLength(int maxLength) { _maxLength = maxLength; }
  virtual int getMaxLength() const { return _maxLength; }
  void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
  EditBoxDelegate* getDelegate() const { return _delegate; }
  void setContentSize(const Size& contentSize) override;

 protected:
  EditBox() = default;

  std::string _text;
  std::string _placeHolder;
  // The box's picture, centred; null without one.
  Sprite* _background = nullptr;
  int _maxLength = -1;
  EditBoxDelegate* _delegate = nullptr;
};

}  // namespace ui
}  // namespace cocos2d
