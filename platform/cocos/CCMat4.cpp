/*
 * Implements the matrix arithmetic behind node transforms. The create functions fill a whole
 * matrix, while translate, rotateZ and scale build such a step and multiply it onto the right of
 * the current matrix, so the latest step acts on a point first. The point and box functions at the
 * end all go through transformPoint.
 */
#include "platform/cocos/CCMat4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cocos2d {

const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

Mat4::Mat4() { setIdentity(); }

// Arguments come by rows and are stored by columns, so the initialiser transposes them: an x
// translation passed as m14 lands in m[12].
Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
           float m33, float m34, float m41, float m42, float m43, float m44)
    : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44} {}

void Mat4::setIdentity() {
  memset(m, 0, sizeof(m));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

bool Mat4::isIdentity() const { return *this == Mat4(); }

// Compares bit patterns without tolerance: 0.0 and -0.0 count as different, and a NaN equals a NaN
// with the same bits.
bool Mat4::operator==(const Mat4& other) const { return memcmp(m, other.m, sizeof(m)) == 0; }

// Applied to a point, the product runs b first and then a: with a scaling by 2 and b moving x by
// 10, m[12] becomes 20.
void Mat4::multiply(const Mat4& a, const Mat4& b, Mat4* dst) {
  // A separate buffer lets dst be a or b, as the member multiply needs when it passes this for
  // both a and dst.
  float product[16];
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
      product[column * 4 + row] = sum;
    }
  }
  memcpy(dst->m, product, sizeof(product));
}

void Mat4::multiply(const Mat4& other) { multiply(*this, other, this); }

Mat4 Mat4::operator*(const Mat4& other) const {
  Mat4 product;
  multiply(*this, other, &product);
  return product;
}

// Fills inv with the transposed cofactors of the matrix, then divides them by the determinant.
// Scaling by (2, 4, 1) gives inv[0] = 4 and a determinant of 8, so the new m[0] is 0.5.
bool Mat4::inverse() {
  // An alias of m, not a copy: m must stay untouched until all of inv is computed.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Expands along the first column, a[0] to a[3], reusing the cofactors just computed for it.
  float determinant = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Catches singular matrices, such as a scale with a zero factor, and also NaN or overflow in the
  // determinant. m has not been written yet, so the caller keeps the old matrix.
  if (determinant == 0.0f || !std::isfinite(determinant)) return false;
  for (float& value : inv) value /= determinant;
  memcpy(m, inv, sizeof(inv));
  return true;
}

Mat4 Mat4::getInversed() const {
  Mat4 inversed(*this);
  // The result of inverse() is dropped, so a matrix without an inverse comes back as a plain copy;
  // call inverse() itself where that has to be told apart.
  inversed.inverse();
  return inversed;
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
  dst->setIdentity();
  dst->m[12] = x;
  dst->m[13] = y;
  dst->m[14] = z;
}

// Positive angles turn counter-clockwise with y upwards: a quarter turn takes (1, 0) to (0, 1).
void Mat4::createRotationZ(float radians, Mat4* dst) {
  dst->setIdentity();
  float c = std::cos(radians), s = std::sin(radians);
  dst->m[0] = c;
  dst->m[1] = s;
  dst->m[4] = -s;
  dst->m[5] = c;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst) {
  dst->setIdentity();
  dst->m[0] = x;
  dst->m[5] = y;
  dst->m[10] = z;
}

// The move is measured in the already transformed space: after scale(2, 2, 1), translate(10, 0, 0)
// shifts the origin by 20.
void Mat4::translate(float x, float y, float z) {
  Mat4 step;
  createTranslation(x, y, z, &step);
  multiply(step);
}

void Mat4::rotateZ(float radians) {
  Mat4 step;
  createRotationZ(radians, &step);
  multiply(step);
}

void Mat4::scale(float x, float y, float z) {
  Mat4 step;
  createScale(x, y, z, &step);
  multiply(step);
}

void Mat4::transformPoint(float* x, float* y, float* z) const {
  // The inputs are copied first because each result overwrites one that the next lines still need.
  // The bottom row is not used, so there is no perspective divide.
  float px = *x, py = *y, pz = *z;
  *x = m[0] * px + m[4] * py + m[8] * pz + m[12];
  *y = m[1] * px + m[5] * py + m[9] * pz + m[13];
  *z = m[2] * px + m[6] * py + m[10] * pz + m[14];
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform) {
  float x = point.x, y = point.y, z = 0.0f;
  transform.transformPoint(&x, &y, &z);
  return Vec2(x, y);
}

// All four corners are needed, since rotation or a negative scale can make any of them the
// extreme. A 10 x 20 box at the origin turned a quarter counter-clockwise becomes x = -20, y = 0,
// width 20, height 10.
Rect RectApplyTransform(const Rect& rect, const Mat4& transform) {
  Vec2 corners[4] = {PointApplyTransform(Vec2(rect.getMinX(), rect.getMinY()), transform),
                     PointApplyTransform(Vec2(rect.getMaxX(), rect.getMinY()), transform),
                     PointApplyTransform(Vec2(rect.getMinX(), rect.getMaxY()), transform),
                     PointApplyTransform(Vec2(rect.getMaxX(), rect.getMaxY()), transform)};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& corner : corners) {
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minY = std::min(minY, corner.y);
    maxY = std::max(maxY, corner.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace cocos2d
