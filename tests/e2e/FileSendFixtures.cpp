/*
 * Makes the picture, PDF and GIF files a test sends, and turns a received PDF back into pictures
 * for comparison. PNG writing goes through one helper, while PDFs use the client's own compressor
 * and converter, so their pages are made as the client makes them. Temporary files are removed
 * before the functions return.
 */
#include "tests/e2e/FileSendFixtures.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

#include "filecomm/FCJpgCompressor.h"
#include "filecomm/FCPDFConverter.h"
#include "tests/platform/cocos/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace qze2e {

namespace {

// The picture must have three bytes a pixel, matching the RGB colour type given here;
// makeNoisePicture() is asked for three for that reason.
void writePng(const std::string& path, const fctest::Picture& picture) {
  qztest::writePng(path, {picture.width, picture.height, PNG_COLOR_TYPE_RGB, 8, picture.bytes, {}, {}});
}

}  // namespace

void writeColourPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
  writePng(path, fctest::makePicture(width, height, rgb));
}

void writeNoisePng(const std::string& path, int width, int height) {
  writePng(path, fctest::makeNoisePicture(width, height, 3));
}

bool writePdf(const std::string& path, const std::vector<std::string>& pictures, int quality) {
  FCJpgCompressor compressor;
  std::vector<qz_client_ui::QZUIFilePickerFile> copies;
  bool made = true;
  for (const std::string& picture : pictures) {
    const std::string copy = path + "-page" + std::to_string(copies.size()) + ".jpg";
    // The name is noted before the copy is made, so a half-written copy is removed as well. For
    // "a.pdf" the first is "a.pdf-page0.jpg". After a failure the later copies are skipped, and
    // removing their absent files does nothing.
    copies.push_back({copy, 0});
    made = made && compressor.compressJpg(quality, picture, copy);
  }
  made = made && FCPDFConverter().convertPDF(copies, path);
  for (const qz_client_ui::QZUIFilePickerFile& copy : copies) std::remove(copy.path.c_str());
  return made;
}

void writeGif(const std::string& path) {
  // 1 x 1, a two-colour global table, one image of a single red pixel.
  static const unsigned char kGif[] = {'G',  'I', 'F',  '8',  '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,  // header, screen
                                       0xFF, 0,   0,    0,    0,   0,                            // colour table
                                       0x2C, 0,   0,    0,    0,   1,   0, 1, 0, 0,              // image descriptor
                                       2,    2,   0x44, 0x01, 0,                                 // LZW data
                                       0x3B};                                                    // trailer
  // The length is given because the bytes contain zeros, at which a plain C string would end.
  qztest::writeFile(path, std::string(reinterpret_cast<const char*>(kGif), sizeof kGif));
}

std::vector<fctest::DecodedJpeg> pdfPictures(const std::string& pdfBytes, const std::string& scratchFolder) {
  const std::string path = scratchFolder + "/received.pdf";
  // The decoder reads from a path, so the bytes go through a file with a fixed name; one already
  // there is replaced and then removed.
  qztest::writeFile(path, pdfBytes);
  std::vector<fctest::DecodedJpeg> pictures = fctest::decodePdfPictures(path);
  std::filesystem::remove(path);
  return pictures;
}

}  // namespace qze2e
