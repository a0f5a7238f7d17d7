/*
 * Stateless helpers for Base64 text, bounded copies, big-endian integers and clearing strings. The
 * integer helpers work byte by byte, so neither alignment nor the host's byte order matters; they
 * check nothing, and the caller must provide 2, 4 or 8 bytes.
 */
#include "client_common/cm_util.h"

#include <cstring>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

char* cm_util_encodeBase64(const char* text) {
  if (text == nullptr) return nullptr;
  size_t length = std::strlen(text);
  // Four characters for each started group of three bytes, plus the terminator: 5 bytes need 9.
  // The caller owns the block.
  char* encoded = static_cast<char*>(qzpi_malloc((length + 2) / 3 * 4 + 1));
  if (encoded == nullptr) return nullptr;
  // Unsigned bytes keep values from 0x80 up from sign-extending over the rest of the group.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  char* out = encoded;
  for (size_t i = 0; i < length; i += 3) {
    // A short last group is padded: "A" alone becomes "QQ==".
    size_t left = length - i;
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= bytes[i + 2];
    *out++ = kBase64Alphabet[(group >> 18) & 0x3F];
    *out++ = kBase64Alphabet[(group >> 12) & 0x3F];
    *out++ = left > 1 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
    *out++ = left > 2 ? kBase64Alphabet[group & 0x3F] : '=';
  }
  *out = '\0';
  return encoded;
}

const char* cm_util_fileTag(const char* path) {
  if (path == nullptr) return "";
  // The result points into path and lives only as long as it does; "src/cm_util.cpp" gives
  // "cm_util.cpp".
  const char* tag = std::strstr(path, "CM_");
  if (tag == nullptr) tag = std::strstr(path, "cm_");
  return tag != nullptr ? tag : path;
}

void cm_util_copyText(char* destination, size_t capacity, const char* source) {
  if (destination == nullptr || capacity == 0) return;
  size_t length = 0;
  if (source != nullptr) {
    while (length + 1 < capacity && source[length] != '\0') ++length;
    std::memcpy(destination, source, length);
  }
  // Always terminated: capacity 4 turns "abcdef" into "abc", and a null source gives empty text.
  destination[length] = '\0';
}

void cm_util_putU16(uint8_t* destination, uint16_t value) {
  destination[0] = static_cast<uint8_t>(value >> 8);
  destination[1] = static_cast<uint8_t>(value);
}

void cm_util_putU32(uint8_t* destination, uint32_t value) {
  for (int i = 0; i < 4; ++i) destination[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void cm_util_putU64(uint8_t* destination, uint64_t value) {
  for (int i = 0; i < 8; ++i) destination[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
}

uint16_t cm_util_getU16(const uint8_t* source) { return static_cast<uint16_t>(source[0] << 8 | source[1]); }

uint32_t cm_util_getU32(const uint8_t* source) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | source[i];
  return value;
}

uint64_t cm_util_getU64(const uint8_t* source) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | source[i];
  return value;
}

void cm_util_wipeText(std::string* text) {
  if (text == nullptr) return;
  // Growing to the full capacity needs no reallocation and brings leftovers of earlier, longer
  // contents into the range being zeroed.
  text->resize(text->capacity());
  qzpi_memset(&(*text)[0], text->size());
  text->clear();
}
