// The connect screen's flows: the fixture of the real client, with the connect screen's texts read
// off the screen (which status line shows, a dialog's title, any strip's text) and the address
// keys of the INI.
// Test thread only.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "Classes/Common/QZUIDesignParam.h"
#include "tests/e2e/ClientFixture.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/e2e/ScreenText.h"

namespace qze2e {

constexpr int kClientUpdateDialog = 29;
constexpr int kVersionWarningDialog = 37;
// An address of the history that no flow connects to.
constexpr const char* kEarlierAddress = "127.0.0.7";

class ConnectScreenFixture : public ClientFixture {
 protected:
  // How alike the ink in `strip` is to `text` in `font` drawn at the canvas's scale, the ink being
  // the font's colour over whatever ground the strip has.
  double textLikeness(const qztest::Screenshot& shot, const ShowAllMapping& canvas, const DesignRect& strip,
                      const std::string& text, const qz_client_ui::QZUIDesignParam::FontParam& font,
                      float wrapWidth = 0.0f);
  // The status label (19 to 23) whose text the status line shows; 0 when it shows none, -1 when it
  // shows something else.
  int statusLabelShown(const qztest::Screenshot& shot);
  // Screenshots until the status line shows label `tag` (0: none) or `limit` passes; a failure
  // message names what it showed last.
  ::testing::AssertionResult waitForStatusLabel(int tag, std::chrono::milliseconds limit);
  // Whether a two-button dialog shows, by its title.
  bool dialogShown(const qztest::Screenshot& shot, int layerTag);
  bool waitForDialogShown(int layerTag, std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // QZ_SERVER_ADDRESS and QZ_IP_HISTORY_1 to 5 as the INI holds them.
  std::map<std::string, std::optional<std::string>> addressKeys() const;

 private:
  InkMask inkIn(const qztest::Screenshot& shot, const ShowAllMapping& canvas, const DesignRect& strip,
                const qz_client_ui::QZUIDesignParam::FontParam& font);
};

}  // namespace qze2e
