/*
 * Keeps a text's layout, content size and picture in step. Layout setters store a changed value
 * and call relayout, which replaces the layout, sets the content size and marks the picture stale
 * without making pixels. draw compares that mark and the view's scale with the last picture, has
 * updatePicture rebuild the stripes if either calls for it, and visits each stripe with a
 * transform shifted onto whole pixels. The glyphs are rendered white and tinted in draw, so a
 * colour change costs neither layout nor rendering.
 */
#include "platform/cocos/CCLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLView.h"
#include "platform/cocos/CCPlatformMacros.h"
#include "platform/cocos/CCSprite.h"
#include "platform/cocos/CCTextLayout.h"
#include "platform/cocos/CCTexture2D.h"

namespace cocos2d {

Label* Label::create() {
  auto* label = new Label();
  if (!label->init()) {
    delete label;
    return nullptr;
  }
  label->autorelease();
  return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  Label* label = create();
  if (label == nullptr) return nullptr;
  // The fields are set directly so that one relayout covers them all; the setters would lay the
  // text out once per changed value.
  label->_text = text;
  label->_fontName = font;
  label->_fontSize = fontSize;
  label->_dimensions = dimensions;
  label->_hAlignment = hAlignment;
  label->_vAlignment = vAlignment;
  label->relayout();
  return label;
}

Label::Label() = default;

Label::~Label() { releaseStripes(); }

bool Label::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  // Gives _layout its first value: the line and width getters and textTop dereference it without a
  // null check.
  relayout();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == _text) return;
  _text = text;
  relayout();
}

void Label::setSystemFontName(const std::string& fontName) {
  if (fontName == _fontName) return;
  _fontName = fontName;
  relayout();
}

void Label::setSystemFontSize(float fontSize) {
  if (fontSize == _fontSize) return;
  _fontSize = fontSize;
  relayout();
}

void Label::setTextColor(const Color4B& color) { _textColor = color; }

void Label::setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
  if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
  _hAlignment = hAlignment;
  _vAlignment = vAlignment;
  relayout();
}

void Label::setDimensions(float width, float height) {
  // Negative sizes become 0, meaning no fixed size, before the comparison: (-5, 40) is stored as
  // (0, 40), and passing it again does nothing.
  Size dimensions(width < 0.0f ? 0.0f : width, height < 0.0f ? 0.0f : height);
  if (dimensions == _dimensions) return;
  _dimensions = dimensions;
  relayout();
}

int Label::getStringNumLines() const { return _layout->getLineCount(); }

float Label::getWidestLineWidth() const { return _layout->getWidestLineWidth(); }

int Label::getUnknownGlyphCount() const { return _layout->getUnknownGlyphCount(); }

void Label::relayout() {
  _layout = std::make_unique<TextLayout>(_text, _fontName, _fontSize, _hAlignment, _dimensions.width);
  Size text = _layout->getSize();
  // Each axis is chosen on its own: dimensions of 200 x 0 around a text measured at 150 x 36 give
  // 200 x 36.
  setContentSize(Size(_dimensions.width > 0.0f ? _dimensions.width : text.width,
                      _dimensions.height > 0.0f ? _dimensions.height : text.height));
  _pictureStale = true;
}

// Points from the top of the content box down to the text. A box 100 high with a text 40 high
// gives 0, 30 or 60 for top, centre and bottom; a text taller than its box gives a negative value
// unless it is top aligned.
float Label::textTop() const {
  float room = _contentSize.height - _layout->getSize().height;
  switch (_vAlignment) {
    case TextVAlignment::CENTER:
      return room / 2.0f;
    case TextVAlignment::BOTTOM:
      return room;
    case TextVAlignment::TOP:
      break;
  }
  return 0.0f;
}

float Label::viewScale() {
  GLView* view = Director::getInstance()->getOpenGLView();
  float scale = view != nullptr ? view->getScaleX() : 1.0f;
  // Callers divide by the scale, so it must stay above zero.
  return scale > 0.0f ? scale : 1.0f;
}

