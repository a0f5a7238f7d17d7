// The rendered image assets against the design tables: every picture a record draws exists in
// the build tree's Resources/, decodes as RGBA at the record's size, and its selected, pressed
// or disabled form differs visibly from its normal one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Common/QZUIDesignParam.h"
#include "platform/cocos/CCFileUtils.h"
#include "platform/cocos/CCImage.h"
#include "tests/support/TestSupport.h"

namespace qz_client_ui {
namespace {

using D = QZUIDesignParam;
namespace fs = std::filesystem;

const std::string kSourceImages = std::string(QZ_SOURCE_DIR) + "/Resources/images";
const std::string kRendered = std::string(QZ_BINARY_DIR) + "/Resources";

std::vector<std::string> contentLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

std::set<std::string> listedNames() {
  const std::vector<std::string> lines = contentLines(std::string(QZ_SOURCE_DIR) + "/Resources/images.txt");
  return {lines.begin(), lines.end()};
}

std::set<std::string> manifestPictures() {
  std::set<std::string> pictures;
  for (const std::string& line : contentLines(kSourceImages + "/manifest.txt")) {
    std::istringstream fields(line);
    std::string first;
    if (fields >> first && first[0] != '@') pictures.insert(first);
  }
  return pictures;
}

std::set<std::string> renderedPictures() {
  std::set<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(kRendered)) {
    if (entry.path().extension() == ".png") pictures.insert(entry.path().filename());
  }
  return pictures;
}

// Every picture name a record draws, with the design size of each record that draws it.
std::map<std::string, std::set<std::pair<float, float>>> drawnSizes() {
  const D& d = *D::getInstance();
  std::map<std::string, std::set<std::pair<float, float>>> sizes;
  auto add = [&](const std::string& name, const D::Size& size) {
    if (!name.empty()) sizes[name].insert({size.width, size.height});
  };
  for (int tag = 1; tag <= 201; ++tag) {
    if (const auto* r = d.getImageParam(tag)) add(r->fileName, r->size);
    if (const auto* r = d.getButtonParam(tag)) {
      for (const std::string* name : {&r->normalImage, &r->disabledImage, &r->selectedImage}) add(*name, r->size);
    }
    if (const auto* r = d.getLabelButtonParam(tag)) {
      for (const std::string* name : {&r->normalImage, &r->disabledImage, &r->selectedImage}) add(*name, r->size);
    }
    if (const auto* r = d.getRadioButtonParam(tag)) add(r->normalImage, r->size), add(r->selectedImage, r->size);
    if (const auto* r = d.getModalDialogParam(tag)) add(r->backgroundImage, r->size);
    // An edit box draws no picture; its frame takes the box's size and the reserved clear
    // picture the address field's clear button's.
    if (const auto* r = d.getEditBoxParam(tag))
      add(r->frameImage, r->size), add(r->reservedImage, d.getButtonParam(8)->size);
  }
  const D::CheckBoxParam& box = *d.getCheckBoxParam();
  for (const std::string* name :
       {&box.background, &box.backgroundSelected, &box.cross, &box.backgroundDisabled, &box.crossDisabled}) {
    add(*name, box.size);
  }
  return sizes;
}

class Picture {
 public:
  explicit Picture(const std::string& name) : image_(new cocos2d::Image) { loaded_ = image_->initWithImageFile(name); }
  ~Picture() { image_->release(); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool loaded() const { return loaded_; }
  const cocos2d::Image& image() const { return *image_; }
  int width() const { return image_->getWidth(); }
  int height() const { return image_->getHeight(); }
  // One channel of the pixel as seen over a mid-grey ground, so that colour under full
  // transparency counts for nothing.
  int seen(int x, int y, int channel) const {
    const unsigned char* p = image_->getData() + (size_t(y) * width() + x) * 4;
    return (p[channel] * p[3] + 0x80 * (255 - p[3])) / 255;
  }
  int alpha(int x, int y) const { return image_->getData()[(size_t(y) * width() + x) * 4 + 3]; }

 private:
  cocos2d::Image* image_;
  bool loaded_ = false;
};

// Of the pixels drawn in `a` or in `b` (b's pixels taken through `where`: the identity, or a
// turn), the share where some channel, seen over a grey ground, differs by at least 32.
template <typename Where>
double differingShare(const Picture& a, const Picture& b, Where where) {
  int drawn = 0, differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const auto [bx, by] = where(x, y);
      if (a.alpha(x, y) == 0 && b.alpha(bx, by) == 0) continue;
      ++drawn;
      for (int c = 0; c < 3; ++c) {
        if (std::abs(a.seen(x, y, c) - b.seen(bx, by, c)) >= 32) {
          ++differing;
          break;
        }
      }
    }
  }
  return drawn == 0 ? 0.0 : double(differing) / drawn;
}

class QZImageAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override { cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(kRendered + "/"); }
};

