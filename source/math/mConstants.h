// Mathematical constants and tolerances shared by the math library.
#pragma once

#include "platform/types.h"

// Pi in double precision; float copies are narrowed from it.
constexpr F64 M_PI_D = 3.141592653589793;
constexpr F32 M_PI_F = F32(M_PI_D);

// The general tolerance of float comparisons (mIsZero, mIsEqual, Point3F::isZero).
constexpr F32 POINT_EPSILON = 0.0001f;
// The polynomial solvers treat values strictly inside (-SOLVER_EPSILON, SOLVER_EPSILON) as zero.
constexpr F64 SOLVER_EPSILON = 1e-8;
// A quaternion whose squared vector part is below this is taken as the identity rotation.
constexpr F32 QUAT_IDENTITY_EPSILON = 1e-19f;
