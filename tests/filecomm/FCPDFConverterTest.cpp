/*
 * Checks the page geometry functions on their own, then whole documents built from JPEG files
 * written on the spot. The finished PDFs are read back with separate command line tools, pdfinfo
 * for page boxes and rotations and qpdf for the object structure, so these must be installed. The
 * failure and thread tests count on the returned flag and then check that a good document still
 * comes out right.
 */
#include "filecomm/FCPDFConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <thread>

#include <rapidjson/document.h>

#include "tests/filecomm/FCTestPictures.h"
#include "tests/support/TestSupport.h"

namespace {

using qz_client_ui::QZUIFilePickerFile;

TEST(FCPDFConverterTest, AdjustSizeShrinksIntoThePageBoxKeepingTheAspect) {
  struct Case {
    double longSide, shortSide;
    double fittedLong, fittedShort;
  };
  // The box is 3370 x 2384 points, long side first. 3000 x 2500 fits in length but not in the
  // short side, so both shrink by 2384 / 2500 = 0.9536, giving 2860.8 x 2384.
  const Case cases[] = {
      {4000, 3000, 4000.0 * 2384 / 3000, 2384},  // aspect 1.333: the short side meets the box
      {5000, 2000, 3370, 1348},                  // aspect 2.5: the long side meets the box
      {3000, 2000, 3000, 2000},                  // within the box: as it is
      {3000, 2500, 2860.8, 2384},                // only the short side is over
      {3000, 3000, 2384, 2384},                  // square
      {3370, 2384, 3370, 2384},                  // exactly the box
      {3371, 2384, 3370, 2384.0 * 3370 / 3371},  // one point over, at the box's aspect
      {120, 80, 120, 80},                        // never enlarged
      {0, 100, 0, 0},                            // no area: no sides
      {100, 0, 0, 0},
      {-5, 3, 0, 0},
      {NAN, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.longSide << " x " << c.shortSide);
    // A zero, negative or NaN side has to give 0 x 0; a NaN in the result would fail EXPECT_NEAR.
    const FCPageSides fitted = FCPDFConverter::adjustSize(c.longSide, c.shortSide);
    EXPECT_NEAR(fitted.longSide, c.fittedLong, 1e-9);
    EXPECT_NEAR(fitted.shortSide, c.fittedShort, 1e-9);
  }
  EXPECT_NEAR(FCPDFConverter::adjustSize(4000, 3000).longSide, 3178.67, 0.01);
}

TEST(FCPDFConverterTest, ConvertAngleTurnsOrientationsIntoPageRotations) {
  struct Case {
    int orientation;
    int degrees;
  };
  // Values 4 to 7 give the same turns as 0 to 3, while 8, 9 and -1 lie outside that range and give
  // 0.
  const Case cases[] = {
      {0, 0}, {1, 180}, {2, 270}, {3, 90}, {4, 0}, {5, 180}, {6, 270}, {7, 90}, {8, 0}, {-1, 0}, {9, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FCPDFConverter::convertAngle(c.orientation), c.degrees) << "orientation " << c.orientation;
  }
}

struct PageInfo {
  double width = 0;
  double height = 0;
  // Stays -1 when no rotation line was read, a value no page rotation has.
  int rotation = -1;
};

// Page boxes and rotations as poppler's pdfinfo reads them back.
std::vector<PageInfo> readPages(const std::string& pdf) {
  // The tool's error text is thrown away: an unreadable PDF yields no matching lines and so an
  // empty list. Pages after the 99th are not listed.
  const std::string text = fctest::runCommand("pdfinfo -box -f 1 -l 99 '" + pdf + "' 2>/dev/null");
  std::vector<PageInfo> pages;
  // Matches lines such as `Page 1 MediaBox: 0.00 0.00 3370.00 1348.00` and `Page 1 rot: 270`. The
  // optional group takes the second to fourth box numbers, which a rotation line lacks.
  const std::regex line(R"(Page +(\d+) (MediaBox|rot): +(\S+)(?: +(\S+) +(\S+) +(\S+))?)");
  for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
    const size_t index = std::stoul((*it)[1]) - 1;
    // Box and rotation come on separate lines, so the first one seen makes the page's entry and
    // the other adds to it.
    if (pages.size() <= index) pages.resize(index + 1);
    if ((*it)[2] == "rot") {
      pages[index].rotation = std::stoi((*it)[3]);
    } else {
      pages[index].width = std::stod((*it)[5]) - std::stod((*it)[3]);
      pages[index].height = std::stod((*it)[6]) - std::stod((*it)[4]);
    }
  }
  return pages;
}

