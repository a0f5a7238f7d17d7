/*
 * Reads text off screenshots of the running client by comparing ink. The pixels of a strip that
 * have a font's colour are matched against the same text rendered by textInk at the canvas's
 * scale. Strips arrive in design coordinates, go through ShowAllMapping into the window and are
 * then shifted by the window's position. The status line and the dialog titles are both recognised
 * this way, against one shared threshold, and the waiting methods take a new screenshot at each
 * poll.
 */
#include "tests/e2e/ConnectScreenFixture.h"

#include "tests/e2e/ScreenText.h"
#include "tests/support/TestSupport.h"

namespace qze2e {

namespace {

using qz_client_ui::QZUIDesignParam;

const QZUIDesignParam& design() { return *QZUIDesignParam::getInstance(); }

constexpr double kSameText = 0.9;  // the same text drawn alike is above this; others lie far below
constexpr int kFirstStatusLabel = 19;
constexpr int kLastStatusLabel = 23;

}  // namespace

InkMask ConnectScreenFixture::inkIn(const qztest::Screenshot& shot, const ShowAllMapping& canvas,
                                    const DesignRect& strip, const QZUIDesignParam::FontParam& font) {
  const WindowGeometry shape = geometry();
  // Both corners are mapped and then subtracted, so the size passed on is in window pixels too,
  // not in design units.
  const WindowPoint from = canvas.toWindow(strip.x, strip.y);
  const WindowPoint to = canvas.toWindow(strip.x + strip.width, strip.y + strip.height);
  return screenInk(shot, shape.x + from.x, shape.y + from.y, to.x - from.x, to.y - from.y,
                   {font.color.r, font.color.g, font.color.b});
}

double ConnectScreenFixture::textLikeness(const qztest::Screenshot& shot, const ShowAllMapping& canvas,
                                          const DesignRect& strip, const std::string& text,
                                          const QZUIDesignParam::FontParam& font, float wrapWidth) {
  return likeness(inkIn(shot, canvas, strip, font), textInk(text, font, canvas.scale(), wrapWidth));
}

int ConnectScreenFixture::statusLabelShown(const qztest::Screenshot& shot) {
  const ShowAllMapping canvas = connectCanvas();
  // The ink is taken once, in label 19's colour, and compared with all five labels, which relies
  // on them sharing that colour.
  const InkMask seen =
      inkIn(shot, canvas, connectScreen::statusLine(), design().getLabelParam(kFirstStatusLabel)->font);
  // An empty strip is told apart from an unknown text (-1), so that waiting for tag 0 means
  // waiting for a blank line.
  if (seen.count() == 0) return 0;
  for (int tag = kFirstStatusLabel; tag <= kLastStatusLabel; ++tag) {
    const QZUIDesignParam::LabelParam* label = design().getLabelParam(tag);
    if (likeness(seen, textInk(localizedText(label->textId), label->font, canvas.scale())) > kSameText) return tag;
  }
  return -1;
}

::testing::AssertionResult ConnectScreenFixture::waitForStatusLabel(int tag, std::chrono::milliseconds limit) {
  // Keeps the last reading for the failure message. A poll without a screenshot leaves it as it
  // was.
  int shown = -1;
  const bool seen = qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot("status-line");
        if (!shot) return false;
        shown = statusLabelShown(*shot);
        return shown == tag;
      },
      limit);
  if (seen) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the status line showed "
                                       << (shown == 0  ? "nothing"
                                           : shown < 0 ? "no status text"
                                                       : "label " + std::to_string(shown))
                                       << ", not " << (tag == 0 ? "nothing" : "label " + std::to_string(tag));
}

bool ConnectScreenFixture::dialogShown(const qztest::Screenshot& shot, int layerTag) {
  // The title is found in three steps: layer tag to dialog tag, dialog to title label, label to
  // localized text.
  const QZUIDesignParam::ModalDialogParam* dialog =
      design().getModalDialogParam(design().getModalLayerTwoButtonParam(layerTag)->dialogTag);
  const QZUIDesignParam::LabelParam* title = design().getLabelParam(dialog->titleLabelTag);
  return textLikeness(shot, connectCanvas(), twoButtonDialog::titleText(layerTag), localizedText(title->textId),
                      title->font, title->dimensions.width) > kSameText;
}

bool ConnectScreenFixture::waitForDialogShown(int layerTag, std::chrono::milliseconds limit) {
  return qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot("dialog-" + std::to_string(layerTag));
        return shot && dialogShown(*shot, layerTag);
      },
      limit);
}

std::map<std::string, std::optional<std::string>> ConnectScreenFixture::addressKeys() const {
  // The map gets the same six entries at each call, so two snapshots can be compared as a whole.
  std::map<std::string, std::optional<std::string>> keys{{"QZ_SERVER_ADDRESS", iniValue("QZ_SERVER_ADDRESS")}};
  for (int i = 1; i <= 5; ++i) {
    const std::string key = "QZ_IP_HISTORY_" + std::to_string(i);
    keys[key] = iniValue(key);
  }
  return keys;
}

}  // namespace qze2e
