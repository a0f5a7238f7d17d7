/*
 * Tells whether a text shows on a screenshot by comparing two ink masks. textInk() renders the
 * expected text with the client's own layout code, screenInk() picks the pixels nearer the ink
 * colour than the background out of a screenshot area, and likeness() scores how well the shapes
 * overlap wherever they lie in their masks.
 */
#include "tests/e2e/ScreenText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "Classes/Common/QZUILocalizer.h"
#include "platform/cocos/CCFileUtils.h"
#include "platform/cocos/CCTextLayout.h"

namespace qze2e {

namespace {

constexpr int kHalfCover = 128;  // of 255: a pixel counts as ink from half the text's cover on

struct InkBox {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive; right < left: no ink
  int bottom = -1;
};

InkBox inkBox(const InkMask& mask) {
  // Starting with left and top past the last pixel and right and bottom at -1 lets the first inked
  // pixel set all four, and leaves right < left when there is none.
  InkBox box{mask.width, mask.height, -1, -1};
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (!mask.at(x, y)) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

std::unique_ptr<cocos2d::TextLayout> layOut(const std::string& text, const std::string& fontName, float size,
                                            float wrapWidth) {
  return std::make_unique<cocos2d::TextLayout>(text, fontName, size, cocos2d::TextHAlignment::CENTER, wrapWidth);
}

int packed(const std::vector<int>& colour) { return (colour[0] << 16) | (colour[1] << 8) | colour[2]; }

// This stands for the background, so the area must hold more pixels of plain ground than of any
// other single colour. On a tie the smallest packed value wins, as the map is in order; an area
// without pixels gives black.
std::vector<int> commonestColour(const qztest::Screenshot& shot, int left, int top, int width, int height) {
  std::map<int, int> counts;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) ++counts[packed(shot.pixel(x, y))];
  }
  const auto most =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most == counts.end()) return {0, 0, 0};
  return {(most->first >> 16) & 0xFF, (most->first >> 8) & 0xFF, most->first & 0xFF};
}

}  // namespace

int InkMask::count() const { return static_cast<int>(std::count(inked.begin(), inked.end(), 1)); }

InkMask textInk(const std::string& text, const qz_client_ui::QZUIDesignParam::FontParam& font, float windowScale,
                float wrapWidth) {
  float size = font.fontSize;
  std::unique_ptr<cocos2d::TextLayout> layout = layOut(text, font.fontName, size, wrapWidth);
  // The font shrinks a unit at a time, down to 1 at the least, until the text fits maxWidth; a
  // maxWidth of 0 means no limit. A step whose layout comes out with no width is dropped and the
  // last usable one kept.
  while (font.maxWidth > 0.0f && layout->getSize().width > font.maxWidth && size > 1.0f) {
    const float smaller = std::max(size - 1.0f, 1.0f);
    std::unique_ptr<cocos2d::TextLayout> narrower = layOut(text, font.fontName, smaller, wrapWidth);
    if (narrower->getSize().width < 1.0f) break;
    layout = std::move(narrower);
    size = smaller;
  }
  // Wrapped text keeps the full wrap width, so its centred lines have their margins in the mask.
  const float boxWidth = wrapWidth > 0.0f ? wrapWidth : layout->getSize().width;
  InkMask mask;
  mask.width = static_cast<int>(std::ceil(boxWidth * windowScale));
  mask.height = static_cast<int>(std::ceil(layout->getSize().height * windowScale));
  const std::vector<unsigned char> rgba = layout->renderWhite(mask.width, mask.height, 0.0f, windowScale);
  mask.inked.resize(rgba.size() / 4);
  // The text is drawn white, so only the alpha byte tells its cover: 127 is no ink, 128 is.
  for (size_t i = 0; i < mask.inked.size(); ++i) mask.inked[i] = rgba[i * 4 + 3] >= kHalfCover ? 1 : 0;
  return mask;
}

InkMask screenInk(const qztest::Screenshot& shot, int left, int top, int width, int height,
                  const std::vector<int>& inkColour) {
  const std::vector<int> ground = commonestColour(shot, left, top, width, height);
  const int towardInk[3] = {inkColour[0] - ground[0], inkColour[1] - ground[1], inkColour[2] - ground[2]};
  const int span = towardInk[0] * towardInk[0] + towardInk[1] * towardInk[1] + towardInk[2] * towardInk[2];
  InkMask mask;
  mask.width = std::max(width, 0);
  mask.height = std::max(height, 0);
  mask.inked.assign(static_cast<size_t>(mask.width) * mask.height, 0);
  // Ink of the background's own colour cannot be told apart, so the mask stays blank.
  if (span == 0) return mask;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      const std::vector<int> colour = shot.pixel(left + x, top + y);
      int along = 0;
      for (int c = 0; c < 3; ++c) along += (colour[c] - ground[c]) * towardInk[c];
      // How far the pixel lies from the ground toward the ink, as a text's cover blends it.
      if (2 * along >= span) mask.inked[static_cast<size_t>(y) * mask.width + x] = 1;
    }
  }
  return mask;
}

// Inked pixels shared by both, divided by those inked in either: 80 of 100 gives 0.8, equal shapes
// give 1. The boxes are laid corner on corner, so position does not count, but size does. A mask
// without ink gives 0, which also keeps the divisor above zero.
double likeness(const InkMask& first, const InkMask& second) {
  const InkBox a = inkBox(first);
  const InkBox b = inkBox(second);
  if (a.right < a.left || b.right < b.left) return 0.0;
  const int width = std::max(a.right - a.left, b.right - b.left) + 1;
  const int height = std::max(a.bottom - a.top, b.bottom - b.top) + 1;
  const auto inked = [](const InkMask& mask, const InkBox& box, int x, int y) {
    const int atX = box.left + x;
    const int atY = box.top + y;
    // Beyond the smaller box there is no ink, and the mask is not read there.
    return atX <= box.right && atY <= box.bottom && mask.at(atX, atY);
  };
  int both = 0;
  int either = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inFirst = inked(first, a, x, y);
      const bool inSecond = inked(second, b, x, y);
      both += inFirst && inSecond ? 1 : 0;
      either += inFirst || inSecond ? 1 : 0;
    }
  }
  return static_cast<double>(both) / either;
}

std::string localizedText(int textId) {
  // The static's initialiser runs once, on the first call, so the resource root is set before the
  // first lookup here.
  static const bool rootSet = [] {
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(QZ_BINARY_DIR "/Resources/");
    return true;
  }();
  (void)rootSet;
  return qz_client_ui::QZUILocalizer::getLocalizedStringById(textId);
}

}  // namespace qze2e
