// The math function table: one routine pointer per operation, through which the engine calls
// these operations so that processor-specific versions can replace single entries. Kept on
// purpose: which routines serve differs between machines.
#pragma once

#include "platform/types.h"

class Point2F;
class Point3F;
class MatrixF;

namespace Math
{
// 0.5 * ((3p1 - 3p2 + p3 - p0)t^3 + (2p0 - 5p1 + 4p2 - p3)t^2 + (p2 - p0)t + 2p1).
extern F32 (*catmullRom)(F32 t, F32 p0, F32 p1, F32 p2, F32 p3);
// Scales the point to length 1 (or to the given length); a zero point divides by zero.
extern void (*point2FNormalize)(Point2F& p);
extern void (*point2FNormalizeTo)(Point2F& p, F32 length);
// Scales the point to length 1; a point of exactly zero length becomes (0, 0, 1).
extern void (*point3FNormalize)(Point3F& p);
// Rotation matrix of the quaternion (x, y, z, w); writes all 16 elements.
extern void (*quatToMatrix)(F32 x, F32 y, F32 z, F32 w, MatrixF& out);
// Rotation matrix of Euler angles in radians; writes all 16 elements.
extern void (*eulerToMatrix)(const Point3F& euler, MatrixF& out);
// As eulerToMatrix, with the translation column set to the position.
extern void (*eulerPositionToMatrix)(const Point3F& euler, const Point3F& position, MatrixF& out);
extern void (*matrixIdentity)(MatrixF& m);
// Inverts the affine matrix in place (3x3 part inverted, translation moved through it, bottom
// row kept). A singular matrix, or one whose inverse does not fit in floats, is left unchanged
// and the call returns false.
extern bool (*matrixInverse)(MatrixF& m);
extern void (*matrixTranspose)(MatrixF& m);
// m becomes m * diag(s.x, s.y, s.z, 1).
extern void (*matrixScale)(MatrixF& m, const Point3F& s);
// Determinant of the 3x3 part.
extern F32 (*matrixDeterminant)(const MatrixF& m);
// out = a * b; out must not be a or b.
extern void (*matrixMul)(const MatrixF& a, const MatrixF& b, MatrixF& out);

// Fills every entry with the portable routine. The entries start out on them as well, so the
// table is usable before start-up runs this.
void installCFunctions();
} // namespace Math
