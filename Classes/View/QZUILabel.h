// QZUILabel: a text of the design tables or a given text, in a system font, placed by its
// centre from the parent's bottom-left (or by a rectangle position), shrunk to its font's
// maxWidth when the font has one. Main thread only.
#pragma once

#include <string>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUIViewCommon.h"
#include "platform/cocos/CCLabel.h"

namespace qz_client_ui {

class QZUILabel : public cocos2d::Label, public QZUIViewCommon {
 public:
  using Vec2 = QZUIDesignParam::Vec2;
  using FontParam = QZUIDesignParam::FontParam;

  // Label `tag` with its localized text; null (logged) when it cannot be built.
  static QZUILabel* create(int tag, QZUIViewCommon* parentView);
  // The same in the record's fixed box, in which the text wraps.
  static QZUILabel* createWithDimension(int tag, QZUIViewCommon* parentView);
  static QZUILabel* createWithParam(const Vec2& position, const FontParam* font, int textId,
                                    QZUIViewCommon* parentView);
  // Left-aligned, its top-left corner at a rectangle position in `parentNode`.
  static QZUILabel* createWithPixcelPosition(const Vec2& position, const FontParam* font, const std::string& text,
                                             cocos2d::Node* parentNode, QZUIViewCommon* parentView);
  static QZUILabel* createWithText(const Vec2& position, const FontParam* font, const std::string& text,
                                   QZUIViewCommon* parentView);
  // At (0, 0).
  static QZUILabel* createWithText(const FontParam* font, const std::string& text, QZUIViewCommon* parentView);

 protected:
  explicit QZUILabel(QZUIViewCommon* parentView) : QZUIViewCommon(parentView) {}

 private:
  static QZUILabel* createFromRecord(int tag, QZUIViewCommon* parentView, bool fixedBox, const char* function);
};

}  // namespace qz_client_ui
