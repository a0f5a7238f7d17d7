// The asset build itself (cmake/QZImageAssets.cmake), on a small project of its own: it
// renders each picture of the manifest, renders again only the pictures of a changed
// drawing, and refuses a listed name without a source, a missing drawing and a text element.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

// The raw string is closed and reopened around `QZ_SOURCE_DIR`, and the compiler joins the
// neighbouring literals, so the small project includes the asset script by its full path. `NONE`
// spares it the search for compilers.
const char kProject[] = R"(cmake_minimum_required(VERSION 3.25)
project(assets NONE)
include(")" QZ_SOURCE_DIR R"(/cmake/QZImageAssets.cmake")
qz_add_image_assets(assets MANIFEST "${CMAKE_SOURCE_DIR}/images/manifest.txt"
                    NAMES "${CMAKE_SOURCE_DIR}/names.txt" OUTPUT_DIR "${CMAKE_BINARY_DIR}/out")
)";

// A line gives the picture, its drawing, its frame or "-", and then its settings, either written
// out or as the name of a set such as `@blue`. The two squares share one drawing and differ only
// in `shade`.
const char kManifest[] = R"(# two pictures from one drawing, one from another, one in a frame
@blue shade=#0000FF
square_n.png  square.svg  -
square_h.png  square.svg  -  @blue
disc.png      disc.svg    -
framed.png    disc.svg    frame.svg  tone=#00FF00
)";

const char kNames[] = "# pictures\nsquare_n.png\nsquare_h.png\ndisc.png\nframed.png\n";

// `fallback` is the colour a picture gets when its manifest line sets no `shade`: "#FF0000" yields
// "fill: var(--shade, #FF0000)". The `svg` delimiter is needed because the drawing itself contains
// a parenthesis followed by a quote, which would end a plain raw string.
std::string square(const char* fallback) {
  return std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6">
  <rect width="8" height="6" style="fill: var(--shade, )svg") +
         fallback + R"svg()"/>
</svg>
)svg";
}

const char kDisc[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
  <circle cx="5" cy="5" r="4" style="fill: var(--tone, #FF0000)"/>
</svg>
)svg";

// The empty group marks where the drawing goes. Moving it by (5, 1) centres the 10 x 10 disc in
// the 20 x 12 frame: (20 - 10) / 2 = 5 and (12 - 10) / 2 = 1.
const char kFrame[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12">
  <g id="content" transform="translate(5 1)"/>
</svg>
)svg";

// Each instance has a temporary directory of its own with fresh sources, so a test can spoil a
// file without touching another project. Nothing is configured or built until the test asks for
// it.
struct Project {
  qztest::TempDir dir;

  Project() {
    qztest::writeFile(dir.file("CMakeLists.txt"), kProject);
    ::mkdir(dir.file("images").c_str(), 0700);
    qztest::writeFile(dir.file("images/manifest.txt"), kManifest);
    qztest::writeFile(dir.file("images/square.svg"), square("#FF0000"));
    qztest::writeFile(dir.file("images/disc.svg"), kDisc);
    qztest::writeFile(dir.file("images/frame.svg"), kFrame);
    qztest::writeFile(dir.file("names.txt"), kNames);
  }
  bool run(const std::string& command) const {
    // Output is appended, so the log holds the configure step and every build after it, errors
    // included. Only exit status 0 counts as success, and a program that cannot be started fails
    // too.
    return std::system((command + " >>" + dir.file("log") + " 2>&1").c_str()) == 0;
  }
  bool configure() const {
    // The single quotes keep paths with spaces whole in the shell. Generator and make program are
    // both given, so the result does not depend on the defaults of the machine.
    return run(std::string("'") + QZ_CMAKE + "' -S '" + dir.path() + "' -B '" + dir.file("build") +
               "' -G Ninja -DCMAKE_MAKE_PROGRAM='" + QZ_NINJA + "'");
  }
  bool build() const { return run(std::string("'") + QZ_CMAKE + "' --build '" + dir.file("build") + "'"); }
  std::string out(const std::string& name) const { return dir.file("build/out/" + name); }
  // The modification time in nanoseconds, or -1 when the file is missing.
  long long modified(const std::string& name) const {
    struct stat info {};
    if (::stat(out(name).c_str(), &info) != 0) return -1;
    // Whole seconds would be too coarse, since two builds can fall within the same second and a
    // picture rendered again would look untouched.
    return info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
  }
  std::string log() const { return qztest::readFile(dir.file("log")); }
};

