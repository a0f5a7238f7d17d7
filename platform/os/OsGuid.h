// A new random GUID as text. Any thread.
#pragma once

#include <string>

namespace qzos {

// 36 characters of upper-case hexadecimal in groups 8-4-4-4-12, without braces.
std::string newGuidText();

}  // namespace qzos
