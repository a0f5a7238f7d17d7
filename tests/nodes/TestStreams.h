// Test helper: H.264 streams from the tools' encoder whose every picture is one flat colour
// that follows from its number, so that a picture taken anywhere can be checked whole.
#pragma once

#include <cstdint>
#include <vector>

#include "client/QZCCUH264Decoder.h"

namespace qztest {

struct FlatColour {
  int y, u, v;
};

// The colour of picture `number` (counted from 0 over every stream of a test).
FlatColour flatColour(int number);

struct TestStream {
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint8_t>> units;  // one access unit per picture, an IDR first
};

// `count` pictures numbered from `firstNumber`; an IDR every `idrInterval` pictures.
TestStream encodeFlatStream(int width, int height, int count, int firstNumber, int idrInterval = 30);

// Units that give no picture: parameter sets without a slice, and bytes that are no H.264.
std::vector<std::vector<uint8_t>> unitsWithoutPicture(const TestStream& stream);

// Whether `picture` is `width` x `height` and every sample of its visible area is within
// `tolerance` of the colour.
bool isWholeFlatPicture(const qz_client::QZCCUDecodedPicture& picture, int width, int height, const FlatColour& colour,
                        int tolerance = 3);

}  // namespace qztest
