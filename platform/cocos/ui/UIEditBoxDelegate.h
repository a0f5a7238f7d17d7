// EditBoxDelegate: what a text field reports to the code that owns it: editing began, the text
// changed, editing ended, and the return key. Called on the main thread.
#pragma once

#include <string>

namespace cocos2d {
namespace ui {

class EditBox;

class EditBoxDelegate {
 public:
  virtual ~EditBoxDelegate() = default;

  virtual void editBoxEditingDidBegin(EditBox*) {}
  virtual void editBoxTextChanged(EditBox*, const std::string&) {}
  virtual void editBoxEditingDidEnd(EditBox*) {}
  virtual void editBoxReturn(EditBox* editBox) = 0;
};

}  // namespace ui
}  // namespace cocos2d
