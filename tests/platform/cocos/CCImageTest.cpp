/*
 * Writes small PNG and JPEG files to a temporary folder, decodes them with cocos2d::Image and
 * compares the bytes with known values. PNG pixels must match exactly, while JPEG pixels are
 * sampled at tile centres and may differ by 3. Further tests feed in damaged or unknown data,
 * which must be refused, and decode on several threads at once. The fixture points the shared
 * FileUtils at the folder before each test, so bare file names resolve there.
 */
#include "platform/cocos/CCImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/cocos/CCFileUtils.h"
#include "tests/platform/cocos/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using Pixels = std::vector<unsigned char>;

struct DecodeCase {
  const char* name;
  int width;
  int height;
  bool hasAlpha;
  Pixels expected;  // RGB or RGBA, top row first
  int tolerance;    // JPEG is lossy
};

// A failed ASSERT returns from this helper only, not from the test that called it. The length is
// asserted before the loop so that no read passes the end of the image data.
void expectPixels(const cocos2d::Image& image, const DecodeCase& c) {
  ASSERT_EQ(image.getWidth(), c.width) << c.name;
  ASSERT_EQ(image.getHeight(), c.height) << c.name;
  ASSERT_EQ(image.hasAlpha(), c.hasAlpha) << c.name;
  EXPECT_FALSE(image.isPremultipliedAlpha());
  ASSERT_EQ(image.getDataLen(), static_cast<ssize_t>(c.expected.size())) << c.name;
  for (size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_NEAR(image.getData()[i], c.expected[i], c.tolerance) << c.name << " byte " << i;
  }
}

// A 2 x 2 picture of four flat colours blurs at JPEG's 8 x 8 blocks; 16 x 16 tiles of one
// colour each keep the centre samples close to it.
qztest::JpegFixture tiledJpeg(int components, const std::vector<Pixels>& tileColors) {
  qztest::JpegFixture fixture{32, 32, components, {}};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Integer division picks the tile in row order: x = 20, y = 5 gives 0 * 2 + 1, the second
      // colour. Four colours are needed, each with as many samples as there are components.
      const Pixels& color = tileColors[(y / 16) * 2 + x / 16];
      fixture.samples.insert(fixture.samples.end(), color.begin(), color.end());
    }
  }
  return fixture;
}

Pixels tileCentres(const cocos2d::Image& image) {
  Pixels centres;
  int channels = image.hasAlpha() ? 4 : 3;
  for (int tile = 0; tile < 4; ++tile) {
    int x = (tile % 2) * 16 + 8, y = (tile / 2) * 16 + 8;
    // Tile 1 has its centre at (24, 8), so in an RGB image its pixel starts at byte (8 * 32 + 24)
    // * 3 = 840.
    const unsigned char* pixel = image.getData() + (size_t(y) * image.getWidth() + x) * channels;
    centres.insert(centres.end(), pixel, pixel + channels);
  }
  return centres;
}

class CCImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(folder.path());
    cocos2d::FileUtils::getInstance()->setSearchPaths({});
  }
  qztest::TempDir folder;
};

TEST_F(CCImageTest, DecodesPngLayoutsToStraightRgbOrRgba) {
  // Each case pairs the decoded bytes with the file that should give them. The 2-bit byte 0x1b
  // holds the samples 0, 1, 2, 3, which widen by 85 to 0, 85, 170, 255. A transparency list
  // shorter than the palette leaves the later entries opaque, so {0} hides only entry 0, whose
  // colour still comes back unmultiplied. A 16-bit sample is cut to 8 bits: 0x1234 gives 0x12 =
  // 18.
  struct Case {
    DecodeCase decode;
    qztest::PngFixture fixture;
  } cases[] = {
      {{"rgba.png", 2, 1, true, {255, 0, 0, 128, 0, 0, 255, 0}, 0},
       {2, 1, PNG_COLOR_TYPE_RGBA, 8, {255, 0, 0, 128, 0, 0, 255, 0}, {}, {}}},
      {{"rgb.png", 1, 2, false, {1, 2, 3, 4, 5, 6}, 0}, {1, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, {}, {}}},
      {{"grey.png", 3, 1, false, {0, 0, 0, 77, 77, 77, 255, 255, 255}, 0},
       {3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 77, 255}, {}, {}}},
      {{"grey2bit.png", 4, 1, false, {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}, 0},
       {4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1b}, {}, {}}},
      {{"greyalpha.png", 1, 1, true, {40, 40, 40, 200}, 0}, {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {40, 200}, {}, {}}},
      {{"palette.png", 3, 1, false, {10, 20, 30, 40, 50, 60, 10, 20, 30}, 0},
       {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 0}, {10, 20, 30, 40, 50, 60}, {}}},
      {{"palette-trns.png", 2, 1, true, {10, 20, 30, 0, 40, 50, 60, 255}, 0},
       {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {10, 20, 30, 40, 50, 60}, {0}}},
      {{"rgb16.png", 2, 1, false, {255, 0, 128, 18, 1, 254}, 0},
       {2,
        1,
        PNG_COLOR_TYPE_RGB,
        16,
        {0xff, 0xff, 0x00, 0x00, 0x80, 0x80, 0x12, 0x34, 0x01, 0x01, 0xfe, 0xfe},
        {},
        {}}},
      {{"grey16.png", 1, 1, true, {128, 128, 128, 255}, 0},
       {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x80, 0x80, 0xff, 0xff}, {}, {}}},
  };
  for (const Case& c : cases) {
    qztest::writePng(folder.file(c.decode.name), c.fixture);
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageFile(c.decode.name)) << c.decode.name;
    EXPECT_EQ(image.getFileType(), cocos2d::Image::Format::PNG);
    expectPixels(image, c.decode);
  }
}

