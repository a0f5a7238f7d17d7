// The engine layer's umbrella header: everything in namespace cocos2d the UI uses.
// Each class states its own thread contract; most are main-thread only.
#pragma once

#include "platform/cocos/CCAutoreleasePool.h"
#include "platform/cocos/CCData.h"
#include "platform/cocos/CCFileUtils.h"
#include "platform/cocos/CCImage.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCRef.h"
