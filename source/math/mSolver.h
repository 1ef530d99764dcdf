// Closed-form polynomial solvers. Each returns the number of real roots and writes them,
// sorted ascending, into the caller's array (2, 3 or 4 floats). Values strictly between -1e-8
// and 1e-8 count as zero.
#pragma once

#include "platform/types.h"

// a x^2 + b x + c = 0; roots holds 2 floats.
extern U32 (*mSolveQuadratic)(F32 a, F32 b, F32 c, F32* roots);
// a x^3 + b x^2 + c x + d = 0; roots holds 3 floats.
extern U32 (*mSolveCubic)(F32 a, F32 b, F32 c, F32 d, F32* roots);
// a x^4 + b x^3 + c x^2 + d x + e = 0; roots holds 4 floats.
extern U32 (*mSolveQuartic)(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots);
