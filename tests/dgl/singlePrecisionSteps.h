// Coordinates moved by the smallest steps single precision has, for the tests of which pixels a
// line lights when its ends lie a rounding step or a few off a pixel's centre.
#pragma once

#include <cmath>

#include "platform/types.h"

// The coordinate moved by steps of single precision (up for positive steps, down for negative).
inline F32 nudged(F32 coordinate, int steps)
{
   for (; steps > 0; steps--)
      coordinate = std::nextafter(coordinate, 1e9f);
   for (; steps < 0; steps++)
      coordinate = std::nextafter(coordinate, -1e9f);
   return coordinate;
}
