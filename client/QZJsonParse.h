// One parse of outside JSON text (the session answer, board commands, file API answers) into a
// RapidJSON document. Iterative and bounded in depth, so no text can overflow a stack, here or
// in code that later walks the document. Pure function, any thread.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>

namespace qz {

// Deeper nesting than any answer or command of the board comes near.
constexpr unsigned kJsonDepthLimit = 64;

enum class QZJsonEnd {
  kWholeText,   // only white space may follow the value
  kFirstValue,  // whatever follows the first value (or a zero byte) is not read
};

// Parses `length` bytes of `text` (no terminating zero needed) into `document`: true when they
// hold one JSON value nested at most kJsonDepthLimit deep; a whole text holds no zero byte.
// On false the document is null.
bool parseJson(const char* text, size_t length, rapidjson::Document* document, QZJsonEnd end = QZJsonEnd::kWholeText);

}  // namespace qz
