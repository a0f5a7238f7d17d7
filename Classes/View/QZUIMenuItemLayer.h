// QZUIMenuItemLayer: one row of the licence list: the library's name and an arrow; a tap asks
// for that licence's text (request 18 with the file name) 0.15 s after the release.
// Main thread only.
#pragma once

#include <string>

#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIRowPress.h"

namespace qz_client_ui {

class QZUILabel;
class QZUISprite;

class QZUIMenuItemLayer : public QZUILayerColor {
 public:
  // The row (colour frame 153) of licence file `fileName`; null (logged) when it cannot be
  // built.
  static QZUIMenuItemLayer* create(const std::string& fileName, QZUIViewCommon* parentView);

  virtual bool initWithFile(const std::string& fileName);

  QZUILabel* getNameLabel() const { return name_; }
  bool isPressed() const { return press_.isPressed(); }

 protected:
  explicit QZUIMenuItemLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  void onTapped();

  QZUILabel* name_ = nullptr;
  QZUISprite* arrow_ = nullptr;
  std::string fileName_;
  QZUIRowPress press_;
};

}  // namespace qz_client_ui
