// The ui widgets in one include, as the UI code writes it: #include "ui/CocosGUI.h".
#pragma once

#include "platform/cocos/ui/UICheckBox.h"
#include "platform/cocos/ui/UIEditBox.h"
#include "platform/cocos/ui/UIEditBoxDelegate.h"
#include "platform/cocos/ui/UILayout.h"
#include "platform/cocos/ui/UIListView.h"
#include "platform/cocos/ui/UIScrollView.h"
#include "platform/cocos/ui/UIWidget.h"
