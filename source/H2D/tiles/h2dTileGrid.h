// The arithmetic tile layers share for drawing, picking and collision: splitting a coordinate
// measured in tiles into a whole index and a fraction, wrapping an index into the grid, and the
// part of a row or column of tiles a loop visits.
#pragma once

#include "platform/types.h"

// f >= 0: whole = floor(f), fraction in [0, 1). f < 0: fraction in (0, 1], so that a whole
// negative f gives whole f - 1 and fraction 1. Coordinates past +-2^40 tiles are held there
// (a NaN counts as 0), so the whole always fits.
void h2dSplitTileCell(F64 f, S64& whole, F32& fraction);
// The index brought into [0, count).
U32 h2dWrapTileIndex(S64 index, U32 count);

// The loop over `steps` tiles of one axis from the unwrapped index start: the steps [first, end)
// that show grid tiles. Without wrap only those inside the grid; with wrap every step, at most
// maxSteps of them.
struct h2dTileLoop
{
   S64 first = 0;
   S64 end = 0;
};
h2dTileLoop h2dTileLoopRange(S64 start, S64 steps, U32 count, bool wrap, S64 maxSteps);
// ceil(value) as a step count, 0 for a negative, NaN or empty value, held at 2^40.
S64 h2dTileStepCount(F64 value);
