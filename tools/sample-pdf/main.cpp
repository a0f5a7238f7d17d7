// sample-pdf: assembles pictures (PNG or JPEG) into one PDF, a page per picture, as the client
// does before it sends them: each becomes a JPEG copy, and the copies make the document. The
// demo makes its sample document with it, since ImageMagick here refuses to write PDF.
//   sample-pdf OUTPUT.pdf PICTURE...
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "filecomm/FCJpgCompressor.h"
#include "filecomm/FCPDFConverter.h"
#include "filecomm/FCTempFolder.h"

namespace {

constexpr int kJpegQuality = 70;

bool makeCopies(const std::vector<std::string>& pictures, std::vector<qz_client_ui::QZUIFilePickerFile>& copies) {
  const std::string& folder = FCTempFolder::path();
  if (folder.empty()) {
    std::fprintf(stderr, "sample-pdf: cannot make a temporary folder\n");
    return false;
  }
  FCJpgCompressor compressor;
  for (const std::string& picture : pictures) {
    const std::string copy = folder + std::to_string(copies.size()) + ".jpg";
    // The picture reader takes a relative name as a resource's: give it the whole path.
    if (!compressor.compressJpg(kJpegQuality, std::filesystem::absolute(picture).string(), copy)) {
      std::fprintf(stderr, "sample-pdf: cannot read %s as a PNG or JPEG picture\n", picture.c_str());
      return false;
    }
    copies.push_back({copy, 0});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: sample-pdf OUTPUT.pdf PICTURE...\n");
    return 2;
  }
  const std::string output = argv[1];
  const std::vector<std::string> pictures(argv + 2, argv + argc);
  std::vector<qz_client_ui::QZUIFilePickerFile> copies;
  bool made = makeCopies(pictures, copies);
  if (made && !FCPDFConverter().convertPDF(copies, output)) {
    std::fprintf(stderr, "sample-pdf: cannot write %s\n", output.c_str());
    std::remove(output.c_str());
    made = false;
  }
  FCTempFolder::removeAll();
  return made ? 0 : 1;
}