TEST_F(CCImageTest, DecodesJpegColourSpacesToRgb) {
  const Pixels red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255}, grey = {128, 128, 128};
  auto rgb = [](const std::vector<Pixels>& tiles) {
    Pixels all;
    for (const Pixels& tile : tiles) all.insert(all.end(), tile.begin(), tile.end());
    return all;
  };
  // In the CMYK case each colour channel is ink * black / 255 on the inverted values: (255, 255,
  // 255, 128) gives 128 three times, and a black of 0 gives 0 whatever the other inks are.
  struct Case {
    const char* name;
    qztest::JpegFixture fixture;
    Pixels expectedCentres;
  } cases[] = {
      {"rgb.jpg", tiledJpeg(3, {red, green, blue, grey}), rgb({red, green, blue, grey})},
      {"grey.jpg", tiledJpeg(1, {{0}, {255}, {128}, {60}}),
       rgb({{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {60, 60, 60}})},
      // libjpeg writes CMYK with the Adobe marker, whose inks are stored inverted: 255 means none.
      {"cmyk.jpg", tiledJpeg(4, {{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 0}, {255, 255, 255, 128}}),
       rgb({{255, 0, 0}, {0, 255, 0}, {0, 0, 0}, {128, 128, 128}})},
  };
  for (const Case& c : cases) {
    qztest::writeJpeg(folder.file(c.name), c.fixture);
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageFile(folder.file(c.name))) << c.name;
    EXPECT_EQ(image.getFileType(), cocos2d::Image::Format::JPG);
    ASSERT_EQ(image.getWidth(), 32);
    ASSERT_EQ(image.getHeight(), 32);
    ASSERT_FALSE(image.hasAlpha());
    ASSERT_EQ(image.getDataLen(), 32 * 32 * 3);
    Pixels centres = tileCentres(image);
    ASSERT_EQ(centres.size(), c.expectedCentres.size());
    for (size_t i = 0; i < centres.size(); ++i) EXPECT_NEAR(centres[i], c.expectedCentres[i], 3) << c.name << " " << i;
  }
}

TEST_F(CCImageTest, TruncatedOrForeignDataFailsCleanly) {
  qztest::writePng(folder.file("whole.png"), {16, 16, PNG_COLOR_TYPE_RGB, 8, Pixels(16 * 16 * 3, 7), {}, {}});
  qztest::writeJpeg(folder.file("whole.jpg"), tiledJpeg(3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}));
  for (const char* name : {"whole.png", "whole.jpg"}) {
    std::string bytes = qztest::readFile(folder.file(name));
    // Dropping 20 bytes takes a PNG's 12-byte end chunk and 8 bytes of the chunk before it;
    // keeping 10 leaves little more than the 8-byte PNG signature. The subtraction is unsigned, so
    // the files must be longer than 20 bytes.
    for (size_t keep : {bytes.size() / 2, bytes.size() - 20, size_t(10)}) {
      cocos2d::Image image;
      EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), keep))
          << name << " cut to " << keep;
      EXPECT_EQ(image.getData(), nullptr);
      EXPECT_EQ(image.getWidth(), 0);
    }
  }
  cocos2d::Image image;
  const unsigned char text[] = "GIF89a not a picture we read";
  EXPECT_FALSE(image.initWithImageData(text, sizeof(text)));
  EXPECT_FALSE(image.initWithImageData(nullptr, 0));
  EXPECT_FALSE(image.initWithImageFile("missing.png"));
}

TEST_F(CCImageTest, WorkersDecodeIntoTheirOwnImages) {
  qztest::writeJpeg(folder.file("w.jpg"), tiledJpeg(3, {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {90, 90, 90}}));
  std::string path = folder.file("w.jpg");
  std::vector<std::thread> workers;
  // Each worker writes only its own element and the vector keeps its size, so the counters need no
  // lock; they are read after the joins.
  std::vector<int> decoded(4, 0);
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value because the loop changes i while the workers run; path is
    // shared but only read.
    workers.emplace_back([&, i] {
      for (int n = 0; n < 20; ++n) {
        cocos2d::Image image;
        if (image.initWithImageFile(path) && image.getWidth() == 32) ++decoded[i];
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(decoded, std::vector<int>(4, 20));
}

}  // namespace
