// The mip filters: routines that make the next smaller mip level of a bitmap from one level,
// reached through one table that start-up fills once for the processor.
#pragma once

#include "platform/types.h"

// Reads a level of width x height pixels and writes the next level (both sides halved,
// minimum 1).
typedef void (*BitmapMipFilter)(const U8* source, U8* destination, U32 width, U32 height);

struct BitmapMipFilters
{
   BitmapMipFilter rgb5551;
   BitmapMipFilter rgb;
   BitmapMipFilter rgba;
   // Paletted levels are not averaged: the next level is filled with index 0.
   BitmapMipFilter palettedFill;
};

// The table in force; it holds the portable filters until installBitmapKernels runs.
const BitmapMipFilters& bitmapMipFilters();

// Fills the table for the processor found at start-up (gProcessorInfo).
void installBitmapKernels();
// Fills the table for a processor feature word: with the MMX bit (4) the RGB filter is the
// packed one, which truncates the mean of each 2 x 2 block instead of rounding it.
void installBitmapKernelsFor(U32 processorProperties);
