// Every label, label-button, button and image record of the design tables builds its widget
// with the real pictures and texts, in each of the thirteen languages (one process per
// language: the language is read at the first lookup), and no label shrinks below four fifths
// of its design size to fit its maximum width.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "Classes/Common/QZUICommon.h"
#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIFileType.h"
#include "Classes/Common/QZUILocalizer.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUILabelButton.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUISprite.h"
#include "cocos2d.h"

namespace qz_client_ui {
namespace {

using D = QZUIDesignParam;

// `name` becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores and wants no duplicates; `locale` goes into `LC_ALL`.
struct Language {
  const char* name;
  const char* locale;
};

const Language kLanguages[] = {
    {"English", "en_US.UTF-8"},
    {"ChineseSimplified", "zh_CN.UTF-8"},
    {"ChineseTraditional", "zh_TW.UTF-8"},
    {"French", "fr_FR.UTF-8"},
    {"Italian", "it_IT.UTF-8"},
    {"German", "de_DE.UTF-8"},
    {"Spanish", "es_ES.UTF-8"},
    {"Dutch", "nl_NL.UTF-8"},
    {"Russian", "ru_RU.UTF-8"},
    {"Japanese", "ja_JP.UTF-8"},
    {"Portuguese", "pt_BR.UTF-8"},
    {"Swedish", "sv_SE.UTF-8"},
    {"Polish", "pl_PL.UTF-8"},
};

// The format texts with the longest value the screens put into them.
const std::map<int, std::string> kLongestSubstitution = {
    {28, "10"},
    {29, std::string(QZUI_FILE_TYPE_JPG) + "/" + QZUI_FILE_TYPE_PNG},
    {31, QZUI_FILE_SIZE_LIMIT_TEXT},
};

class QZUIViewLanguagesTest : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    // This must come before the first text lookup, which fixes the language for the rest of the
    // process. A second language run in the same process would still get the texts of the first.
    setenv("LC_ALL", GetParam().locale, 1);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    frame_ = cocos2d::Node::create();
    frame_->setContentSize(cocos2d::Size(2048, 1536));
    // Keeps the autoreleased node alive until `TearDown`, while the test builds its widgets
    // against it.
    frame_->retain();
  }
  void TearDown() override { frame_->release(); }

  // The label of record `tag` with the text the screens show in it.
  QZUILabel* buildLabel(int tag, const D::LabelParam& record) {
    // A positive width in the record's dimensions selects the factory with dimensions; any other
    // record takes the plain one.
    QZUILabel* label =
        record.dimensions.width > 0 ? QZUILabel::createWithDimension(tag, nullptr) : QZUILabel::create(tag, nullptr);
    const auto substitution = kLongestSubstitution.find(record.textId);
    if (label != nullptr && substitution != kLongestSubstitution.end()) {
      // The new text changes the label's width, so the fit to the maximum width has to be made
      // again, and only after the text is set. A maximum of zero or less means no limit.
      label->setString(QZUICommon::formatString(label->getString(), substitution->second));
      if (record.font.maxWidth > 0) QZUISetViewParam::fitLabelWidth(label, record.font.maxWidth, record.font.fontSize);
    }
    // May be null when the factory failed; `checkLabel` tests for that before it uses the label.
    return label;
  }
  void checkLabel(int tag, const D::LabelParam& record) {
    const std::string where =
        "label " + std::to_string(tag) + ", text id " + std::to_string(record.textId) + ", " + GetParam().name;
    QZUILabel* label = buildLabel(tag, record);
    // A fatal assertion leaves only this function, so the loop over the tags goes on and one run
    // reports the broken records of all tags.
    ASSERT_NE(label, nullptr) << where;
    // A label can be built and yet show only the localizer's answer for a text id it does not
    // know, so the text is checked apart from the pointer.
    EXPECT_NE(label->getString(), QZUILocalizer::kUnknownTextId) << where;
    EXPECT_EQ(label->getUnknownGlyphCount(), 0) << where << ": \"" << label->getString() << "\"";
    if (record.font.maxWidth <= 0) return;
    // With a design size of 40, for example, the fitted size may go down to 32 but no further. A
    // longer translation that needs less than that fails here, with its text in the message.
    EXPECT_GE(label->getSystemFontSize(), 0.8f * record.font.fontSize)
        << where << ": \"" << label->getString() << "\" shrinks from " << record.font.fontSize << " to "
        << label->getSystemFontSize() << " to fit " << record.font.maxWidth;
    EXPECT_LE(label->getContentSize().width, record.font.maxWidth) << where;
  }
  // Both faces carry a label of their own, so each is measured. The limit here is the button's
  // width, not the font's maximum width.
  void checkLabelButton(int tag, const D::LabelButtonParam& record) {
    const std::string where =
        "label button " + std::to_string(tag) + ", text id " + std::to_string(record.textId) + ", " + GetParam().name;
    QZUILabelButton* button = QZUILabelButton::create(tag, frame_, nullptr);
    ASSERT_NE(button, nullptr) << where;
    for (QZUILabel* label : {button->getEnabledLabel(), button->getDisabledLabel()}) {
      EXPECT_LE(label->getContentSize().width, record.size.width) << where << ": \"" << label->getString() << "\"";
      EXPECT_EQ(label->getUnknownGlyphCount(), 0) << where;
    }
  }

  cocos2d::Node* frame_ = nullptr;
};

TEST_P(QZUIViewLanguagesTest, EveryRecordBuildsItsWidgetAndNoTextShrinksBelowFourFifths) {
  const D& d = *D::getInstance();
  int built = 0;
  for (int tag = 1; tag <= 201; ++tag) {
    // The comma keeps the count under the same `if` as the check. A record counts as soon as it
    // exists, even when its check fails, so a broken widget does not also upset the total.
    if (const D::LabelParam* record = d.getLabelParam(tag)) checkLabel(tag, *record), ++built;
    if (const D::LabelButtonParam* record = d.getLabelButtonParam(tag)) checkLabelButton(tag, *record), ++built;
    // The four lookups are independent of each other: a tag found in several tables is checked and
    // counted once for each.
    if (d.getButtonParam(tag) != nullptr) {
      EXPECT_NE(QZUIMenuItemImage::create(tag, frame_, nullptr), nullptr) << "button " << tag;
      ++built;
    }
    if (d.getImageParam(tag) != nullptr) {
      EXPECT_NE(QZUISprite::create(tag, frame_, nullptr), nullptr) << "image " << tag;
      ++built;
    }
  }
  // 31 labels, 10 label buttons, 17 buttons, 16 images.
  EXPECT_EQ(built, 74);
}

// The last argument names each case after its language, so a failure reads ".../French" instead of
// ".../3".
INSTANTIATE_TEST_SUITE_P(Languages, QZUIViewLanguagesTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) { return info.param.name; });

}  // namespace
}  // namespace qz_client_ui
