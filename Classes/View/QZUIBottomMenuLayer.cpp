/*
 * Builds the bottom tool panel and keeps its menus in step with the mode, colour and width handed
 * to update. The panel passes itself to its parts as their parent view, so their requests arrive
 * at notifyQZUI, which first asks upwards whether a stroke is being written and then forwards or
 * absorbs them. State flows the other way through update, which sets the mode menu and the eraser
 * menu and leaves the rest of the pen pop-up to updatePenMenu.
 */
#include "Classes/View/QZUIBottomMenuLayer.h"

#include "Classes/Common/QZUICommon.h"
#include "Classes/Common/QZUIControlParam.h"
#include "Classes/OSSpecific/QZUIOSSpecificViewStateCommon.h"
#include "Classes/View/QZUIEraserRadioMenu.h"
#include "Classes/View/QZUIModeRadioMenu.h"
#include "Classes/View/QZUIPenMenuLayer.h"
#include "Classes/View/QZUIPenWidthRadioMenu.h"
#include "Classes/View/QZUIScaleMenu.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

namespace {

constexpr const char kUpdate[] = "qz_client_ui::QZUIBottomMenuLayer::update";

}  // namespace

QZUIBottomMenuLayer* QZUIBottomMenuLayer::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIBottomMenuLayer* layer) { return layer->initWithParam(78, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIBottomMenuLayer(parentView), initialise,
                            "qz_client_ui::QZUIBottomMenuLayer::create");
}

bool QZUIBottomMenuLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  // The chain stops at the first part that cannot be built, and the pointers of the parts after it
  // stay null. update uses the menus without testing them, so it needs a panel for which this
  // method returned true.
  const bool built = QZUIMenuLayer::initWithParam(tag, parentNode) &&
                     addPart(penMenu_ = QZUIPenMenuLayer::create(this, this)) &&
                     addPart(modeMenu_ = QZUIModeRadioMenu::create(this, this)) &&
                     addPart(scaleMenu_ = QZUIScaleMenu::create(this, this)) &&
                     addPart(line_ = QZUILayerColor::create(79, this, this));
  if (!built) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIBottomMenuLayer::initWithParam");
    return false;
  }
  penMenu_->setVisible(false);
  scaleMenu_->setVisible(QZUIOSSpecificViewStateCommon::getInstance()->isScaleMenuAvailable());
  return true;
}

bool QZUIBottomMenuLayer::addPart(cocos2d::Node* part) {
  if (part != nullptr) addChild(part);
  return part != nullptr;
}

bool QZUIBottomMenuLayer::strokeBeingWritten() {
  // A query that fails is logged and counts as no stroke, so requests still get through.
  QZUIControlParamStrokeState state;
  if (!QZUIViewCommon::notifyGetQZUI(E_QZUI_CONTROL_PARAM_GET_TYPE_STROKE_STATE, &state)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIBottomMenuLayer::notifyQZUI");
    return false;
  }
  return state.writing;
}

bool QZUIBottomMenuLayer::notifyQZUI(int requestCode, QZUIControlParam* param) {
  // The true answer makes an absorbed request look the same to the menu as one that was carried
  // out.
  if (strokeBeingWritten()) {
    QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client_ui::QZUIBottomMenuLayer::notifyQZUI", __LINE__,
                                   "[QZUI] Stroke is Writting");
    return true;
  }
  return QZUIViewCommon::notifyQZUI(requestCode, param);
}

void QZUIBottomMenuLayer::update(int mode, int color, int width, bool markerEnabled, bool penEnabled,
                                 bool moveEnabled) {
  QZLogger* logger = QZLogger::getInstance();
  logger->logAt(QZ_LOG_DEBUG, kUpdate, __LINE__, "[QZUI]QZUIBottomMenuLayer::update mode:%s, color:%s, width:%s",
                QZUICommon::convertMode2String(mode).c_str(), QZUICommon::convertPenColor2String(color).c_str(),
                QZUICommon::convertPenWidth2String(width).c_str());
  logger->logAt(QZ_LOG_DEBUG, kUpdate, __LINE__, "[QZUI] marker=%d,pen=%d,move=%d", markerEnabled, penEnabled,
                moveEnabled);
  modeMenu_->setModeEnabled(penEnabled, markerEnabled, moveEnabled);
  modeMenu_->selectMode(mode);
  // The eraser choice sits inside the pen pop-up as a menu of its own, so it has to be told the
  // mode separately.
  penMenu_->getEraserMenu()->selectMode(mode);
  updatePenMenu(mode, color, width, penEnabled);
}

void QZUIBottomMenuLayer::updatePenMenu(int mode, int color, int width, bool penEnabled) {
  const bool drawingTool = mode == E_QZUI_MODE_PEN || mode == E_QZUI_MODE_MARKER;
  // For any other mode the pop-up keeps its last colour, width and visibility.
  if (!drawingTool && mode != E_QZUI_MODE_ERASER && mode != E_QZUI_MODE_MOVE) return;
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, kUpdate, __LINE__, "[QZUI] pen menu for mode %s",
                                 QZUICommon::convertMode2String(mode).c_str());
  // The eraser and move modes have no colour or width, so NONE is selected for both.
  penMenu_->setPenColor(drawingTool ? color : E_QZUI_PEN_COLOR_NONE);
  penMenu_->getWidthMenu()->selectPenWidth(drawingTool ? width : E_QZUI_PEN_WIDTH_NONE);
  // The pop-up offers the pen's colours and widths and the eraser, so it goes with those two.
  penMenu_->setVisible((mode == E_QZUI_MODE_PEN || mode == E_QZUI_MODE_ERASER) && penEnabled);
}

}  // namespace qz_client_ui
