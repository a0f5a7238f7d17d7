/*
 * Runs compressJpg from picture file to JPEG copy on sources made with ImageMagick's command line
 * tool, then decodes the copies to check size, channels and colour. The fixture holds one
 * temporary folder and one compressor, which a test uses for all its calls, so state left by one
 * call could show in the next.
 */
#include "filecomm/FCJpgCompressor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/filecomm/FCTestPictures.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

class FCJpgCompressorTest : public testing::Test {
 protected:
  // Makes a picture file with ImageMagick: `arguments` describe it, `name` gives the format.
  std::string makeSource(const std::string& name, const std::string& arguments) {
    const std::string path = folder_.file(name);
    // The command goes through a shell: the path is quoted here, while `arguments` must bring its
    // own quotes around characters such as parentheses.
    fctest::runCommand("/usr/bin/convert " + arguments + " '" + path + "'");
    // A non-fatal check, since gtest's fatal ones need a function that returns void.
    EXPECT_TRUE(qztest::fileExists(path)) << "could not make " << name;
    return path;
  }

  qztest::TempDir folder_;
  FCJpgCompressor compressor_;
};

TEST_F(FCJpgCompressorTest, EveryPictureKindBecomesAnRgbJpegOfTheSameSize) {
  struct Case {
    const char* name;
    const char* arguments;
    Bytes rgb;
  };
  // The grey levels are percentages of 255: gray40 is 102 and gray70 is 178.5, rounded to 179. The
  // PNG defines pin the stored colour type, which the tool could otherwise choose by itself.
  const Case cases[] = {
      {"rgba.png", "-size 40x30 'xc:rgba(200,30,60,0.5)' -define png:color-type=6", {200, 30, 60}},
      {"grey.png", "-size 40x30 xc:gray40 -define png:color-type=0 -define png:bit-depth=8", {102, 102, 102}},
      {"palette.png", "-size 40x30 'xc:rgb(10,120,240)' -define png:color-type=3", {10, 120, 240}},
      {"deep.png",
       "-size 40x30 'xc:rgb(10,120,240)' -define png:color-type=2 -define png:bit-depth=16",
       {10, 120, 240}},
      {"colour.jpg", "-size 40x30 'xc:rgb(10,120,240)' -quality 95", {10, 120, 240}},
      {"grey.jpg", "-size 40x30 xc:gray70 -colorspace Gray -quality 95", {179, 179, 179}},
      {"cmyk.jpg", "-size 40x30 'xc:rgb(10,120,240)' -colorspace CMYK -quality 95", {10, 120, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = makeSource(c.name, c.arguments);
    const std::string copy = folder_.file(std::string(c.name) + ".copy.jpg");
    ASSERT_TRUE(compressor_.compressJpg(90, source, copy));
    const fctest::DecodedJpeg decoded = fctest::decodeJpeg(copy);
    ASSERT_TRUE(fctest::isRgbJpegOfSize(decoded, 40, 30));
    EXPECT_TRUE(fctest::isNear(decoded.upper, c.rgb, 6));
  }
}

TEST_F(FCJpgCompressorTest, Quality30GivesASmallerCopyThan70) {
  // The fixed seed makes the noise repeatable between runs.
  const std::string source = makeSource("noise.png", "-seed 7 -size 120x90 xc:gray50 +noise Random");
  ASSERT_TRUE(compressor_.compressJpg(30, source, folder_.file("q30.jpg")));
  ASSERT_TRUE(compressor_.compressJpg(70, source, folder_.file("q70.jpg")));
  EXPECT_LT(std::filesystem::file_size(folder_.file("q30.jpg")), std::filesystem::file_size(folder_.file("q70.jpg")));
  for (const char* name : {"q30.jpg", "q70.jpg"}) {
    EXPECT_TRUE(fctest::isRgbJpegOfSize(fctest::decodeJpeg(folder_.file(name)), 120, 90)) << name;
  }
}

TEST_F(FCJpgCompressorTest, ANetworkSharePathIsOpenedWithForwardSlashes) {
  const std::string source = makeSource("share.png", "-size 8x6 xc:white");
  ASSERT_EQ(source.front(), '/');
  // Turns /tmp/x/share.png into \\tmp/x/share.png, with two leading backslashes. Only when both
  // are read as slashes does it become //tmp/x/share.png, which Linux resolves like the original
  // path.
  const std::string sharePath = "\\\\" + source.substr(1);
  ASSERT_TRUE(compressor_.compressJpg(70, sharePath, folder_.file("share.jpg")));
  EXPECT_TRUE(fctest::isRgbJpegOfSize(fctest::decodeJpeg(folder_.file("share.jpg")), 8, 6));
}

TEST_F(FCJpgCompressorTest, FailuresAreReportedAndTheProgramGoesOn) {
  const std::string good = makeSource("good.png", "-size 300x200 xc:white +noise Random");
  const std::string notPicture = folder_.file("not.png");
  qztest::writeFile(notPicture, "no picture here");
  const std::string truncated = folder_.file("truncated.png");
  // The first 200 bytes still hold the PNG signature and header, so the file looks like a picture
  // at first and fails only further in.
  qztest::writeFile(truncated, qztest::readFile(good).substr(0, 200));
  struct Case {
    const char* name;
    std::string source;
    std::string destination;
  };
  const Case cases[] = {
      {"empty source path", "", folder_.file("a.jpg")},
      {"empty destination path", good, ""},
      {"missing source", folder_.file("missing.png"), folder_.file("b.jpg")},
      {"undecodable source", notPicture, folder_.file("c.jpg")},
      {"truncated source", truncated, folder_.file("d.jpg")},
      {"destination folder missing", good, folder_.file("missing/e.jpg")},
      {"full disk", good, "/dev/full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(compressor_.compressJpg(70, c.source, c.destination));
  }
  EXPECT_TRUE(compressor_.compressJpg(70, good, folder_.file("after.jpg")));
}

}  // namespace
