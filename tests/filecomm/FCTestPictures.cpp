/*
 * Makes raw test pictures in memory and reads JPEG and PDF results back for the tests. decodeJpeg
 * opens the file and lends buffers to readJpeg, which drives libjpeg and is re-entered through
 * longjmp on an error; the matchers then judge the filled-in DecodedJpeg. Pictures inside a PDF
 * are first extracted to files by pdfimages and then take the same path through decodeJpeg.
 */
#include "tests/filecomm/FCTestPictures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace fctest {

namespace {

Picture wrap(std::vector<unsigned char> bytes, int width, int height, int bytesPerPixel) {
  Picture picture;
  picture.bytes = std::move(bytes);
  picture.width = width;
  picture.height = height;
  picture.bytesPerPixel = bytesPerPixel;
  return picture;
}

// `fields` must stay the first member: libjpeg only knows a pointer to it, and exitToReader casts
// that pointer back to the whole struct.
struct ReaderErrors {
  jpeg_error_mgr fields;
  jmp_buf exitJump;
};

// libjpeg's default handler ends the process, and a replacement must not return to the library, so
// this one jumps back into readJpeg.
void exitToReader(j_common_ptr info) { longjmp(reinterpret_cast<ReaderErrors*>(info->err)->exitJump, 1); }

// Plain locals only: libjpeg errors come back here through longjmp. `upper` and `lower` hold
// 4 bytes each.
bool readJpeg(FILE* file, DecodedJpeg* out, unsigned char* upper, unsigned char* lower, unsigned char* row,
              size_t rowSize) {
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  ReaderErrors errors;
  info.err = jpeg_std_error(&errors.fields);
  errors.fields.error_exit = exitToReader;
  // Gives 0 when the jump point is set and 1 when exitToReader comes back to it. The struct was
  // zeroed beforehand, so destroying it works even if creation itself failed.
  if (setjmp(errors.exitJump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  // APP1 is where Exif data is kept. It must be requested before the header is read, and as it is
  // the only kind saved here, a non-empty marker list means that APP1 was present.
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  out->hasOrientation = info.marker_list != nullptr;
  if (info.quant_tbl_ptrs[0] != nullptr) {
    out->luminanceTable.assign(info.quant_tbl_ptrs[0]->quantval, info.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  }
  jpeg_start_decompress(&info);
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  out->components = info.output_components;
  out->isRgb = info.out_color_space == JCS_RGB;
  // Guards the caller's buffers: `row` must hold a whole scanline, and `upper` and `lower` take at
  // most 4 bytes.
  const size_t needed = static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components);
  if (needed > rowSize || info.output_components > 4) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // All rows are read though only two are sampled, because jpeg_finish_decompress reports an error
  // when some are left.
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&info, rows, 1);
    const unsigned char* middle = row + (info.output_width / 2) * info.output_components;
    if (y == info.output_height / 4) std::memcpy(upper, middle, info.output_components);
    if (y == info.output_height * 3 / 4) std::memcpy(lower, middle, info.output_components);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

Picture makePicture(int width, int height, const std::vector<unsigned char>& channels) {
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<size_t>(width) * height * channels.size());
  for (long i = 0; i < static_cast<long>(width) * height; ++i)
    bytes.insert(bytes.end(), channels.begin(), channels.end());
  return wrap(std::move(bytes), width, height, static_cast<int>(channels.size()));
}

Picture makeNoisePicture(int width, int height, int bytesPerPixel) {
  std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * bytesPerPixel);
  // A fixed start value gives the same noise on each run. The bytes come from bits 16 to 23, as
  // the low bits of such a generator repeat after short periods.
  unsigned state = 12345;
  for (unsigned char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(state >> 16);
  }
  return wrap(std::move(bytes), width, height, bytesPerPixel);
}

Picture makeTwoBandPicture(int width, int height, const std::vector<unsigned char>& upper,
                           const std::vector<unsigned char>& lower) {
  Picture picture = makePicture(width, height, upper);
  const size_t rowBytes = static_cast<size_t>(width) * upper.size();
  // Starts at the first byte of row height / 2 and steps a pixel at a time, which needs `lower` to
  // have as many channels as `upper`. With an odd height the lower band gets the extra row.
  for (size_t i = rowBytes * static_cast<size_t>(height / 2); i < picture.bytes.size(); i += lower.size()) {
    std::copy(lower.begin(), lower.end(), picture.bytes.begin() + static_cast<long>(i));
  }
  return picture;
}

DecodedJpeg decodeJpeg(const std::string& path) {
  DecodedJpeg decoded;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return decoded;
  // JPEG sides are at most 65535, so this holds the widest row at 4 components.
  std::vector<unsigned char> row(4 * 65536);
  unsigned char upper[4] = {};
  unsigned char lower[4] = {};
  decoded.ok = readJpeg(file.get(), &decoded, upper, lower, row.data(), row.size());
  const int components = decoded.ok ? decoded.components : 0;
  decoded.upper.assign(upper, upper + components);
  decoded.lower.assign(lower, lower + components);
  return decoded;
}

testing::AssertionResult isRgbJpegOfSize(const DecodedJpeg& decoded, int width, int height) {
  if (!decoded.ok) return testing::AssertionFailure() << "not a whole JPEG";
  if (decoded.width != width || decoded.height != height) {
    return testing::AssertionFailure() << decoded.width << " x " << decoded.height << ", not " << width << " x "
                                       << height;
  }
  if (decoded.components != 3 || !decoded.isRgb) return testing::AssertionFailure() << "not RGB";
  if (decoded.hasOrientation) return testing::AssertionFailure() << "carries Exif data";
  return testing::AssertionSuccess();
}

testing::AssertionResult isNear(const std::vector<unsigned char>& actual, const std::vector<unsigned char>& expected,
                                int tolerance) {
  if (actual.size() != expected.size()) return testing::AssertionFailure() << actual.size() << " components";
  for (size_t i = 0; i < expected.size(); ++i) {
    if (std::abs(actual[i] - expected[i]) > tolerance) {
      return testing::AssertionFailure() << "component " << i << " is " << int{actual[i]} << ", not "
                                         << int{expected[i]};
    }
  }
  return testing::AssertionSuccess();
}

// Rebuilds the luminance table for each quality from 1 up and returns the first that equals the
// decoded one, or -1 when none does. Qualities that give the same table cannot be told apart; the
// lowest is returned.
int libjpegQualityOf(const DecodedJpeg& decoded) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  info.in_color_space = JCS_RGB;
  info.input_components = 3;
  jpeg_set_defaults(&info);
  int found = -1;
  for (int quality = 1; quality <= 100 && found < 0; ++quality) {
    jpeg_set_quality(&info, quality, TRUE);
    const UINT16* table = info.quant_tbl_ptrs[0]->quantval;
    if (std::vector<unsigned>(table, table + DCTSIZE2) == decoded.luminanceTable) found = quality;
  }
  jpeg_destroy_compress(&info);
  return found;
}

std::vector<DecodedJpeg> decodePdfPictures(const std::string& pdfPath) {
  const std::string prefix = pdfPath + "-picture";
  runCommand("pdfimages -j -p '" + pdfPath + "' '" + prefix + "'");
  std::vector<DecodedJpeg> pictures;
  // Expects one picture a page, numbered from 0 across the document: page 1 is read from
  // -001-000.jpg, page 2 from -002-001.jpg. The first name that is missing or not a whole JPEG
  // ends the loop.
  for (int page = 1;; ++page) {
    char name[32];
    std::snprintf(name, sizeof name, "-%03d-%03d.jpg", page, page - 1);
    const std::string path = prefix + name;
    DecodedJpeg decoded = decodeJpeg(path);
    if (!decoded.ok) break;
    // Removed so that a later call on the same PDF path cannot pick up old pictures.
    std::remove(path.c_str());
    pictures.push_back(std::move(decoded));
  }
  return pictures;
}

std::string runCommand(const std::string& command) {
  // The deleter is pclose, which waits for the command to end. Its exit status is dropped, so
  // callers notice a failing command only by its missing or partial output.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return "";
  std::string output;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.append(buffer, count);
  return output;
}

}  // namespace fctest
