// Vector<T>: an ordered list of Ref-derived pointers that holds one reference on each element
// while it is in the list. Main thread only, like the objects it holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace cocos2d {

template <class T>
class Vector {
 public:
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  Vector() = default;
  Vector(const Vector& other) : _data(other._data) { retainAll(); }
  Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
  ~Vector() { clear(); }
  Vector& operator=(const Vector& other) {
    if (this != &other) {
      Vector copy(other);
      std::swap(_data, copy._data);
    }
    return *this;
  }
  Vector& operator=(Vector&& other) noexcept {
    std::swap(_data, other._data);
    return *this;
  }

  iterator begin() { return _data.begin(); }
  iterator end() { return _data.end(); }
  const_iterator begin() const { return _data.begin(); }
  const_iterator end() const { return _data.end(); }

  size_t size() const { return _data.size(); }
  bool empty() const { return _data.empty(); }
  T at(size_t index) const { return _data.at(index); }
  T front() const { return _data.front(); }
  T back() const { return _data.back(); }
  bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
  // Index of the first occurrence, or -1.
  ptrdiff_t getIndex(T object) const {
    auto found = std::find(_data.begin(), _data.end(), object);
    return found == _data.end() ? -1 : found - _data.begin();
  }

  void pushBack(T object) {
    object->retain();
    _data.push_back(object);
  }
  void insert(size_t index, T object) {
    object->retain();
    _data.insert(_data.begin() + static_cast<ptrdiff_t>(std::min(index, _data.size())), object);
  }
  void eraseObject(T object) {
    auto found = std::find(_data.begin(), _data.end(), object);
    if (found == _data.end()) return;
    _data.erase(found);
    object->release();
  }
  void erase(size_t index) {
    T object = _data.at(index);
    _data.erase(_data.begin() + static_cast<ptrdiff_t>(index));
    object->release();
  }
  void clear() {
    std::vector<T> old;
    old.swap(_data);
    for (T object : old) object->release();
  }

  // Direct access for stable reordering; the references stay as they are.
  std::vector<T>& data() { return _data; }

 private:
  void retainAll() {
    for (T object : _data) object->retain();
  }

  std::vector<T> _data;
};

}  // namespace cocos2d
