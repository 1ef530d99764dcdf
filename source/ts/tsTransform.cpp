// The rotation and transform routines of shape animation.
#include "ts/tsTransform.h"

namespace TSTransform
{
// Turns stored 16-bit rotations into quaternions and back by one common scale, blends pairs of
// rotations and builds matrices, keeping no state between calls.
Quaternion toQuat(const Quat16& q)
{
   return Quaternion(q.x / Quat16::Scale, q.y / Quat16::Scale, q.z / Quat16::Scale, q.w / Quat16::Scale);
}

Quat16 toQuat16(const Quaternion& q)
{
   // The casts cut toward zero, so a round trip can lose a fraction of a step. Each scaled
   // component must fit S16.
   return {S16(q.x * Quat16::Scale), S16(q.y * Quat16::Scale), S16(q.z * Quat16::Scale), S16(q.w * Quat16::Scale)};
}

Quaternion interpolate(const Quaternion& q1, const Quaternion& q2, F32 f)
{
   // q and -q are the same rotation; flipping q1 when the dot product is negative takes the
   // shorter way round.
   const F32 sign = (q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w) < 0 ? -1.0f : 1.0f;
   Quaternion q(sign * q1.x + f * (q2.x - sign * q1.x), sign * q1.y + f * (q2.y - sign * q1.y),
                sign * q1.z + f * (q2.z - sign * q1.z), sign * q1.w + f * (q2.w - sign * q1.w));
   const F32 s = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
   // A two-piece quadratic fit of 1 / sqrt(s) over the range interpolated unit rotations reach.
   const F32 inverse = s < 0.857f ? s * (s * 0.699368f - 1.819985f) + 2.126369f
                                  : s * (s * 0.454012f - 1.403517f) + 1.949542f;
   q.set(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
   return q;
}

void setMatrix(const Quaternion& q, const Point3F& p, MatrixF& out)
{
   q.setMatrix(out);
   out.setPosition(p);
}

MatrixF arbitraryScaleMatrix(const Quaternion& r, const Point3F& s)
{
   MatrixF rotation;
   r.setMatrix(rotation);
   MatrixF inverse = rotation;
   inverse.inverse();
   MatrixF scale;
   scale.scale(s);
   MatrixF result;
   // The product turns a point into the scale's axes, scales it and turns it back. With r a
   // quarter turn about z, s = (2, 1, 1) stretches along y.
   result.mul(rotation, scale);
   result.mul(inverse);
   return result;
}
} // namespace TSTransform
