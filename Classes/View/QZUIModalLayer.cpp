/*
 * Builds a coloured cover that claims touches, and supplies the parts that busy covers and dialogs
 * are made from. The overload taking a position and a size is the common step: the colour-frame
 * overload and initBusyCover each look up their own kind of record and pass its values there. The
 * touch listener is attached in that one place. addSpinner is a separate step, so a derived layer
 * can add other children before it.
 */
#include "Classes/View/QZUIModalLayer.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUISprite.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"
#include "cocos2d.h"

namespace qz_client_ui {

namespace {

constexpr int kCoverFrame = 125;

// __LINE__ is taken here, so the touch messages share one line number and are told apart by their
// text.
void logTouch(const char* line) {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client_ui::QZUIModalLayer", __LINE__, "%s", line);
}

}  // namespace

QZUIModalLayer* QZUIModalLayer::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModalLayer* layer) { return layer->initWithParam(kCoverFrame, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIModalLayer(parentView), initialise, "qz_client_ui::QZUIModalLayer::create");
}

// Does not set the node's tag; whoever looks up the record has to call setTag.
bool QZUIModalLayer::initWithParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                                   const QZUIDesignParam::Color& colour, int, cocos2d::Node* parentNode) {
  if (!initWithColorFrameParam(position, size, colour, parentNode)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIModalLayer::initWithParam");
    return false;
  }
  // Registered for this layer, so the layer's own menus above it take their touches first
  // and nothing drawn below gets any.
  cocos2d::EventListenerTouchOneByOne* listener = cocos2d::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Returning true claims the touch. A listener swallows only what it has claimed, so with false
  // the touch would go on to the nodes below, and no moved or ended event would arrive here.
  listener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) {
    logTouch("[QZUI] onTouchBegan@ModalLayer");
    return true;
  };
  listener->onTouchMoved = [](cocos2d::Touch*, cocos2d::Event*) { logTouch("[QZUI] onTouchMoved@ModalLayer"); };
  listener->onTouchEnded = [](cocos2d::Touch*, cocos2d::Event*) { logTouch("[QZUI] onTouchEnded@ModalLayer"); };
  // The listener is bound to this node, and the dispatcher drops it when the node is destroyed, so
  // no removal call is needed.
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

bool QZUIModalLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(tag);
  if (frame == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIModalLayer::initWithParam");
    return false;
  }
  setTag(tag);
  return initWithParam(&frame->position, &frame->size, frame->color, tag, parentNode);
}

// Returns the record so that the derived init can read its label and spinner tags without a second
// lookup.
const QZUIDesignParam::ModalLayerIndicatorParam* QZUIModalLayer::initBusyCover(int tag, cocos2d::Node* parentNode,
                                                                               const char* function) {
  const QZUIDesignParam::ModalLayerIndicatorParam* record =
      QZUIDesignParam::getInstance()->getModalLayerIndicatorParam(tag);
  if (record == nullptr || !initWithParam(&record->position, &record->size, record->color, tag, parentNode)) {
    QZUI_LOG_ERROR(function);
    return nullptr;
  }
  setTag(tag);
  QZUISprite* background = QZUISprite::create(record->backgroundImageTag, this, this);
  if (background == nullptr) {
    QZUI_LOG_ERROR(function);
    return nullptr;
  }
  // Added before the derived init adds its own children, so at equal z-order the box is drawn
  // beneath them.
  addChild(background);
  return record;
}

QZUISprite* QZUIModalLayer::addSpinner(int imageTag) {
  QZUISprite* spinner = QZUISprite::create(imageTag, this, this);
  if (spinner == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIModalLayer::addSpinner");
    return nullptr;
  }
  // Rotation turns about the anchor point. Changing the anchor does not change the position, so
  // the picture's middle now lies on the design point; a caller whose design point is a corner
  // must shift the spinner afterwards.
  spinner->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
  addChild(spinner);
  // Positive angles turn clockwise in cocos2d-x, hence the minus sign.
  spinner->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(1.0f, -360.0f)));
  return spinner;
}

}  // namespace qz_client_ui
