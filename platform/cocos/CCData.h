// Data: an owned byte buffer, as whole-file reads return it. Not shared between threads:
// each thread uses its own instances.
#pragma once

#include <cstddef>

namespace cocos2d {

class Data {
 public:
  static const Data Null;

  Data() = default;
  Data(const Data& other);
  Data(Data&& other) noexcept;
  ~Data();
  Data& operator=(const Data& other);
  Data& operator=(Data&& other) noexcept;

  unsigned char* getBytes() const { return _bytes; }
  size_t getSize() const { return _size; }
  bool isNull() const { return _bytes == nullptr || _size == 0; }

  // Copies `size` bytes.
  void copy(const unsigned char* bytes, size_t size);
  // Takes ownership of a buffer from malloc.
  void fastSet(unsigned char* bytes, size_t size);
  void clear();

 private:
  unsigned char* _bytes = nullptr;
  size_t _size = 0;
};

}  // namespace cocos2d
