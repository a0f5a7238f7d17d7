// Mat4: a 4 x 4 float matrix stored column by column, as GL takes it; the node transforms
// are built from it. PointApplyTransform and RectApplyTransform map 2D points and boxes
// through it. Value type; any thread.
#pragma once

#include "platform/cocos/CCRect.h"
#include "platform/cocos/CCVec2.h"

namespace cocos2d {

class Mat4 {
 public:
  // Column-major: m[column * 4 + row].
  float m[16];

  Mat4();
  // The elements row by row, as they are written on paper.
  Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
       float m33, float m34, float m41, float m42, float m43, float m44);

  void setIdentity();
  bool isIdentity() const;
  // Sets this to its inverse; false (and unchanged) when it has none.
  bool inverse();
  Mat4 getInversed() const;
  void multiply(const Mat4& other);  // this := this * other
  void translate(float x, float y, float z);
  void rotateZ(float radians);
  void scale(float x, float y, float z);
  // Applies the matrix to the point (x, y, z, 1).
  void transformPoint(float* x, float* y, float* z) const;

  Mat4 operator*(const Mat4& other) const;
  Mat4& operator*=(const Mat4& other) {
    multiply(other);
    return *this;
  }
  bool operator==(const Mat4& other) const;
  bool operator!=(const Mat4& other) const { return !(*this == other); }

  static void createTranslation(float x, float y, float z, Mat4* dst);
  static void createRotationZ(float radians, Mat4* dst);
  static void createScale(float x, float y, float z, Mat4* dst);
  static void multiply(const Mat4& a, const Mat4& b, Mat4* dst);

  static const Mat4 IDENTITY;
  static const Mat4 ZERO;
};

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);
// The axis-aligned box around the transformed corners.
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);

}  // namespace cocos2d
