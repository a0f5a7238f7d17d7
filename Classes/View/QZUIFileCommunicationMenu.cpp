/*
 * Describes the three upload buttons to the base class, which builds them, and replaces its
 * sendRequest so that the request carries a position besides the item.
 */
#include "Classes/View/QZUIFileCommunicationMenu.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUIMenuRequest.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIFileCommunicationMenu* QZUIFileCommunicationMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIFileCommunicationMenu* menu) { return menu->initWithParam(74, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIFileCommunicationMenu(parentView), initialise,
                            "qz_client_ui::QZUIFileCommunicationMenu::create");
}

// The tags 70, 69 and 68 are also used by the key getters in the class, so change them in both
// places.
bool QZUIFileCommunicationMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  return initWithButtons(tag, parentNode,
                         {{70, E_QZUI_TOP_MENU_DOCUMENT_UPLOAD, "[User] Press pdf_upload Button"},
                          {69, E_QZUI_TOP_MENU_IMAGE_UPLOAD, "[User] Press image_upload Button"},
                          {68, E_QZUI_TOP_MENU_CAMERA_UPLOAD, "[User] Press camera_upload Button"}});
}

void QZUIFileCommunicationMenu::sendRequest(const Button& button) {
  const cocos2d::Size size = button.item->getContentSize();
  QZUIControlParamTopMenuWithPosition request;
  request.item = button.spec.item;
  // Half the width right and half the height down leads from a top-left anchor to the centre: a
  // 100 by 60 button anchored at world (200, 500) gives (250, 470). Another anchor point would
  // need another offset.
  request.position = button.item->convertToWorldSpace(button.item->getAnchorPointInPoints()) +
                     cocos2d::Vec2(size.width / 2, -size.height / 2);
  // The request is a local object, so a receiver must copy what it wants to keep beyond this call.
  QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOP_MENU, &request,
                         "qz_client_ui::QZUIFileCommunicationMenu::sendRequest");
}

}  // namespace qz_client_ui
