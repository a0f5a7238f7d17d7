/*
 * Turns a licence file into a column of labels. Set-up makes the title, reads the file once and
 * then alternates splitText and createText until nothing remains, filling texts_ in reading order.
 * It neither sizes nor places the labels: adjustContentSize and adjustPosition do that from the
 * labels' current heights, and both need a successful initWithFile first because they use title_
 * unchecked.
 */
#include "Classes/View/QZUICopyright.h"

#include <algorithm>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUILicenseUtil.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCFileUtils.h"

namespace qz_client_ui {

namespace {

// Only CR LF line ends match, so a text with bare LF line ends stays one piece however long it is.
constexpr char kBlankLine[] = "\r\n\r\n";

// A left-aligned label `width` wide that grows as high as its text needs.
QZUILabel* createTextLabel(const QZUIDesignParam::FontParam* font, const std::string& text, float width,
                           QZUIViewCommon* parentView) {
  QZUILabel* label = QZUILabel::createWithText(font, text, parentView);
  if (label == nullptr) return nullptr;
  label->setAlignment(cocos2d::TextHAlignment::LEFT);
  label->setDimensions(width, 0.0f);
  return label;
}

}  // namespace

QZUICopyright* QZUICopyright::create(const std::string& fileName, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUICopyright* view) { return view->initWithFile(fileName); };
  return QZUI_FINISH_CREATE(new QZUICopyright(parentView), initialise, "qz_client_ui::QZUICopyright::create");
}

std::string QZUICopyright::splitText(const std::string& rest, std::string* piece) {
  // The search starts at offset 2500, so a piece that is not the last has at least 2500 characters
  // and runs on to the next blank line. With 6000 characters and blank lines at 2400 and 3100, the
  // first piece is 3100 long and 2900 remain.
  const size_t blankLine = rest.size() <= kPieceLength ? std::string::npos : rest.find(kBlankLine, kPieceLength);
  if (blankLine == std::string::npos) {
    *piece = rest;
    return "";
  }
  *piece = rest.substr(0, blankLine);
  // The blank line stays at the head of the rest, so the pieces joined give the whole text and the
  // paragraph gap shows in the next label. The next search starts beyond it, so each round makes
  // progress.
  return rest.substr(blankLine);
}

bool QZUICopyright::initWithFile(const std::string& fileName) {
  static const char kFunction[] = "qz_client_ui::QZUICopyright::initWithFile";
  QZLogger* logger = QZLogger::getInstance();
  logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "[LICENSE] filename = %s", fileName.c_str());
  const std::string name = QZUILicenseUtil::getLicenseName(fileName);
  logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "[LICENSE] name = %s", name.c_str());
  const QZUIDesignParam::CopyrightCommonParam* record = QZUIDesignParam::getInstance()->getCopyrightCommonParam();
  if (record == nullptr || !initWithColor(record->backgroundColor)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  title_ = createTextLabel(&record->font1, name, record->textWidth, this);
  if (title_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(title_);

  std::string rest = readText(fileName);
  logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "[LICENSE] in.size = %d", static_cast<int>(rest.size()));
  std::string piece;
  // The body runs at least once, so an empty or unreadable file still gets one label, with empty
  // text.
  do {
    rest = splitText(rest, &piece);
    if (!createText(piece)) {
      QZUI_LOG_ERROR(kFunction);
      return false;
    }
  } while (!rest.empty());
  return true;
}

std::string QZUICopyright::readText(const std::string& fileName) {
  cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
  const cocos2d::Data data = files->getDataFromFile(files->fullPathForFilename(fileName));
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client_ui::QZUICopyright::readText", __LINE__,
                                 "[LICENSE] Data.getSize = %d", static_cast<int>(data.getSize()));
  if (data.isNull()) return "";
  const char* bytes = reinterpret_cast<const char*>(data.getBytes());
  // The end of the data bounds the search: a file without a zero byte is taken whole, and no
  // terminator is needed.
  return std::string(bytes, std::find(bytes, bytes + data.getSize(), '\0'));
}

bool QZUICopyright::createText(const std::string& piece) {
  const QZUIDesignParam::CopyrightCommonParam* record = QZUIDesignParam::getInstance()->getCopyrightCommonParam();
  QZUILabel* label = record == nullptr ? nullptr : createTextLabel(&record->font3, piece, record->textWidth, this);
  if (label == nullptr) return false;
  addChild(label);
  texts_.push_back(label);
  return true;
}

void QZUICopyright::adjustContentSize() {
  const QZUIDesignParam::CopyrightCommonParam* record = QZUIDesignParam::getInstance()->getCopyrightCommonParam();
  if (record == nullptr) return;
  float height = title_->getContentSize().height + kTitleGap;
  for (QZUILabel* text : texts_) height += text->getContentSize().height;
  setContentSize(cocos2d::Size(record->textWidth, height));
}

// Works upward from y 0, so it walks texts_ backwards. With pieces 900 and 400 high, the second
// lies at 0, the first at 400 and the title at 1380; a title 60 high then ends at 1440, the height
// adjustContentSize computes. Change the gap or the order in both methods together.
void QZUICopyright::adjustPosition() {
  const QZUIDesignParam::CopyrightCommonParam* record = QZUIDesignParam::getInstance()->getCopyrightCommonParam();
  const float x = record != nullptr ? record->textInsetX : 0.0f;
  float y = 0.0f;
  for (auto text = texts_.rbegin(); text != texts_.rend(); ++text) {
    (*text)->setAnchorPoint(cocos2d::Vec2::ANCHOR_BOTTOM_LEFT);
    (*text)->setPosition(x, y);
    y += (*text)->getContentSize().height;
  }
  title_->setAnchorPoint(cocos2d::Vec2::ANCHOR_BOTTOM_LEFT);
  title_->setPosition(x, y + kTitleGap);
}

}  // namespace qz_client_ui
