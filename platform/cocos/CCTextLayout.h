// TextLayout: one text laid out with a system font through Pango, measured and drawn with
// Cairo. Sizes are absolute pixels through a font map of the layer's own with hinted metrics
// off, so the desktop's DPI and font settings never change a layout. "Meiryo UI" and
// "Meiryo UI-Bold" are drawn with Noto Sans CJK (regular and bold); DejaVu Sans fills in
// glyphs a font lacks. Needs no window and no GL. Main thread only (the font map is shared).
#pragma once

#include <string>
#include <vector>

#include "platform/cocos/CCSize.h"
#include "platform/cocos/CCTextAlignment.h"

typedef struct _PangoLayout PangoLayout;

namespace cocos2d {

// An installed font family and weight.
struct FontFace {
  std::string family;
  bool bold;
};

class TextLayout {
 public:
  // The face a system font name is drawn with: "Meiryo UI" and "Meiryo UI-Bold" (and an empty
  // name) are Noto Sans CJK JP regular and bold; any other name is taken as a family.
  static FontFace mapFontName(const std::string& fontName);

  // `wrapWidth` above 0 breaks lines at words (inside a word when one does not fit) so that
  // none is wider; lines are aligned inside that width, else inside the widest line.
  TextLayout(const std::string& text, const std::string& fontName, float fontSize, TextHAlignment alignment,
             float wrapWidth);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // The exact logical size of the text (fractional pixels); (0, 0) for an empty text or a
  // size of 0 or less.
  Size getSize() const { return _size; }
  int getLineCount() const;
  float getWidestLineWidth() const;
  // Characters that no installed font could draw.
  int getUnknownGlyphCount() const;
  // The text in white as premultiplied RGBA rows (top row first) of a width x height pixel
  // box, drawn `scale` pixels to the layout's pixel with its top `top` layout pixels below the
  // box's top edge (the layout itself does not change with the scale). Empty for an empty box.
  std::vector<unsigned char> renderWhite(int width, int height, float top, float scale = 1.0f) const;

 private:
  PangoLayout* _layout = nullptr;
  Size _size;
};

}  // namespace cocos2d
