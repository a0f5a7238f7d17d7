// The engine's helper macros: namespace shorthands, the two-phase create pattern, safe
// reference handling and callback binding. Header only; no state.
#pragma once

#include <functional>

// Opens a namespace brace that NS_CC_END closes, so the two go in pairs.
#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d

// Declares `static T* create()`: construct, init, autorelease; null when init fails.
#define CREATE_FUNC(__TYPE__)           \
  static __TYPE__* create() {           \
    __TYPE__* created = new __TYPE__(); \
    if (created->init()) {              \
      created->autorelease();           \
      return created;                   \
    }                                   \
    delete created;                     \
    return nullptr;                     \
  }

// Deleting null does nothing, so no test is needed. The argument is evaluated twice and must be
// assignable.
#define CC_SAFE_DELETE(p) \
  do {                    \
    delete (p);           \
    (p) = nullptr;        \
  } while (0)
// Leaves the pointer as it was, and it may dangle if this was the last reference.
#define CC_SAFE_RELEASE(p) \
  do {                     \
    if (p) (p)->release(); \
  } while (0)
#define CC_SAFE_RELEASE_NULL(p) \
  do {                          \
    if (p) {                    \
      (p)->release();           \
      (p) = nullptr;            \
    }                           \
  } while (0)
#define CC_SAFE_RETAIN(p) \
  do {                    \
    if (p) (p)->retain(); \
  } while (0)

// The digit is the number of arguments the caller supplies later; extra ones given here are copied
// now and passed after them. A raw target pointer is not retained, so it must outlive the
// callback.
#define CC_CALLBACK_0(__selector__, __target__, ...) std::bind(&__selector__, __target__, ##__VA_ARGS__)
#define CC_CALLBACK_1(__selector__, __target__, ...) \
  std::bind(&__selector__, __target__, std::placeholders::_1, ##__VA_ARGS__)
#define CC_CALLBACK_2(__selector__, __target__, ...) \
  std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)
#define CC_CALLBACK_3(__selector__, __target__, ...)                                                        \
  std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3, \
            ##__VA_ARGS__)

// The parentheses convert a sum as a whole: 90 + 90 gives 180 * 0.01745329252, about 3.14159.
#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__)*0.01745329252f)
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__)*57.29577951f)
