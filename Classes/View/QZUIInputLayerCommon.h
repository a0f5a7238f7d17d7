// QZUIInputLayerCommon: what the connect screen's address and passcode inputs share: their
// frame with the left-edge picture and the field, and how they pass the field's text events on
// to the screen: the field's "editing began" (0) and "editing ended" (1) become the input's own
// events, "text changed" (2) goes on as it is, anything else stops there. Main thread only.
#pragma once

#include "Classes/View/QZUIInputBox.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUISprite.h"
#include "Classes/View/QZUIViewCommon.h"

namespace qz_client_ui {

class QZUIControlParam;

class QZUIInputLayerCommon {
 public:
  struct Events {
    int began;
    int ended;
    // Logged at DEBUG before each, when not null.
    const char* beganLog;
    const char* endedLog;
  };

  QZUIInputLayerCommon() = delete;

  // `layer` as colour frame `tag` in `parentNode`, with picture `edgeTag` and field `fieldTag`
  // added as its children. False (logged under `function`) when any of them cannot be built.
  static bool buildFrame(QZUILayerColor* layer, int tag, cocos2d::Node* parentNode, int edgeTag, int fieldTag,
                         QZUISprite** edge, QZUIInputBox** field, const char* function);

  // A request of `layer`'s field: a text event (request 14) is relayed to the layer's parent
  // view; any other request stops here. True, unless the text event's parameter is of another
  // class (logged under `function`).
  static bool relay(QZUIViewCommon* layer, int requestCode, QZUIControlParam* param, const Events& events,
                    const char* function);
  // Sends text event `event` to `layer`'s parent view.
  static void send(QZUIViewCommon* layer, int event);
};

}  // namespace qz_client_ui