class FCPDFConverterFiles : public testing::Test {
 protected:
  std::string writeJpeg(const std::string& name, int width, int height) {
    const std::string path = folder_.file(name);
    const fctest::Picture picture = fctest::makePicture(width, height, {40, 90, 160});
    EXPECT_TRUE(FCJpegEncoder::writeFile(picture.pixels(), 50, path));
    return path;
  }

  qztest::TempDir folder_;
  FCPDFConverter converter_;
};

TEST_F(FCPDFConverterFiles, EachPictureBecomesAPageSizedAndRotatedByItsOrientation) {
  // The orientation only sets the page's rotation and does not swap its sides: the 300 x 200
  // picture with orientation 6 stays 300 x 200 and is turned by 270.
  const std::vector<QZUIFilePickerFile> files = {
      {writeJpeg("wide.jpg", 5000, 2000), 0},
      {writeJpeg("landscape.jpg", 300, 200), 6},
      {writeJpeg("portrait.jpg", 200, 300), 1},
      {writeJpeg("tall.jpg", 3000, 4000), 3},
  };
  const std::string pdf = folder_.file("pictures.pdf");
  ASSERT_TRUE(converter_.convertPDF(files, pdf));

  const std::vector<PageInfo> pages = readPages(pdf);
  struct Expected {
    double width, height;
    int rotation;
  };
  // The last picture is upright, so its height is the long side: 4000 * 2384 / 3000 = 3178.67
  // against a width of 2384.
  const Expected expected[] = {{3370, 1348, 0}, {300, 200, 270}, {200, 300, 180}, {2384, 3178.67, 90}};
  ASSERT_EQ(pages.size(), std::size(expected));
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "page " << i + 1);
    EXPECT_NEAR(pages[i].width, expected[i].width, 0.01);
    EXPECT_NEAR(pages[i].height, expected[i].height, 0.01);
    EXPECT_EQ(pages[i].rotation, expected[i].rotation);
  }
}

TEST_F(FCPDFConverterFiles, TheDocumentOpensOnTheFirstPage) {
  const std::vector<QZUIFilePickerFile> files = {{writeJpeg("a.jpg", 64, 48), 0}, {writeJpeg("b.jpg", 48, 64), 0}};
  const std::string pdf = folder_.file("open.pdf");
  ASSERT_TRUE(converter_.convertPDF(files, pdf));

  // qpdf's JSON lists the pages' objects and every object of the file.
  rapidjson::Document json;
  json.Parse(fctest::runCommand("qpdf --json=2 --json-key=pages --json-key=qpdf '" + pdf + "'").c_str());
  ASSERT_TRUE(json.IsObject());
  const std::string firstPage = json["pages"][0]["object"].GetString();
  // In this format the first element of the array describes the file and the second maps object
  // names to objects.
  const rapidjson::Value& objects = json["qpdf"][1];
  const rapidjson::Value* catalog = nullptr;
  for (const auto& object : objects.GetObject()) {
    const auto value = object.value.FindMember("value");  // streams have none
    if (value == object.value.MemberEnd() || !value->value.IsObject()) continue;
    const auto type = value->value.FindMember("/Type");
    if (type != value->value.MemberEnd() && type->value == "/Catalog") catalog = &value->value;
  }
  ASSERT_NE(catalog, nullptr);
  ASSERT_TRUE(catalog->HasMember("/OpenAction"));
  // The catalog holds the reference in the form `5 0 R`, while the map's key for the same object
  // is `obj:5 0 R`.
  const std::string actionKey = std::string("obj:") + (*catalog)["/OpenAction"].GetString();
  ASSERT_TRUE(objects.HasMember(actionKey.c_str()));
  const rapidjson::Value& destination = objects[actionKey.c_str()]["value"];
  ASSERT_TRUE(destination.IsArray());
  ASSERT_EQ(destination.Size(), 5u);
  EXPECT_EQ(destination[0].GetString(), firstPage);
  EXPECT_STREQ(destination[1].GetString(), "/XYZ");
  EXPECT_EQ(destination[2].GetDouble(), 0);
  // The library's default page height at the moment the destination is made, 841.89 points;
  // libharu writes it without its fraction.
  EXPECT_GE(destination[3].GetDouble(), 841);
  EXPECT_LT(destination[3].GetDouble(), 842);
  EXPECT_EQ(destination[4].GetDouble(), 1);
}

