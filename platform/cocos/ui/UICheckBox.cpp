/*
 * Keeps five picture nodes as children and shows the ones that fit the current state. Loading a
 * picture, selecting, enabling and pressing each end in updateLook, which works out visibility
 * afresh from the flags and from which nodes have a texture. A click flips the selection before
 * the listener is told. The nodes are made by the plain init, which has to succeed before any
 * picture is loaded.
 */
#include "platform/cocos/ui/UICheckBox.h"

#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCSprite.h"

namespace cocos2d {
namespace ui {

CheckBox* CheckBox::create() {
  CheckBox* box = new CheckBox();
  if (!box->init()) {
    delete box;
    return nullptr;
  }
  // The autorelease pool takes over the creating reference, so a caller that wants to keep the box
  // retains it or adds it to a parent.
  box->autorelease();
  return box;
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType) {
  CheckBox* box = new CheckBox();
  if (!box->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType)) {
    delete box;
    return nullptr;
  }
  box->autorelease();
  return box;
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross, TextureResType texType) {
  // The pressed and disabled pictures stay empty, so those states use the plain box and cross.
  return create(backGround, "", cross, "", "", texType);
}

bool CheckBox::init() {
  if (!Widget::init()) return false;
  Sprite** pictures[] = {&_backGround, &_backGroundSelected, &_frontCross, &_backGroundDisabled, &_frontCrossDisabled};
  for (Sprite** picture : pictures) {
    // Nodes that already exist are kept, so a repeated init does not add a second set. The crosses
    // get order 1 to draw over the boxes at 0.
    if (*picture != nullptr) continue;
    *picture = Sprite::create();
    if (*picture == nullptr) return false;
    Node::addChild(*picture, picture == &_frontCross || picture == &_frontCrossDisabled ? 1 : 0);
  }
  setTouchEnabled(true);
  updateLook();
  return true;
}

bool CheckBox::init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                    TextureResType texType) {
  // The && matters: loadPicture uses the nodes without a null check, so they have to exist first.
  return init() && loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
}

bool CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType) {
  bool loaded = loadTextureBackGround(backGround, texType);
  // The load stands before "&& loaded" so that it runs even after an earlier failure. One bad name
  // therefore does not keep the other pictures from loading, though the result is still false.
  loaded = loadTextureBackGroundSelected(backGroundSelected, texType) && loaded;
  loaded = loadTextureFrontCross(cross, texType) && loaded;
  loaded = loadTextureBackGroundDisabled(backGroundDisabled, texType) && loaded;
  return loadTextureFrontCrossDisabled(frontCrossDisabled, texType) && loaded;
}

// Loads or clears one picture; clearing counts as success. Size, positions and visibility are
// brought up to date after a failure as well. Once the box has a size, a new background no longer
// changes it: a 40x40 box given a 60x60 picture stays 40x40, with the picture centred at (20, 20).
bool CheckBox::loadPicture(Sprite* renderer, const std::string& name, TextureResType texType) {
  bool loaded = true;
  if (name.empty()) {
    renderer->setTexture(nullptr);
  } else if (texType != TextureResType::LOCAL) {
    log("CheckBox: pictures from sprite sheets are not supported: %s", name.c_str());
    loaded = false;
  } else if (!renderer->setTexture(name)) {
    log("CheckBox: cannot load the picture %s", name.c_str());
    loaded = false;
  }
  // A box without a size of its own takes its background's.
  if (renderer == _backGround && _contentSize.equals(Size::ZERO)) setContentSize(renderer->getContentSize());
  centrePictures();
  updateLook();
  return loaded;
}

bool CheckBox::loadTextureBackGround(const std::string& name, TextureResType texType) {
  return loadPicture(_backGround, name, texType);
}

bool CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType texType) {
  return loadPicture(_backGroundSelected, name, texType);
}

bool CheckBox::loadTextureFrontCross(const std::string& name, TextureResType texType) {
  return loadPicture(_frontCross, name, texType);
}

bool CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType texType) {
  return loadPicture(_backGroundDisabled, name, texType);
}

bool CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType texType) {
  return loadPicture(_frontCrossDisabled, name, texType);
}

void CheckBox::setSelected(bool selected) {
  _selected = selected;
  updateLook();
}

void CheckBox::setEnabled(bool enabled) {
  Widget::setEnabled(enabled);
  updateLook();
}

void CheckBox::setContentSize(const Size& contentSize) {
  Widget::setContentSize(contentSize);
  centrePictures();
}

void CheckBox::centrePictures() {
  for (Sprite* picture : {_backGround, _backGroundSelected, _frontCross, _backGroundDisabled, _frontCrossDisabled}) {
    // A size may be set before init has made the nodes, hence the null check.
    if (picture != nullptr) picture->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
  }
}

void CheckBox::updateLook() {
  // This node is the last one init creates, so when it exists the other four do too.
  if (_frontCrossDisabled == nullptr) return;
  auto hasPicture = [](const Sprite* picture) { return picture->getTexture() != nullptr; };
  // A pressed look needs an enabled box and a disabled look a disabled one, so exactly one of the
  // three box pictures shows. Box and cross fall back separately: disabled and selected with only
  // a disabled cross loaded, the plain box shows under the disabled cross.
  bool pressedLook = _enabled && _highlighted && hasPicture(_backGroundSelected);
  bool disabledBox = !_enabled && hasPicture(_backGroundDisabled);
  bool disabledCross = !_enabled && hasPicture(_frontCrossDisabled);
  _backGround->setVisible(!pressedLook && !disabledBox);
  _backGroundSelected->setVisible(pressedLook);
  _backGroundDisabled->setVisible(disabledBox);
  _frontCross->setVisible(_selected && !disabledCross);
  _frontCrossDisabled->setVisible(_selected && disabledCross);
}

void CheckBox::onPressStateChanged() { updateLook(); }

void CheckBox::releaseUpEvent() {
  // The listener may drop the last outside reference to this box, so it holds one on itself until
  // the base class has finished.
  retain();
  setSelected(!_selected);
  if (_checkBoxCallback) {
    // Calling a copy lets the listener replace itself through addEventListener without destroying
    // the function that is running.
    ccCheckBoxCallback callback = _checkBoxCallback;
    callback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
  }
  Widget::releaseUpEvent();
  release();
}

}  // namespace ui
}  // namespace cocos2d
