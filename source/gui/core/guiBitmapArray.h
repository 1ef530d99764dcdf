// The bitmap-array scanner: a bitmap whose top-left pixel gives the separator colour holds
// cells, rectangles of other colours bounded by separator pixels, read in bands from the top
// and left to right within a band.
#pragma once

#include "core/vector.h"
#include "math/mRect.h"

class GBitmap;

// Appends the cells of the bitmap to cells; false when the separator colour cannot be read.
bool scanBitmapArray(const GBitmap& bitmap, Vector<RectI>& cells);
