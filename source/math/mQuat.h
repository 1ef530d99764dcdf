// Rotation quaternions and axis-angle rotations, with conversions between them, Euler angles
// and matrices.
#pragma once

#include "math/mPoint3.h"

class MatrixF;
class AxisAngleF;

class Quaternion
{
public:
   F32 x;
   F32 y;
   F32 z;
   F32 w;

   // A new quaternion is the identity rotation.
   Quaternion() : x(0), y(0), z(0), w(1) {}
   Quaternion(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}

   void set(F32 inX, F32 inY, F32 inZ, F32 inW)
   {
      x = inX;
      y = inY;
      z = inZ;
      w = inW;
   }

   // From Euler angles in radians, with each half angle negated: the matrix of the result is the
   // transpose of the Euler-to-matrix table entry for the same angles.
   Quaternion& setEuler(const Point3F& euler);
   // (axis * sin(angle / 2), cos(angle / 2)); the axis is not normalised.
   Quaternion& setAxisAngle(const AxisAngleF& aa);
   // From the 3x3 part of the matrix.
   Quaternion& setFromMatrix(const MatrixF& mat);
   // The rotation matrix (all 16 elements); a vector part near zero gives the identity.
   void setMatrix(MatrixF& out) const;
   // this = this (x) q, the Hamilton product with this on the left.
   Quaternion& mul(const Quaternion& q);
   // Divides by the length; a zero quaternion becomes (0, 0, 0, 1).
   Quaternion& normalize();

   bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
   bool operator!=(const Quaternion& q) const { return !(*this == q); }
};

class AxisAngleF
{
public:
   Point3F axis;
   F32 angle; // radians

   AxisAngleF() : axis(1, 0, 0), angle(0) {}
   AxisAngleF(const Point3F& inAxis, F32 inAngle) : axis(inAxis), angle(inAngle) {}

   // angle = 2 acos(q.w); the axis is the vector part over sqrt(1 - q.w^2), or (1, 0, 0) when
   // that is exactly 0.
   AxisAngleF& setQuaternion(const Quaternion& q);
   AxisAngleF& setFromMatrix(const MatrixF& mat);
};