// Reads the size straight from the header: the signature has "PNG" at bytes 1 to 3, and width and
// height are big-endian words at 16 and 20, hence the minimum of 24 bytes. The bytes 0, 0, 0, 8
// give 8.
std::string pngSize(const std::string& path) {
  const std::string bytes = qztest::readFile(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return "not a PNG";
  auto word = [&](size_t at) {
    // The cast to `uint8_t` comes first because `char` may be signed, and a byte of 0x80 or more
    // would then spread its sign over the higher bits.
    return (unsigned(uint8_t(bytes[at])) << 24) | (unsigned(uint8_t(bytes[at + 1])) << 16) |
           (unsigned(uint8_t(bytes[at + 2])) << 8) | unsigned(uint8_t(bytes[at + 3]));
  };
  return std::to_string(word(16)) + "x" + std::to_string(word(20));
}

TEST(QZImageAssetBuildTest, RendersEveryPictureAndAgainOnlyThoseOfAChangedDrawing) {
  Project project;
  ASSERT_TRUE(project.configure()) << project.log();
  ASSERT_TRUE(project.build()) << project.log();
  EXPECT_EQ(pngSize(project.out("square_n.png")), "8x6");
  EXPECT_EQ(pngSize(project.out("square_h.png")), "8x6");
  EXPECT_EQ(pngSize(project.out("disc.png")), "10x10");
  // A framed picture takes the size of its frame, not that of the drawing inside it.
  EXPECT_EQ(pngSize(project.out("framed.png")), "20x12");
  EXPECT_NE(qztest::readFile(project.out("square_n.png")), qztest::readFile(project.out("square_h.png")));

  // Taken before the drawing changes, as the reference for the second build. The size checks above
  // have shown that both files exist, so the later comparisons cannot be met by two values of -1.
  const long long disc = project.modified("disc.png"), framed = project.modified("framed.png");
  const std::string before = qztest::readFile(project.out("square_n.png"));
  // Only the fallback colour changes, which `square_n.png` uses, so its bytes must differ after
  // the build. The disc's pictures do not depend on this drawing and must keep their times.
  qztest::writeFile(project.dir.file("images/square.svg"), square("#00FF00"));
  ASSERT_TRUE(project.build()) << project.log();
  EXPECT_NE(qztest::readFile(project.out("square_n.png")), before);
  EXPECT_EQ(project.modified("disc.png"), disc);
  EXPECT_EQ(project.modified("framed.png"), framed);
}

TEST(QZImageAssetBuildTest, RefusesAListedNameWithoutSourceAMissingDrawingAndText) {
  {
    Project project;
    // The name is listed but has no manifest line, which is refused while configuring, before
    // anything is rendered.
    qztest::writeFile(project.dir.file("names.txt"), std::string(kNames) + "lost.png\n");
    EXPECT_FALSE(project.configure());
    EXPECT_NE(project.log().find("lost.png has no source"), std::string::npos) << project.log();
  }
  {
    Project project;
    // Here the manifest has the line but "gone.svg" is not on disk. The picture is added to the
    // names as well, so that the two lists agree and the missing drawing is the only thing wrong.
    qztest::writeFile(project.dir.file("images/manifest.txt"), std::string(kManifest) + "gone.png gone.svg -\n");
    qztest::writeFile(project.dir.file("names.txt"), std::string(kNames) + "gone.png\n");
    EXPECT_FALSE(project.configure());
    EXPECT_NE(project.log().find("no source"), std::string::npos) << project.log();
  }
  {
    Project project;
    qztest::writeFile(project.dir.file("images/disc.svg"),
                      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><text>A</text></svg>)svg");
    // Configuring succeeds because the drawing exists; its content is refused only when the build
    // comes to render it. Hence the assertion here and the expected failure on the next line.
    ASSERT_TRUE(project.configure()) << project.log();
    EXPECT_FALSE(project.build());
    EXPECT_NE(project.log().find("holds a <text> element"), std::string::npos) << project.log();
  }
}

}  // namespace
