/*
 * Builds one selectable address row and turns a touch on it into a request to the parent view.
 * create runs initWithParam, which makes the coloured inner layer, keeps the design colours and
 * registers the touch listener; setIpAddress then adds the text, without which the row is blank
 * and would send an empty address. The touch handlers recolour the row through paint, which works
 * on whichever parts exist.
 */
#include "Classes/View/QZUIHistoryItemLayer.h"

#include "Classes/Common/QZUICommon.h"
#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCTouch.h"

namespace qz_client_ui {

namespace {

constexpr int kRowTag = 197;
constexpr int kAddressLabelTag = 198;
constexpr int kCoverTag = 199;
constexpr int kEllipsisLabelTag = 200;
// A longer address is cut (at a character boundary at or below this many bytes).
constexpr size_t kShownAddressBytes = 170;
// A wider address ends under the "..." cover.
constexpr float kAddressWidth = 550.0f;

const cocos2d::Color3B kHighlightBackground(204, 204, 204);
const cocos2d::Color4B kHighlightText(76, 76, 76, 255);

cocos2d::Color4B textColourOf(const QZUIDesignParam::LabelWithTextParam& record) {
  const QZUIDesignParam::Color& colour = record.font.color;
  return cocos2d::Color4B(colour.r, colour.g, colour.b, colour.a);
}

}  // namespace

QZUIHistoryItemLayer* QZUIHistoryItemLayer::create(cocos2d::Node* historyLayer, QZUIViewCommon* historyView) {
  auto initialise = [&](QZUIHistoryItemLayer* row) { return row->initWithParam(kRowTag, historyLayer); };
  return QZUI_FINISH_CREATE(new QZUIHistoryItemLayer(historyView), initialise,
                            "qz_client_ui::QZUIHistoryItemLayer::create");
}

bool QZUIHistoryItemLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIHistoryItemLayer::initWithParam";
  QZUIDesignParam* design = QZUIDesignParam::getInstance();
  const QZUIDesignParam::ColorFrameParam* frame = design->getColorFrameParam(tag);
  const QZUIDesignParam::LabelWithTextParam* text = design->getLabelWithTextParam(kAddressLabelTag);
  // The label record is needed already here, although the label comes later, because its colour is
  // what restoreColours goes back to.
  if (frame == nullptr || text == nullptr ||
      !initWithColorFrameParam(&frame->position, &frame->size, frame->color, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // Made with the row's own tag. paint recolours this layer, not the row itself, so it must exist
  // before the first touch.
  _inner = QZUILayerColor::create(tag, this, this);
  if (_inner == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(_inner);
  _normalBackground = cocos2d::Color3B(frame->color.r, frame->color.g, frame->color.b);
  _normalText = textColourOf(*text);
  auto* listener = cocos2d::EventListenerTouchOneByOne::create();
  // Swallowing keeps a touch the row has taken from the listeners behind it, such as the history
  // layer's, which would hide the list.
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event* event) { return onTouchBegan(touch, event); };
  listener->onTouchMoved = [this](cocos2d::Touch* touch, cocos2d::Event* event) { onTouchMoved(touch, event); };
  listener->onTouchEnded = [this](cocos2d::Touch* touch, cocos2d::Event* event) { onTouchEnded(touch, event); };
  listener->onTouchCancelled = [this](cocos2d::Touch* touch, cocos2d::Event* event) { onTouchCancelled(touch, event); };
  // Binding the listener to this node ends it together with the row, so the captured pointer is
  // not used after that.
  cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

// Call it once per row, after create: each call adds new nodes and does not remove earlier ones.
// On false the row may be left with only some of its parts, so the caller should drop it.
bool QZUIHistoryItemLayer::setIpAddress(const std::string& address) {
  static const char* const kFunction = "qz_client_ui::QZUIHistoryItemLayer::setIpAddress";
  // Kept uncut, since this is what a release sends: of a 200-byte address the label gets at most
  // 170 bytes, while the request carries all 200.
  _address = address;
  QZUIDesignParam* design = QZUIDesignParam::getInstance();
  const QZUIDesignParam::LabelWithTextParam* text = design->getLabelWithTextParam(kAddressLabelTag);
  if (text == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  _label = QZUILabel::createWithPixcelPosition(
      text->position, &text->font, QZUICommon::cutOnCharacterBoundary(address, kShownAddressBytes), this, this);
  if (_label == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(_label);
  // A label of exactly 550 still fits and needs no cover; at 551 the cover and the dots are added.
  if (_label->getContentSize().width <= kAddressWidth) return true;
  const QZUIDesignParam::LabelWithTextParam* dots = design->getLabelWithTextParam(kEllipsisLabelTag);
  _cover = QZUILayerColor::create(kCoverTag, this, this);
  if (_cover == nullptr || dots == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // Siblings draw in the order they are added, so the cover hides the label's end and the dots,
  // added last, lie on top of it.
  addChild(_cover);
  _ellipsis = QZUILabel::createWithPixcelPosition(dots->position, &dots->font, dots->text, this, this);
  if (_ellipsis == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(_ellipsis);
  return true;
}

// isVisible reports a node's own flag only. When the history layer hides itself its rows still
// count as visible, so the walk up to the root is what stops a hidden row from taking touches.
bool QZUIHistoryItemLayer::isShownWithAncestors() const {
  for (const cocos2d::Node* node = this; node != nullptr; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

bool QZUIHistoryItemLayer::contains(cocos2d::Touch* touch) const {
  // In the row's own space its lower left corner is the origin, so the test holds wherever the
  // list has scrolled the row.
  cocos2d::Vec2 at = convertToNodeSpace(touch->getLocation());
  cocos2d::Size size = getContentSize();
  return cocos2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(at);
}

bool QZUIHistoryItemLayer::onTouchBegan(cocos2d::Touch* touch, cocos2d::Event*) {
  // Returning false here also means that no move, end or cancel of this touch reaches the row.
  if (!isShownWithAncestors() || !contains(touch)) return false;
  highlight();
  return true;
}

// The highlight follows the finger: sliding off the row shows that a release there selects
// nothing, and sliding back arms it again.
void QZUIHistoryItemLayer::onTouchMoved(cocos2d::Touch* touch, cocos2d::Event*) {
  if (contains(touch)) {
    highlight();
  } else {
    restoreColours();
  }
}

void QZUIHistoryItemLayer::onTouchEnded(cocos2d::Touch* touch, cocos2d::Event*) {
  if (contains(touch)) {
    QZUIControlParamHistory history;
    history.ip = _address;
    // The parameter lives on the stack, so a receiver must copy what it wants to keep.
    QZUIViewCommon::notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SELECT_HISTORY, &history);
  }
  restoreColours();
}

void QZUIHistoryItemLayer::onTouchCancelled(cocos2d::Touch*, cocos2d::Event*) { restoreColours(); }

// The cover takes the background colour too, or it would stand out as a patch over the label. The
// null checks serve rows without text and addresses narrow enough to need no cover.
void QZUIHistoryItemLayer::paint(const cocos2d::Color3B& background, const cocos2d::Color4B& text) {
  _inner->setColor(background);
  if (_cover != nullptr) _cover->setColor(background);
  if (_label != nullptr) _label->setTextColor(text);
  if (_ellipsis != nullptr) _ellipsis->setTextColor(text);
}

void QZUIHistoryItemLayer::highlight() { paint(kHighlightBackground, kHighlightText); }

void QZUIHistoryItemLayer::restoreColours() { paint(_normalBackground, _normalText); }

}  // namespace qz_client_ui
