/*
 * Runs the built sample-pdf program through the shell and judges it by its exit status, the
 * document it writes and what it leaves in the temporary folder. The fixture makes two small
 * pictures with ImageMagick before each test, and qpdf and pdfinfo inspect the result, so these
 * tools must be installed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

const std::string kProgram = std::string(QZ_BINARY_DIR) + "/tools/sample-pdf/sample-pdf";

int run(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  // A command ended by a signal has no exit status; -1 matches none of the expected codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string output(const std::string& command) {
  std::string text;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return text;
  char chunk[256];
  while (size_t got = fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, got);
  pclose(pipe);
  return text;
}

class SamplePdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Child processes inherit TMPDIR, so temporary files placed there land in a folder of their
    // own, apart from the pictures and the document.
    setenv("TMPDIR", tmp.path().c_str(), 1);
    ASSERT_EQ(run("convert -size 64x48 xc:red '" + folder.file("red.png") + "'"), 0);
    ASSERT_EQ(run("convert -size 30x40 xc:blue '" + folder.file("blue.jpg") + "'"), 0);
  }

  qztest::TempDir folder;
  qztest::TempDir tmp;
};

TEST_F(SamplePdfTest, MakesOneCheckedPagePerPictureAndLeavesNoCopies) {
  const std::string pdf = folder.file("sample.pdf");
  ASSERT_EQ(run(kProgram + " '" + pdf + "' '" + folder.file("red.png") + "' '" + folder.file("blue.jpg") + "'"), 0);
  EXPECT_EQ(run("qpdf --check '" + pdf + "'"), 0);
  // The space before and the line end after the 2 keep counts such as 12 or 20 from matching.
  EXPECT_NE(output("pdfinfo '" + pdf + "' | grep '^Pages:'").find(" 2\n"), std::string::npos);
  EXPECT_EQ(output("ls -A '" + tmp.path() + "'"), "");
}

TEST_F(SamplePdfTest, TakesPathsFromTheWorkingFolder) {
  ASSERT_EQ(run("cd '" + folder.path() + "' && " + kProgram + " sample.pdf red.png blue.jpg"), 0);
  EXPECT_EQ(run("qpdf --check '" + folder.file("sample.pdf") + "'"), 0);
}

TEST_F(SamplePdfTest, APictureItCannotReadFailsWithoutADocument) {
  // The name says PNG but the content is no picture. It comes after a good one, so the failure
  // strikes with work already begun.
  qztest::writeFile(folder.file("notes.png"), "not a picture");
  const std::string pdf = folder.file("sample.pdf");
  EXPECT_EQ(run(kProgram + " '" + pdf + "' '" + folder.file("red.png") + "' '" + folder.file("notes.png") + "'"), 1);
  EXPECT_FALSE(qztest::fileExists(pdf));
  EXPECT_EQ(output("ls -A '" + tmp.path() + "'"), "");
  EXPECT_EQ(run(kProgram + " '" + pdf + "'"), 2);
}

}  // namespace
