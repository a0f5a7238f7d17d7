/*
 * Creates menus either from a design record found by tag or from a position and size given by the
 * caller. Both creators meet in initWithParam, which initialises the cocos menu and then has
 * QZUISetViewParam place it in the parent node.
 */
#include "Classes/View/QZUIMenu.h"

#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIMenu* QZUIMenu::create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  static const char* const kFunction = "qz_client_ui::QZUIMenu::create";
  const QZUIDesignParam::MenuParam* menu = QZUIDesignParam::getInstance()->getMenuParam(tag);
  // Returns before allocating, as the lambda below dereferences the record.
  if (menu == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  auto initialise = [&](QZUIMenu* created) {
    created->setTag(tag);
    return created->initWithParam(&menu->position, &menu->size, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUIMenu(parentView), initialise, kFunction);
}

QZUIMenu* QZUIMenu::createWithParam(const QZUIDesignParam::Vec2& position, const QZUIDesignParam::Size& size,
                                    cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  // No tag is set on this route, so a caller that wants to find the menu by tag has to set one.
  auto initialise = [&](QZUIMenu* created) { return created->initWithParam(&position, &size, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIMenu(parentView), initialise, "qz_client_ui::QZUIMenu::createWithParam");
}

bool QZUIMenu::initWithParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                             cocos2d::Node* parentNode) {
  // The cocos menu must be initialised first; if that fails, the placement is not tried.
  return cocos2d::Menu::init() && QZUISetViewParam::setCocosMenuParam(this, position, size, parentNode);
}

}  // namespace qz_client_ui
