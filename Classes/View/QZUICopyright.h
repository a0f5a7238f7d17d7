// QZUICopyright: one licence's text view: the licence name as its title, then the file's text
// in labels of at most about 2500 characters each (cut before a blank line), all 1928 units
// wide, stacked top down with a gap of 80 under the title. The file is read once, at set-up.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Classes/View/QZUILayerColor.h"

namespace qz_client_ui {

class QZUILabel;

class QZUICopyright : public QZUILayerColor {
 public:
  // The view of licence file `fileName` (found through the file utilities' search paths);
  // null (logged) when it cannot be built. A file that cannot be read shows an empty text.
  static QZUICopyright* create(const std::string& fileName, QZUIViewCommon* parentView);

  // The first piece of `rest` into `piece`, and what remains after it (empty after the last
  // piece). The rest is one piece when it is at most 2500 characters long or holds no
  // "\r\n\r\n" at or after offset 2500; otherwise the piece ends just before the first such
  // blank line, which begins the new rest.
  static std::string splitText(const std::string& rest, std::string* piece);

  static constexpr size_t kPieceLength = 2500;
  static constexpr float kTitleGap = 80.0f;

  virtual bool initWithFile(const std::string& fileName);
  // Content size: 1928 wide, as high as the title, the pieces and the gap.
  void adjustContentSize();
  // Places the title and the pieces from the bottom up, the last piece at y 0.
  void adjustPosition();

  QZUILabel* getTitleLabel() const { return title_; }
  const std::vector<QZUILabel*>& getTextLabels() const { return texts_; }

 protected:
  explicit QZUICopyright(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  // The file's bytes up to its first zero byte; empty when it cannot be read.
  static std::string readText(const std::string& fileName);
  bool createText(const std::string& piece);

  QZUILabel* title_ = nullptr;
  // Children of the view, not owned.
  std::vector<QZUILabel*> texts_;
};

}  // namespace qz_client_ui
