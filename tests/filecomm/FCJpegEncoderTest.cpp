/*
 * Encodes small generated pictures with FCJpegEncoder::writeFile, then decodes the files and
 * compares size, colour or byte count with what is expected. The failure tests look at the
 * returned false, and for malformed pixel buffers also at whether a file appeared. Because JPEG is
 * lossy, colours are compared within a tolerance rather than exactly.
 */
#include "filecomm/FCJpegEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/filecomm/FCTestPictures.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

TEST(FCJpegEncoderTest, EveryPixelLayoutBecomesAnRgbJpegOfTheSameSizeAndColour) {
  struct Case {
    const char* name;
    Bytes pixel;
    Bytes rgb;
  };
  // With alpha at 0, an encoder that blended or premultiplied would give black or a background
  // colour; the expected values show that alpha is simply dropped.
  const Case cases[] = {
      {"rgba", {200, 30, 60, 0}, {200, 30, 60}},
      {"rgb", {10, 120, 240}, {10, 120, 240}},
      {"grey", {90}, {90, 90, 90}},
      {"grey-alpha", {180, 0}, {180, 180, 180}},
  };
  qztest::TempDir folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file(std::string(c.name) + ".jpg");
    const fctest::Picture picture = fctest::makePicture(37, 19, c.pixel);
    ASSERT_TRUE(FCJpegEncoder::writeFile(picture.pixels(), 90, path));
    const fctest::DecodedJpeg decoded = fctest::decodeJpeg(path);
    ASSERT_TRUE(fctest::isRgbJpegOfSize(decoded, 37, 19));
    EXPECT_TRUE(fctest::isNear(decoded.upper, c.rgb, 4));
  }
}

TEST(FCJpegEncoderTest, RowsAreWrittenTopToBottom) {
  qztest::TempDir folder;
  const std::string path = folder.file("bands.jpg");
  // The decoder samples rows 16 and 48 of 64, well clear of the border at row 32, where
  // compression could mix the two colours.
  const fctest::Picture picture = fctest::makeTwoBandPicture(64, 64, {250, 0, 0, 255}, {0, 0, 250, 255});
  ASSERT_TRUE(FCJpegEncoder::writeFile(picture.pixels(), 90, path));
  const fctest::DecodedJpeg decoded = fctest::decodeJpeg(path);
  ASSERT_TRUE(fctest::isRgbJpegOfSize(decoded, 64, 64));
  EXPECT_TRUE(fctest::isNear(decoded.upper, {250, 0, 0}, 8));
  EXPECT_TRUE(fctest::isNear(decoded.lower, {0, 0, 250}, 8));
}

TEST(FCJpegEncoderTest, LowerQualityGivesASmallerFileOfTheSameSize) {
  qztest::TempDir folder;
  // Noise is costly to compress, so the quality shows clearly in the file size; a flat picture
  // could come out nearly the same at both settings.
  const fctest::Picture picture = fctest::makeNoisePicture(96, 64, 3);
  ASSERT_TRUE(FCJpegEncoder::writeFile(picture.pixels(), 30, folder.file("q30.jpg")));
  ASSERT_TRUE(FCJpegEncoder::writeFile(picture.pixels(), 70, folder.file("q70.jpg")));
  EXPECT_LT(std::filesystem::file_size(folder.file("q30.jpg")), std::filesystem::file_size(folder.file("q70.jpg")));
  for (const char* name : {"q30.jpg", "q70.jpg"}) {
    EXPECT_TRUE(fctest::isRgbJpegOfSize(fctest::decodeJpeg(folder.file(name)), 96, 64)) << name;
  }
}

TEST(FCJpegEncoderTest, AFullDiskIsAFailureAndNotTheEndOfTheProgram) {
  // A small file fails when libjpeg flushes it at the end, a large one while rows are written.
  for (int side : {8, 400}) {
    SCOPED_TRACE(side);
    const fctest::Picture picture = fctest::makeNoisePicture(side, side, 4);
    // /dev/full can be opened, but writing to it fails with no space left.
    EXPECT_FALSE(FCJpegEncoder::writeFile(picture.pixels(), 70, "/dev/full"));
  }
}

TEST(FCJpegEncoderTest, AnUnopenableDestinationFails) {
  qztest::TempDir folder;
  const fctest::Picture picture = fctest::makePicture(4, 4, {1, 2, 3});
  // The first destination lies in a folder that does not exist, the second is itself a folder.
  EXPECT_FALSE(FCJpegEncoder::writeFile(picture.pixels(), 70, folder.file("missing/copy.jpg")));
  EXPECT_FALSE(FCJpegEncoder::writeFile(picture.pixels(), 70, folder.path()));
}

TEST(FCJpegEncoderTest, PixelsThatAreNotAWholePictureAreRefusedWithoutTouchingTheFile) {
  const fctest::Picture picture = fctest::makePicture(10, 10, {1, 2, 3});
  struct Case {
    const char* name;
    FCPixelBuffer pixels;
  };
  const FCPixelBuffer whole = picture.pixels();
  // Each case starts from the valid description and changes it, so a refusal can be traced to that
  // change.
  auto with = [&whole](auto change) {
    FCPixelBuffer pixels = whole;
    change(pixels);
    return pixels;
  };
  const Case cases[] = {
      {"no data", with([](FCPixelBuffer& p) { p.data = nullptr; })},
      {"one byte short", with([](FCPixelBuffer& p) { p.length -= 1; })},
      {"no width", with([](FCPixelBuffer& p) { p.width = 0; })},
      {"negative height", with([](FCPixelBuffer& p) { p.height = -10; })},
      {"no channels", with([](FCPixelBuffer& p) { p.bytesPerPixel = 0; })},
      {"five channels", with([](FCPixelBuffer& p) { p.bytesPerPixel = 5; })},
      {"too wide for JPEG", with([](FCPixelBuffer& p) {
         p.width = FCJpegEncoder::kMaxDimension + 1;
         p.height = 1;
       })},
  };
  qztest::TempDir folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one path, so a file left by one would also fail the cases after it.
    const std::string path = folder.file("refused.jpg");
    EXPECT_FALSE(FCJpegEncoder::writeFile(c.pixels, 70, path));
    EXPECT_FALSE(qztest::fileExists(path));
  }
}

}  // namespace
