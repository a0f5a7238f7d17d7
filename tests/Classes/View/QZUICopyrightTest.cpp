// A licence's text view: the file's text cut into pieces before blank lines past 2500
// characters, one label each under the title, and the container's margins.
#include "Classes/View/QZUICopyright.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/View/QZUIIndividualLicenseLayer.h"
#include "Classes/View/QZUILabel.h"
#include "cocos2d.h"
#include "tests/support/TestSupport.h"

namespace qz_client_ui {
namespace {

// `length` characters of text with "\r\n\r\n" at each of `blankLines`.
std::string textWithBlankLines(size_t length, const std::vector<size_t>& blankLines) {
  // Each blank line replaces four letters, so the text keeps its `length` as long as every
  // position is at most length - 4. The letters cycle through the alphabet, which lets a lost or
  // misplaced part show up in a comparison.
  std::string text;
  for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  for (size_t at : blankLines) text.replace(at, 4, "\r\n\r\n");
  return text;
}

// Feeds the remainder that splitText returns back into it until nothing is left. The loop body
// runs before the test, so an empty text still gives one empty piece. It ends only if the
// remainder keeps shrinking.
std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> result;
  std::string rest = text;
  std::string piece;
  do {
    rest = QZUICopyright::splitText(rest, &piece);
    result.push_back(piece);
  } while (!rest.empty());
  return result;
}

std::vector<size_t> lengths(const std::vector<std::string>& parts) {
  std::vector<size_t> result;
  for (const std::string& part : parts) result.push_back(part.size());
  return result;
}

TEST(QZUICopyrightTest, PiecesEndBeforeTheFirstBlankLinePast2500) {
  // In the third case the search from 2500 finds the blank line at 2600, which leaves 3400
  // characters. There the one at 5200 has moved to 2600 and is cut again, and the last 800 are too
  // short to split. A blank line exactly at 2500 counts. Without one the piece has no upper limit,
  // as the 9000 case shows, and "\n\n" without carriage returns is no place to cut.
  const struct {
    const char* what;
    std::string text;
    std::vector<size_t> lengths;
  } cases[] = {
      {"empty", "", {0}},
      {"exactly 2500", textWithBlankLines(2500, {100, 2000}), {2500}},
      {"blank lines at 1000, 2600, 5200", textWithBlankLines(6000, {1000, 2600, 5200}), {2600, 2600, 800}},
      {"a blank line right at 2500", textWithBlankLines(3000, {2500}), {2500, 500}},
      {"none after 2500", textWithBlankLines(9000, {1000, 2400}), {9000}},
      {"bare line feeds", std::string(3000, 'x') + "\n\n" + std::string(3000, 'y'), {6002}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> parts = pieces(c.text);
    EXPECT_EQ(lengths(parts), c.lengths) << c.what;
    // Joining the pieces must give back the input, so the cut drops nothing. The blank line stays
    // at the start of the later piece, which is why the check below skips piece 0.
    std::string joined;
    for (const std::string& part : parts) joined += part;
    EXPECT_EQ(joined, c.text) << c.what;
    for (size_t i = 1; i < parts.size(); ++i) EXPECT_EQ(parts[i].substr(0, 4), "\r\n\r\n") << c.what;
  }
}

class QZUICopyrightFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The built resources serve what the views load themselves, and the temporary folder on the
    // search path lets a test name its licence file without a directory.
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    cocos2d::FileUtils::getInstance()->addSearchPath(folder_.path());
  }
  void write(const std::string& name, const std::string& text) { qztest::writeFile(folder_.file(name), text); }
  static std::vector<std::string> texts(const QZUICopyright* view) {
    std::vector<std::string> result;
    for (const QZUILabel* label : view->getTextLabels()) result.push_back(label->getString());
    return result;
  }
  qztest::TempDir folder_;
};

TEST_F(QZUICopyrightFileTest, TheTextEndsAtItsFirstZeroByte) {
  // The explicit count of 12 takes in the zero byte and "after" (6 + 1 + 5). Without it the string
  // would end at "before" and the file would hold no zero byte.
  write("LICENSE_zero.txt", std::string("before\0after", 12));
  QZUICopyright* view = QZUICopyright::create("LICENSE_zero.txt", nullptr);
  ASSERT_NE(view, nullptr);
  // The title is the file name without "LICENSE_" and ".txt".
  EXPECT_EQ(view->getTitleLabel()->getString(), "zero");
  EXPECT_EQ(texts(view), (std::vector<std::string>{"before"}));
}

TEST_F(QZUICopyrightFileTest, AFileThatCannotBeReadShowsItsTitleAndOneEmptyPiece) {
  QZUICopyright* view = QZUICopyright::create("LICENSE_missing.txt", nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getTitleLabel()->getString(), "missing");
  EXPECT_EQ(texts(view), (std::vector<std::string>{""}));
}

TEST_F(QZUICopyrightFileTest, TitleGapAndPiecesStackInsideTheContainersMargins) {
  const std::string text = textWithBlankLines(6000, {1000, 2600, 5200});
  write("LICENSE_long.txt", text);
  QZUIIndividualLicenseLayer* container = QZUIIndividualLicenseLayer::create(cocos2d::Node::create(), nullptr);
  ASSERT_NE(container, nullptr);
  ASSERT_TRUE(container->setLicenseFile("LICENSE_long.txt"));
  container->adjustContentSize();
  container->adjustPosition();

  QZUICopyright* view = container->getCopyright();
  EXPECT_EQ(texts(view), (std::vector<std::string>{text.substr(0, 2600), text.substr(2600, 2600), text.substr(5200)}));
  const std::vector<QZUILabel*>& labels = view->getTextLabels();
  float y = 0;
  // Heights are measured from the bottom, so the walk starts at the last piece, at y 0, and adds
  // up the heights to the first piece. The decrement sits in the condition because an unsigned
  // index can't go below zero.
  for (size_t i = labels.size(); i-- > 0;) {
    EXPECT_EQ(labels[i]->getContentSize().width, 1928) << i;
    EXPECT_GT(labels[i]->getContentSize().height, 0) << i;
    EXPECT_EQ(labels[i]->getBoundingBox().origin, cocos2d::Vec2(0, y)) << i;
    y += labels[i]->getContentSize().height;
  }
  // The longer pieces wrap onto more lines.
  EXPECT_GT(labels[0]->getContentSize().height, labels[2]->getContentSize().height);
  QZUILabel* title = view->getTitleLabel();
  // After the loop y is the top of the first piece. The title stands 80 above it, and its own
  // height completes the view's.
  EXPECT_EQ(title->getBoundingBox().origin, cocos2d::Vec2(0, y + 80));
  EXPECT_EQ(view->getContentSize(), cocos2d::Size(1928, y + 80 + title->getContentSize().height));
  // The container leaves 72 below the view and 72 above it, which makes the 144 in its height.
  EXPECT_EQ(view->getBoundingBox().origin, cocos2d::Vec2(0, 72));
  EXPECT_EQ(container->getContentSize(), cocos2d::Size(1928, view->getContentSize().height + 144));
}

}  // namespace
}  // namespace qz_client_ui
