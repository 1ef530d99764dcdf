// Choosing the math routines for the processor: the portable table, and the matrix routines
// written for the processor's vector units that replace its matrix-product and inverse entries.
#pragma once

#include "platform/types.h"

namespace Math
{
// Installs the routines for the requested feature bits (ProcessorProperties) that the
// processor has; 0 asks for every feature it has. Prints what it installs.
void init(U32 properties = 0);
// Replaces the matrix product with the version on two-float lanes (the width of 3DNow!).
void install3DNowFunctions();
// Replaces the matrix product and the matrix inverse with the versions on four-float SSE lanes.
void installSSEFunctions();
} // namespace Math
