// YUV 4:2:0 to RGBA conversion for movie frames: the lookup tables of the fixed-point colour
// equations and the converter that walks the picture two rows and two columns at a time.
#pragma once

#include "platform/types.h"

// The per-channel terms of the conversion, one entry per 8-bit sample value, and the clamp to
// 0..255 of every sum they can make.
struct TheoraYuvTables
{
   static constexpr S32 ClampLow = -384;
   static constexpr S32 ClampHigh = 639;

   S32 y[256];
   S32 redV[256];
   S32 greenV[256];
   S32 greenU[256];
   S32 blueU[256];
   U8 clamp[ClampHigh - ClampLow + 1];

   TheoraYuvTables();
   // Fills every table (all entries are rebuilt, so a call also repairs them).
   void build();
   U8 clampSum(S32 value) const { return clamp[value - ClampLow]; }
};

// The decoder's three planes: 8-bit samples, row r at r x stride bytes from the plane pointer
// (a negative stride for rows stored bottom-up), chroma at half the luma resolution each way.
struct TheoraYuvPlanes
{
   S32 lumaWidth;
   S32 lumaHeight;
   S32 lumaStride;
   S32 chromaWidth;
   S32 chromaHeight;
   S32 chromaStride;
   const U8* y;
   const U8* u;
   const U8* v;
};

// Where the visible picture lies in the planes.
struct TheoraPicture
{
   U32 offsetX;
   U32 offsetY;
   U32 width;
   U32 height;
};

// Whether the picture, read two rows and two columns at a time, stays inside the planes.
bool theoraPictureFits(const TheoraYuvPlanes& planes, const TheoraPicture& picture);

// Converts the picture into rgba, a buffer of picture.height rows of picture.width RGBA pixels
// (4 bytes each, alpha 255). An odd width or height writes only the pixels the buffer has.
// False, with nothing written, when the picture does not fit the planes.
bool convertTheoraYuvToRgba(const TheoraYuvTables& tables, const TheoraYuvPlanes& planes, const TheoraPicture& picture,
                            U8* rgba);