TEST_F(QZImageAssetsTest, TheManifestTheRenderedFilesAndTheNameListHoldTheSameNames) {
  const std::set<std::string> listed = listedNames();
  EXPECT_EQ(listed.size(), 99u);
  EXPECT_EQ(manifestPictures(), listed);
  EXPECT_EQ(renderedPictures(), listed);
}

TEST_F(QZImageAssetsTest, EveryDrawnPictureIsRgbaAtTheSizeOfEachRecordThatDrawsIt) {
  const auto sizes = drawnSizes();
  EXPECT_EQ(sizes.size(), listedNames().size());
  for (const auto& [name, designSizes] : sizes) {
    ASSERT_EQ(designSizes.size(), 1u) << name << " is drawn at more than one size";
    const Picture picture(name);
    ASSERT_TRUE(picture.loaded()) << name;
    EXPECT_TRUE(picture.image().hasAlpha()) << name;
    const auto [width, height] = *designSizes.begin();
    EXPECT_EQ(picture.width(), int(width)) << name;
    EXPECT_EQ(picture.height(), int(height)) << name;
  }
  // The separator of the top panel is as wide as the bottom panel's, no thinner than any line.
  const Picture separator("sys_shortbar_top.png");
  EXPECT_EQ(separator.width(), 4);
  EXPECT_EQ(separator.height(), 80);
}

TEST_F(QZImageAssetsTest, EverySelectedPressedOrDisabledFormDiffersVisiblyFromTheNormalOne) {
  const D& d = *D::getInstance();
  std::set<std::pair<std::string, std::string>> pairs;
  auto add = [&](const std::string& normal, const std::string& other) {
    if (!other.empty() && other != normal) pairs.insert({normal, other});
  };
  for (int tag = 1; tag <= 201; ++tag) {
    if (const auto* r = d.getButtonParam(tag))
      add(r->normalImage, r->selectedImage), add(r->normalImage, r->disabledImage);
    if (const auto* r = d.getLabelButtonParam(tag)) {
      add(r->normalImage, r->selectedImage), add(r->normalImage, r->disabledImage);
    }
    if (const auto* r = d.getRadioButtonParam(tag)) add(r->normalImage, r->selectedImage);
  }
  add(d.getCheckBoxParam()->background, d.getCheckBoxParam()->cross);
  // 14 pressed button faces and the clear button's disabled one, Connect's disabled face,
  // 3 pressed dialog buttons, 20 selected radio buttons, the ticked check box.
  EXPECT_EQ(pairs.size(), 40u);
  for (const auto& [normal, other] : pairs) {
    const Picture a(normal), b(other);
    ASSERT_TRUE(a.loaded() && b.loaded()) << normal << " " << other;
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    // The clear button's cross, the smallest change, is 16 % of the drawn pixels.
    EXPECT_GE(differingShare(a, b, [](int x, int y) { return std::pair{x, y}; }), 0.1) << normal << " vs " << other;
  }
}

TEST_F(QZImageAssetsTest, NeitherSpinnerMatchesItselfTurnedByAQuarterTurn) {
  for (const char* name : {"img_progress.png", "img_progress_2.png"}) {
    const Picture spinner(name);
    ASSERT_TRUE(spinner.loaded()) << name;
    ASSERT_EQ(spinner.width(), spinner.height());
    const int last = spinner.width() - 1;
    auto quarterTurn = [last](int x, int y) { return std::pair{last - y, x}; };
    EXPECT_GE(differingShare(spinner, spinner, quarterTurn), 0.15) << name;
  }
}

TEST_F(QZImageAssetsTest, DialogBoxesAreRoundedAndClearOutsideTheirCorners) {
  struct Corner {
    const char* name;
    bool bottomRounded;
  };
  for (const Corner& box : {Corner{"Popup_bg.png", false}, Corner{"Pop_bg_sending.png", true}}) {
    const Picture picture(box.name);
    ASSERT_TRUE(picture.loaded()) << box.name;
    const int right = picture.width() - 1, bottom = picture.height() - 1;
    EXPECT_EQ(picture.alpha(0, 0), 0) << box.name;
    EXPECT_EQ(picture.alpha(right, 0), 0) << box.name;
    EXPECT_EQ(picture.alpha(0, bottom), box.bottomRounded ? 0 : 255) << box.name;
    EXPECT_EQ(picture.alpha(right / 2, bottom / 2), 255) << box.name;
  }
}

TEST_F(QZImageAssetsTest, NoDrawingHoldsText) {
  const std::regex textElement("<(text|tspan|textPath)[\\s>/]");
  int drawings = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceImages)) {
    if (entry.path().extension() != ".svg") continue;
    ++drawings;
    EXPECT_FALSE(std::regex_search(qztest::readFile(entry.path()), textElement)) << entry.path();
  }
  EXPECT_GT(drawings, 0);
}

}  // namespace
}  // namespace qz_client_ui