// A picture whose pixels fall between the window's would be sampled between texels and
// blurred: an unrotated label moves its picture (less than half a pixel) onto whole pixels.
Mat4 Label::snappedToPixels(const Mat4& transform) const {
  GLView* view = Director::getInstance()->getOpenGLView();
  // These two terms are non-zero under rotation or skew, where no shift could line up all the
  // pixels.
  if (view == nullptr || transform.m[1] != 0.0f || transform.m[4] != 0.0f) return transform;
  float scale = viewScale();
  const Vec2& origin = view->getViewPortRect().origin;
  // With a scale of 1.5, an origin of 0 and m[12] at 10.5, left is 15.75 pixels; it rounds to 16,
  // and the 0.25 pixel goes back into the matrix as about 0.17 points.
  float left = static_cast<float>(std::lround(origin.x)) + transform.m[12] * scale;
  // The top edge is snapped, not the bottom one, because the stripes are laid out from the top.
  float top =
      static_cast<float>(std::lround(origin.y)) + (transform.m[5] * _contentSize.height + transform.m[13]) * scale;
  Mat4 snapped = transform;
  snapped.m[12] += (std::round(left) - left) / scale;
  snapped.m[13] += (std::round(top) - top) / scale;
  return snapped;
}

void Label::releaseStripes() {
  for (Sprite* stripe : _stripes) stripe->release();
  _stripes.clear();
}

// Long texts (a licence) can be taller than a texture may be: the picture is cut into
// stripes, each drawn on its own, top down.
void Label::updatePicture(float scale) {
  // Recorded before any step that can fail, so a failed picture is not tried again on each draw
  // but only after a relayout or a scale change.
  _pictureStale = false;
  _pictureScale = scale;
  releaseStripes();
  int width = std::min(static_cast<int>(std::ceil(_contentSize.width * scale)), kMaxPictureWidth);
  int height = static_cast<int>(std::ceil(_contentSize.height * scale));
  // A picture 5000 pixels high gives stripes of 2048, 2048 and 904 rows; a height of 0 gives none.
  for (int top = 0; top < height; top += kStripeHeight) {
    int rows = std::min(kStripeHeight, height - top);
    std::vector<unsigned char> pixels = _layout->renderWhite(width, rows, textTop() - top / scale, scale);
    if (pixels.empty()) return;
    // The texture's size in points keeps one texture pixel on one window pixel.
    Size stripeSize(static_cast<float>(width) / scale, static_cast<float>(rows) / scale);
    auto* texture = new Texture2D();
    bool made = texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                      Texture2D::PixelFormat::RGBA8888, width, rows, stripeSize);
    Sprite* stripe = made ? Sprite::createWithTexture(texture) : nullptr;
    // Drops the reference from new whether or not a sprite was made; the sprite must hold its own
    // for the texture to live on.
    texture->release();
    if (stripe == nullptr) return;
    // Balanced by releaseStripes.
    stripe->retain();
    stripe->setAnchorPoint(Vec2::ZERO);
    // y runs upwards and the anchor is the bottom-left corner, so this is the stripe's lower edge.
    // Rounding up to whole rows can put it below the box: 10.3 points at scale 1 make 11 rows and
    // y = -0.7, with the top still exact.
    stripe->setPosition(0.0f, _contentSize.height - (static_cast<float>(top) + rows) / scale);
    _stripes.push_back(stripe);
  }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  float scale = viewScale();
  if (_pictureStale || scale != _pictureScale) updatePicture(scale);
  if (_textColor.a == 0) return;
  Mat4 onPixels = snappedToPixels(transform);
  for (Sprite* stripe : _stripes) {
    // The stripes are not children, so the label's colour, opacity and order must be copied to
    // them on each draw.
    stripe->setColor(Color3B(_textColor.r, _textColor.g, _textColor.b));
    stripe->setOpacity(_textColor.a);
    stripe->setGlobalZOrder(_globalZOrder);
    stripe->visit(renderer, onPixels, flags);
  }
}

}  // namespace cocos2d
