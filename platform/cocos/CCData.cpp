/*
 * Manages a malloc buffer with a single owner: a copy duplicates the bytes, while a move hands
 * over the pointer and leaves the source empty.
 */
#include "platform/cocos/CCData.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace cocos2d {

const Data Data::Null;

Data::Data(const Data& other) { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size) {
  other._bytes = nullptr;
  other._size = 0;
}

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
  // copy() frees the old buffer first, so without this check self-assignment would read freed
  // memory.
  if (this != &other) copy(other._bytes, other._size);
  return *this;
}

Data& Data::operator=(Data&& other) noexcept {
  if (this != &other) {
    clear();
    std::swap(_bytes, other._bytes);
    std::swap(_size, other._size);
  }
  return *this;
}

void Data::copy(const unsigned char* bytes, size_t size) {
  clear();
  if (bytes == nullptr || size == 0) return;
  _bytes = static_cast<unsigned char*>(malloc(size));
  // clear() has already run, so the object is validly empty when this throws.
  if (_bytes == nullptr) throw std::bad_alloc();
  memcpy(_bytes, bytes, size);
  _size = size;
}

void Data::fastSet(unsigned char* bytes, size_t size) {
  clear();
  _bytes = bytes;
  _size = bytes == nullptr ? 0 : size;
}

void Data::clear() {
  free(_bytes);
  _bytes = nullptr;
  _size = 0;
}

}  // namespace cocos2d
