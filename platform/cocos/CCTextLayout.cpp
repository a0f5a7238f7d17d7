/*
 * Builds a Pango layout in the constructor and answers from it afterwards. Text, font, alignment
 * and wrap width are set first, then the size is measured once into _size; the getters and
 * renderWhite work from that same layout. All layouts share one context, created on first use.
 * Pango counts in fractions of a pixel, PANGO_SCALE to the pixel, so lengths are multiplied on the
 * way in and divided on the way out.
 */
#include "platform/cocos/CCTextLayout.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace cocos2d {

namespace {

// The desktop's fonts never reach the UI's texts: this context keeps its own font map with
// a fixed resolution and unhinted metrics, so a width measured once holds everywhere.
PangoContext* sharedContext() {
  static PangoContext* context = [] {
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 96.0);
    PangoContext* created = pango_font_map_create_context(fontMap);
    // The context holds its own reference to the font map, so this one can be dropped.
    g_object_unref(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(created, options);
    cairo_font_options_destroy(options);
    // Rounding glyphs to whole pixels would add up along a line and make widths depend on the size
    // drawn.
    pango_context_set_round_glyph_positions(created, FALSE);
    return created;
  }();
  return context;
}

PangoFontDescription* describeFont(const std::string& fontName, float fontSize) {
  PangoFontDescription* description = pango_font_description_new();
  FontFace face = TextLayout::mapFontName(fontName);
  // Pango reads this as a comma-separated list in order of preference.
  pango_font_description_set_family(description, (face.family + ",DejaVu Sans").c_str());
  pango_font_description_set_weight(description, face.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in pixels, so the resolution does not scale it: 20 stays 20 pixels, where
  // 20 points at 96 dpi would be about 26.7.
  pango_font_description_set_absolute_size(description, fontSize * PANGO_SCALE);
  return description;
}

PangoAlignment pangoAlignment(TextHAlignment alignment) {
  switch (alignment) {
    case TextHAlignment::CENTER:
      return PANGO_ALIGN_CENTER;
    case TextHAlignment::RIGHT:
      return PANGO_ALIGN_RIGHT;
    case TextHAlignment::LEFT:
      break;
  }
  return PANGO_ALIGN_LEFT;
}

}  // namespace

FontFace TextLayout::mapFontName(const std::string& fontName) {
  // Exact match only: another name ending in "-Bold" is taken whole as a family, in normal weight.
  bool bold = fontName == "Meiryo UI-Bold";
  bool meiryo = bold || fontName == "Meiryo UI";
  return {meiryo || fontName.empty() ? "Noto Sans CJK JP" : fontName, bold};
}

TextLayout::TextLayout(const std::string& text, const std::string& fontName, float fontSize, TextHAlignment alignment,
                       float wrapWidth)
    : _layout(pango_layout_new(sharedContext())) {
  // Text that cannot be drawn still gets a valid, empty layout, so the other methods can use it;
  // _size then stays (0, 0).
  bool drawable = !text.empty() && fontSize > 0.0f;
  pango_layout_set_text(_layout, drawable ? text.c_str() : "", -1);
  if (fontSize > 0.0f) {
    PangoFontDescription* description = describeFont(fontName, fontSize);
    pango_layout_set_font_description(_layout, description);
    pango_font_description_free(description);
  }
  pango_layout_set_alignment(_layout, pangoAlignment(alignment));
  if (wrapWidth > 0.0f) {
    // Rounded down, so the limit never exceeds the width asked for: 100.5 pixels are 102912 units.
    pango_layout_set_width(_layout, static_cast<int>(std::floor(wrapWidth * PANGO_SCALE)));
    pango_layout_set_wrap(_layout, PANGO_WRAP_WORD_CHAR);
  }
  if (!drawable) return;
  PangoRectangle logical;
  pango_layout_get_extents(_layout, nullptr, &logical);
  _size = Size(static_cast<float>(logical.width) / PANGO_SCALE, static_cast<float>(logical.height) / PANGO_SCALE);
}

TextLayout::~TextLayout() { g_object_unref(_layout); }

// Pango counts one line even in an empty layout; the height check turns that into 0.
int TextLayout::getLineCount() const { return _size.height > 0.0f ? pango_layout_get_line_count(_layout) : 0; }

float TextLayout::getWidestLineWidth() const {
  int widest = 0;
  for (GSList* line = pango_layout_get_lines_readonly(_layout); line != nullptr; line = line->next) {
    PangoRectangle logical;
    // Line extents are measured from the line's own start, so the shift from centring or right
    // alignment does not count.
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(line->data), nullptr, &logical);
    if (logical.width > widest) widest = logical.width;
  }
  return static_cast<float>(widest) / PANGO_SCALE;
}

int TextLayout::getUnknownGlyphCount() const { return pango_layout_get_unknown_glyphs_count(_layout); }

std::vector<unsigned char> TextLayout::renderWhite(int width, int height, float top, float scale) const {
  if (width <= 0 || height <= 0 || scale <= 0.0f) return {};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cairo = cairo_create(surface);
  // Scaled before the move, so top is in layout pixels too: 5 at scale 2 lands 10 pixels down.
  cairo_scale(cairo, scale, scale);
  cairo_set_source_rgba(cairo, 1.0, 1.0, 1.0, 1.0);
  cairo_move_to(cairo, 0.0, top);
  pango_cairo_show_layout(cairo, _layout);
  cairo_destroy(cairo);
  // Cairo may hold back drawing; the flush is required before its pixels are read directly.
  cairo_surface_flush(surface);

  // Cairo keeps premultiplied ARGB in native-endian words; textures take R, G, B, A bytes.
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
  const unsigned char* rows = cairo_image_surface_get_data(surface);
  // Source rows are stepped by Cairo's stride, which may include padding, while the output rows
  // are packed.
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t argb;
      std::memcpy(&argb, rows + static_cast<size_t>(y) * stride + x * 4, sizeof argb);
      unsigned char* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Shifts work on the word's value, so byte order does not matter: 0xAABBCCDD comes out as
      // BB, CC, DD, AA.
      out[0] = static_cast<unsigned char>(argb >> 16);
      out[1] = static_cast<unsigned char>(argb >> 8);
      out[2] = static_cast<unsigned char>(argb);
      out[3] = static_cast<unsigned char>(argb >> 24);
    }
  }
  cairo_surface_destroy(surface);
  return rgba;
}

}  // namespace cocos2d
