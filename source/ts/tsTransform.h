// The rotation and transform routines animation uses: stored rotations to quaternions and back,
// the normalised interpolation of two rotations, and a transform from a rotation and a
// translation.
#pragma once

#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "ts/tsShape.h"

namespace TSTransform
{
Quaternion toQuat(const Quat16& q);
Quat16 toQuat16(const Quaternion& q);
// Interpolates q1 toward q2 by f (q1 negated when they point apart) and normalises the result
// with an approximate inverse square root.
Quaternion interpolate(const Quaternion& q1, const Quaternion& q2, F32 f);
// Sets the rotation part of out from q and its translation column from p.
void setMatrix(const Quaternion& q, const Point3F& p, MatrixF& out);
// The matrix R x S x R^-1 of an arbitrary scale: factors s along the axes of rotation r.
MatrixF arbitraryScaleMatrix(const Quaternion& r, const Point3F& s);
} // namespace TSTransform
