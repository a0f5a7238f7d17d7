// CheckBox: a two-state button drawn from up to five pictures — the box, the box while pressed,
// the cross (shown when selected), and the box and cross while disabled; an empty name means
// no picture, and a missing pressed or disabled picture falls back to the plain one. A click
// (press and release over the box) toggles it and reports the new state once; moving off
// before the release cancels; setSelected reports nothing. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/cocos/ui/UIWidget.h"

namespace cocos2d {

class Sprite;

namespace ui {

class CheckBox : public Widget {
 public:
  enum class EventType { SELECTED, UNSELECTED };
  using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

  static CheckBox* create();
  // Null when a named picture cannot be loaded.
  static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                          const std::string& cross, const std::string& backGroundDisabled,
                          const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
  static CheckBox* create(const std::string& backGround, const std::string& cross,
                          TextureResType texType = TextureResType::LOCAL);

  bool init() override;
  // False (logged) when a named picture cannot be loaded.
  virtual bool init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                    TextureResType texType = TextureResType::LOCAL);

  // Each false (logged) when the picture cannot be loaded; the empty name clears it.
  bool loadTextures(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                    TextureResType texType = TextureResType::LOCAL);
  bool loadTextureBackGround(const std::string& name, TextureResType texType = TextureResType::LOCAL);
  bool loadTextureBackGroundSelected(const std::string& name, TextureResType texType = TextureResType::LOCAL);
  bool loadTextureFrontCross(const std::string& name, TextureResType texType = TextureResType::LOCAL);
  bool loadTextureBackGroundDisabled(const std::string& name, TextureResType texType = TextureResType::LOCAL);
  bool loadTextureFrontCrossDisabled(const std::string& name, TextureResType texType = TextureResType::LOCAL);

  void setSelected(bool selected);
  bool isSelected() const { return _selected; }
  void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxCallback = callback; }

  void setEnabled(bool enabled) override;
  void setContentSize(const Size& contentSize) override;

  // The picture nodes, for tests and looks; each shows only when it is the one to show.
  Sprite* getBackGroundRenderer() const { return _backGround; }
  Sprite* getBackGroundSelectedRenderer() const { return _backGroundSelected; }
  Sprite* getFrontCrossRenderer() const { return _frontCross; }
  Sprite* getBackGroundDisabledRenderer() const { return _backGroundDisabled; }
  Sprite* getFrontCrossDisabledRenderer() const { return _frontCrossDisabled; }

 protected:
  CheckBox() = default;

  void releaseUpEvent() override;
  void onPressStateChanged() override;
  bool loadPicture(Sprite* renderer, const std::string& name, TextureResType texType);
  void centrePictures();
  void updateLook();

  Sprite* _backGround = nullptr;
  Sprite* _backGroundSelected = nullptr;
  Sprite* _frontCross = nullptr;
  Sprite* _backGroundDisabled = nullptr;
  Sprite* _frontCrossDisabled = nullptr;
  bool _selected = false;
  ccCheckBoxCallback _checkBoxCallback;
};

}  // namespace ui
}  // namespace cocos2d
