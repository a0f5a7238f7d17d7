// Label: a text drawn with a system font (see TextLayout for the fonts and sizes). Every
// change lays the text out at once, so the content size is exact right after a setter, with
// no window and no GL: the text's own size, or with dimensions the dimension width and the
// given height (the measured one when it is 0). The picture is drawn into a texture when the
// label is next drawn, at the view's scale (design points to window pixels), so text shown
// smaller or larger than its design size stays sharp. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cocos/CCColor.h"
#include "platform/cocos/CCNode.h"
#include "platform/cocos/CCTextAlignment.h"

namespace cocos2d {

class Sprite;
class TextLayout;

class Label : public Node {
 public:
  static Label* create();
  static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlignment = TextHAlignment::LEFT,
                                     TextVAlignment vAlignment = TextVAlignment::TOP);

  ~Label() override;

  bool init() override;

  virtual void setString(const std::string& text);
  virtual const std::string& getString() const { return _text; }
  virtual void setSystemFontName(const std::string& fontName);
  virtual const std::string& getSystemFontName() const { return _fontName; }
  virtual void setSystemFontSize(float fontSize);
  virtual float getSystemFontSize() const { return _fontSize; }
  // Straight (not premultiplied) colour; its alpha fades the whole text.
  virtual void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _textColor; }

  void setAlignment(TextHAlignment hAlignment);
  void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
  void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
  TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
  void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
  TextVAlignment getVerticalAlignment() const { return _vAlignment; }

  // A width above 0 wraps the text at it; a height of 0 takes the text's height.
  void setDimensions(float width, float height);
  const Size& getDimensions() const { return _dimensions; }
  void setWidth(float width) { setDimensions(width, _dimensions.height); }
  float getWidth() const { return _dimensions.width; }
  void setHeight(float height) { setDimensions(_dimensions.width, height); }
  float getHeight() const { return _dimensions.height; }

  int getStringNumLines() const;
  float getWidestLineWidth() const;
  // Characters of the text that no installed font can draw.
  int getUnknownGlyphCount() const;

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  Label();
  // Lays the text out again and sets the content size; the picture is redrawn on next use.
  void relayout();
  void updatePicture(float scale);
  void releaseStripes();
  Mat4 snappedToPixels(const Mat4& transform) const;
  float textTop() const;
  // Window pixels per design point of the view showing the label (1 without a view).
  static float viewScale();

  std::string _text;
  std::string _fontName;
  float _fontSize = 12.0f;
  Color4B _textColor = Color4B::WHITE;
  TextHAlignment _hAlignment = TextHAlignment::LEFT;
  TextVAlignment _vAlignment = TextVAlignment::TOP;
  Size _dimensions;
  std::unique_ptr<TextLayout> _layout;
  // The picture in stripes from the top; not children, so the label's children are only the
  // caller's.
  std::vector<Sprite*> _stripes;
  // Pixel sizes every GL implementation takes for a texture; wider text is cut at the right.
  static constexpr int kStripeHeight = 2048;
  static constexpr int kMaxPictureWidth = 8192;
  bool _pictureStale = true;
  float _pictureScale = 1.0f;
};

}  // namespace cocos2d
