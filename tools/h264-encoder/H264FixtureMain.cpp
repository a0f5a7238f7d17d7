// h264-fixture: writes a small constrained-baseline Annex-B test stream. Every flat picture
// has a top half in a colour that changes from picture to picture and a bottom half in one
// fixed colour; with --picture board the pictures are board-like ones (BoardPictures), which
// cost what a real cast does. IDRs at the requested picture numbers, P pictures between.
// Prints one line per picture (number, type, bytes, colours) so a test can state what it
// expects.
//   h264-fixture [--size WxH] [--frames N] [--idr 0,6] [--bitrate BPS] [--rate FPS]
//                [--picture flat|board] OUTPUT
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "tools/h264-encoder/BoardPicture.h"
#include "tools/h264-encoder/H264Encoder.h"

namespace {

struct Colour {
  uint8_t y, u, v;
};

// Used in turn by picture number modulo 8, so neighbouring pictures differ and picture 8 looks
// like picture 0 again.
const Colour kTopColours[] = {{41, 240, 110},  {81, 90, 240},  {145, 54, 34},   {210, 16, 146},
                              {106, 202, 222}, {170, 166, 16}, {235, 128, 128}, {16, 128, 128}};
const Colour kBottomColour = {128, 96, 160};

struct Options {
  // Positional, in the field order of H264EncoderSettings: width, height, pictures per second,
  // bits per second.
  qztool::H264EncoderSettings settings{160, 96, 30.0f, 200000};
  int frames = 8;
  std::set<int> idrs = {0, 6};
  bool boardPictures = false;
  std::string output;
};

// Replaces the whole set, so "3" drops the default 0 and 6. Repeated numbers collapse, "0,,6" is
// refused for its empty item, and an empty text gives an empty set, which leaves the first picture
// as the one IDR.
bool parseNumberList(const std::string& text, std::set<int>& numbers) {
  numbers.clear();
  std::istringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    char* end = nullptr;
    const long n = std::strtol(item.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so anything left over is an error. The
    // upper limit is tested before the value is narrowed to int.
    if (item.empty() || *end != '\0' || n < 0 || n > 1000000) return false;
    numbers.insert(static_cast<int>(n));
  }
  return true;
}

// An option that lacks its value matches none of the named branches and, because of its leading
// dash, is not taken as the output either, so it ends in the final refusal. A second output name
// ends there too.
bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &options.settings.width, &options.settings.height) != 2) return false;
    } else if (arg == "--frames" && hasValue) {
      // Text that is not a number becomes 0, which the range check at the end refuses; a zero
      // bitrate is refused later by H264Encoder::initialize.
      options.frames = std::atoi(argv[++i]);
    } else if (arg == "--idr" && hasValue) {
      if (!parseNumberList(argv[++i], options.idrs)) return false;
    } else if (arg == "--bitrate" && hasValue) {
      options.settings.bitrate = std::atoi(argv[++i]);
    } else if (arg == "--rate" && hasValue) {
      options.settings.frameRate = static_cast<float>(std::atof(argv[++i]));
    } else if (arg == "--picture" && hasValue) {
      const std::string kind = argv[++i];
      if (kind != "flat" && kind != "board") return false;
      options.boardPictures = kind == "board";
    } else if (options.output.empty() && !arg.empty() && arg[0] != '-') {
      options.output = arg;
    } else {
      return false;
    }
  }
  return !options.output.empty() && options.frames > 0 && options.frames <= 100000;
}

const char* typeName(qztool::H264FrameType type) {
  switch (type) {
    case qztool::H264FrameType::kIdr:
      return "IDR";
    case qztool::H264FrameType::kI:
      return "I";
    case qztool::H264FrameType::kP:
      return "P";
    case qztool::H264FrameType::kSkipped:
      return "skipped";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: h264-fixture [--size WxH] [--frames N] [--idr 0,6] [--bitrate BPS] [--rate FPS] "
                 "[--picture flat|board] OUTPUT\n");
    return 2;
  }
  qztool::H264Encoder encoder;
  // Comes before the output is opened, because "wb" empties an existing file and refused settings
  // should not cost the user that file. It also ensures the even, positive size that the pictures
  // below need.
  if (!encoder.initialize(options.settings)) return 1;
  FILE* out = std::fopen(options.output.c_str(), "wb");
  if (out == nullptr) {
    std::perror(options.output.c_str());
    return 1;
  }
  const int width = options.settings.width, height = options.settings.height;
  // A width of 0 yields empty pictures, so the board page is not painted when flat pictures are
  // wanted.
  const qztool::BoardPictures board(options.boardPictures ? width : 0, height);
  for (int n = 0; n < options.frames; ++n) {
    // Picture 9 takes entry 9 % 8 = 1, which is 81, 90, 240.
    const Colour top = kTopColours[n % (sizeof kTopColours / sizeof kTopColours[0])];
    qztool::I420Picture picture = qztool::I420Picture::filled(width, height, top.y, top.u, top.v);
    picture.fillRows(height / 2, height, kBottomColour.y, kBottomColour.u, kBottomColour.v);
    // Replaces the flat picture just made. For a size below 64 the board picture is empty, and
    // encode then fails on it.
    if (options.boardPictures) picture = board.picture(n);
    // Picture 0 needs no request, as the stream starts with an IDR anyway.
    if (n > 0 && options.idrs.count(n) > 0) encoder.requestIdr();
    qztool::H264AccessUnit unit;
    // A skipped picture has no bytes; fwrite then returns 0, which equals the size, so it passes
    // as written and still gets its printed line.
    if (!encoder.encode(picture, unit) ||
        std::fwrite(unit.bytes.data(), 1, unit.bytes.size(), out) != unit.bytes.size()) {
      std::fclose(out);
      std::fprintf(stderr, "h264-fixture: picture %d cannot be written\n", n);
      return 1;
    }
    if (options.boardPictures) {
      std::printf("picture %d: %s, %zu bytes, board picture\n", n, typeName(unit.type), unit.bytes.size());
    } else {
      std::printf("picture %d: %s, %zu bytes, top YUV %d,%d,%d, bottom YUV %d,%d,%d\n", n, typeName(unit.type),
                  unit.bytes.size(), top.y, top.u, top.v, kBottomColour.y, kBottomColour.u, kBottomColour.v);
    }
  }
  // Buffered bytes may reach the disk only on closing, so a full disk can show up first here and
  // must turn into a failing exit code.
  return std::fclose(out) == 0 ? 0 : 1;
}
