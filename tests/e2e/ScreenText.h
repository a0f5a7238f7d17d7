// Reading a text off the screen as a user does: the client's labels draw their text through the
// engine's text layout at the window's scale, one texture pixel on one window pixel, so the same
// layout drawn here gives the same ink. A strip of a screenshot is compared with the ink of the
// texts it may show, and the likeness names the one shown. Test (main) thread only: the text
// layout's font map is not shared across threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Common/QZUIDesignParam.h"
#include "tests/runner/ProgramRunner.h"

namespace qze2e {

// Which pixels of a box hold ink, top row first.
struct InkMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> inked;  // 1 a pixel

  bool at(int x, int y) const { return inked[static_cast<size_t>(y) * width + x] != 0; }
  int count() const;
};

// A text as a label of this font draws it at `windowScale` window pixels a design unit: the
// font shrunk a point at a time while the text is wider than the font's maximum width (as the
// screens fit their labels), lines broken at `wrapWidth` design units when above 0.
InkMask textInk(const std::string& text, const qz_client_ui::QZUIDesignParam::FontParam& font, float windowScale,
                float wrapWidth = 0.0f);

// The ink in a box of a screenshot (screen pixels): pixels that lie more than half-way from the
// box's commonest colour (the ground) toward `inkColour`.
InkMask screenInk(const qztest::Screenshot& shot, int left, int top, int width, int height,
                  const std::vector<int>& inkColour);

// How alike two inks are, laid on each other at the top-left corners of their inked areas: the
// pixels inked in both over the pixels inked in either, 1 for the same ink, 0 when either is empty.
double likeness(const InkMask& first, const InkMask& second);

// A text id's text in the language the client shows (its language files in this build tree).
std::string localizedText(int textId);

}  // namespace qze2e
