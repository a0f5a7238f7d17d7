// The edit box under the include path the UI code may use: #include "ui/UIEditBox/UIEditBox.h".
#pragma once

#include "platform/cocos/ui/UIEditBox.h"
