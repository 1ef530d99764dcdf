// 4x4 float matrix, row-major: element (row r, column c) is m[4r + c]. Points are column
// vectors, the translation is the fourth column and affine matrices keep the bottom row 0 0 0 1.
#pragma once

#include "math/mPoint3.h"

class AxisAngleF;

class MatrixF
{
public:
   F32 m[16];

   // A new matrix is the identity.
   MatrixF() { identity(); }
   // The rotation of Euler angles (radians), optionally at a position.
   explicit MatrixF(const Point3F& euler) { set(euler); }
   MatrixF(const Point3F& euler, const Point3F& position) { set(euler, position); }

   MatrixF& identity()
   {
      Math::matrixIdentity(*this);
      return *this;
   }
   MatrixF& set(const Point3F& euler)
   {
      Math::eulerToMatrix(euler, *this);
      return *this;
   }
   MatrixF& set(const Point3F& euler, const Point3F& position)
   {
      Math::eulerPositionToMatrix(euler, position, *this);
      return *this;
   }
   // All 16 elements: the rotation of the axis and angle, no translation, bottom row 0 0 0 1.
   MatrixF& setAxisAngle(const AxisAngleF& aa);

   // Inverts in place; a singular matrix is left unchanged and false is returned.
   bool inverse() { return Math::matrixInverse(*this); }
   MatrixF& transpose()
   {
      Math::matrixTranspose(*this);
      return *this;
   }
   // this = this * diag(s.x, s.y, s.z, 1).
   MatrixF& scale(const Point3F& s)
   {
      Math::matrixScale(*this, s);
      return *this;
   }
   // Determinant of the 3x3 part.
   F32 determinant() const { return Math::matrixDeterminant(*this); }

   // this = this * other, so other applies to a point first.
   MatrixF& mul(const MatrixF& other)
   {
      const MatrixF left = *this;
      Math::matrixMul(left, other, *this);
      return *this;
   }
   // this = a * b; either may be this matrix.
   MatrixF& mul(const MatrixF& a, const MatrixF& b);

   // The 3x3 part applied to v (no translation); out may be v.
   void mulVector(const Point3F& v, Point3F& out) const
   {
      out.set(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
              m[8] * v.x + m[9] * v.y + m[10] * v.z);
   }
   // The 3x3 part and the translation applied to p; out may be p.
   void mulP(const Point3F& p, Point3F& out) const
   {
      out.set(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
              m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
   }
   void mulPInPlace(Point3F& p) const { mulP(p, p); }

   // The translation column.
   Point3F getPosition() const { return Point3F(m[3], m[7], m[11]); }
   void setPosition(const Point3F& p)
   {
      m[3] = p.x;
      m[7] = p.y;
      m[11] = p.z;
   }

   bool operator==(const MatrixF& other) const;
   bool operator!=(const MatrixF& other) const { return !(*this == other); }
};