TEST_F(FCPDFConverterFiles, AFailedPictureOrOutputFailsTheWholeDocument) {
  const std::string good = writeJpeg("good.jpg", 32, 32);
  const std::string notJpeg = folder_.file("not.jpg");
  qztest::writeFile(notJpeg, "this is no picture");
  struct Case {
    const char* name;
    std::vector<QZUIFilePickerFile> files;
    std::string output;
  };
  const Case cases[] = {
      {"missing picture", {{good, 0}, {folder_.file("missing.jpg"), 0}}, folder_.file("a.pdf")},
      {"undecodable picture", {{notJpeg, 0}}, folder_.file("b.pdf")},
      {"no pictures", {}, folder_.file("c.pdf")},
      {"output folder missing", {{good, 0}}, folder_.file("missing/d.pdf")},
      {"full disk", {{good, 0}}, "/dev/full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(converter_.convertPDF(c.files, c.output));
  }
  // Nothing of a failed document stays behind for the next one.
  const std::string pdf = folder_.file("after.pdf");
  // A leftover page would make the count 2, and a leftover error would refuse this document.
  ASSERT_TRUE(converter_.convertPDF({{good, 2}}, pdf));
  ASSERT_EQ(readPages(pdf).size(), 1u);
  EXPECT_EQ(readPages(pdf)[0].rotation, 270);
}

TEST_F(FCPDFConverterFiles, AssembliesOnTwoThreadsKeepTheirErrorsApart) {
  const std::string picture = writeJpeg("shared.jpg", 64, 48);
  const std::string missing = folder_.file("missing.jpg");
  constexpr int kRounds = 10;
  // Each counter is written by one thread and read only after both joins, so neither needs a lock
  // or an atomic.
  int saved = 0;
  int failed = 0;
  // Each thread has its own converter and output names, and both read the same picture file. An
  // error crossing over from the other thread would lower `saved`, and one lost to it would lower
  // `failed`.
  std::thread good([&] {
    FCPDFConverter converter;
    for (int i = 0; i < kRounds; ++i) {
      saved += converter.convertPDF({{picture, 0}, {picture, 3}}, folder_.file("good" + std::to_string(i) + ".pdf"));
    }
  });
  std::thread bad([&] {
    FCPDFConverter converter;
    for (int i = 0; i < kRounds; ++i) {
      failed += !converter.convertPDF({{picture, 0}, {missing, 0}}, folder_.file("bad" + std::to_string(i) + ".pdf"));
    }
  });
  good.join();
  bad.join();
  EXPECT_EQ(saved, kRounds);
  EXPECT_EQ(failed, kRounds);
  EXPECT_EQ(readPages(folder_.file("good9.pdf")).size(), 2u);
}

}  // namespace
