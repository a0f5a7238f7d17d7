// The files the file-sending flows pick in the client's open-file dialog, made by the test in
// the run's own folders: PNG pictures written with libpng, PDFs assembled from pictures the way
// the client assembles them (JPEG copies, one page each), a GIF. And the reading back of a PDF
// the board received: its pages' pictures in page order. Test thread only.
#pragma once

#include <string>
#include <vector>

#include "tests/filecomm/FCTestPictures.h"

namespace qze2e {

// A width x height PNG of one RGB colour.
void writeColourPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
// A width x height RGB PNG of noise, as a photograph compresses: every pixel different.
void writeNoisePng(const std::string& path, int width, int height);
// One page per picture (PNG or JPEG), each a JPEG copy at `quality` made beside `path`, the
// copies removed afterwards. False when a picture cannot be read or the document written.
bool writePdf(const std::string& path, const std::vector<std::string>& pictures, int quality);
// A small, whole GIF picture.
void writeGif(const std::string& path);

// The pictures of a PDF held in memory (as the board received it), in page order.
std::vector<fctest::DecodedJpeg> pdfPictures(const std::string& pdfBytes, const std::string& scratchFolder);

}  // namespace qze2e
