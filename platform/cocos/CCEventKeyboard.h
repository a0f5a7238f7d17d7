// EventKeyboard: a key pressed or released. The codes the screens test have fixed values:
// KEY_ESCAPE 6, KEY_TAB 8, KEY_KP_ENTER 35 (the main Return key reports 35 as well); the other
// names are this layer's own. Main thread only.
#pragma once

#include "platform/cocos/CCEvent.h"

namespace cocos2d {

class EventKeyboard : public Event {
 public:
  enum class KeyCode {
    KEY_NONE = 0,
    KEY_PAUSE = 1,
    KEY_SCROLL_LOCK = 2,
    KEY_PRINT = 3,
    KEY_ESCAPE = 6,
    KEY_BACK = KEY_ESCAPE,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_BACK_TAB = 9,
    KEY_SHIFT = 10,
    KEY_CTRL = 11,
    KEY_ALT = 12,
    KEY_CAPS_LOCK = 13,
    KEY_INSERT = 14,
    KEY_HOME = 15,
    KEY_PG_UP = 16,
    KEY_DELETE = 17,
    KEY_END = 18,
    KEY_PG_DOWN = 19,
    KEY_LEFT_ARROW = 20,
    KEY_RIGHT_ARROW = 21,
    KEY_UP_ARROW = 22,
    KEY_DOWN_ARROW = 23,
    KEY_SPACE = 24,
    KEY_KP_ENTER = 35,
    KEY_ENTER = KEY_KP_ENTER,
    KEY_RETURN = KEY_KP_ENTER,
    KEY_0 = 40,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
    KEY_A = 60,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,
    KEY_F1 = 90,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
  };

  EventKeyboard(KeyCode keyCode, bool isPressed) : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

  KeyCode getKeyCode() const { return _keyCode; }
  bool isPressed() const { return _isPressed; }

 private:
  KeyCode _keyCode;
  bool _isPressed;
};

}  // namespace cocos2d
