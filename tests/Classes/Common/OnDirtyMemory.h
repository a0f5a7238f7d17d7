// Test helper: builds an object over memory filled with garbage, so that a member the
// constructor leaves without a value shows up as garbage instead of a lucky zero.
#pragma once

#include <cstddef>
#include <new>

namespace qztest {

template <class T>
class OnDirtyMemory {
 public:
  OnDirtyMemory() {
    // Volatile, so that the filling is not dropped as a store before the object's life.
    volatile unsigned char* bytes = storage_;
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = 0x01;  // a valid "true" for bools, non-zero for numbers
    object_ = new (storage_) T;                              // default-initialised, as a sender declares it
  }
  ~OnDirtyMemory() { object_->~T(); }
  OnDirtyMemory(const OnDirtyMemory&) = delete;
  OnDirtyMemory& operator=(const OnDirtyMemory&) = delete;

  T* operator->() const { return object_; }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
  T* object_;
};

}  // namespace qztest
