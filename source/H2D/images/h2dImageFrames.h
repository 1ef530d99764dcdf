// Finding an image map's frames in its source bitmap: the whole bitmap (FULL), rectangles
// bounded by the separator colour of the top-left pixel (KEY), or a grid of cells (CELL). Each
// finder appends source frames and answers an image-map error code (0 for success).
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class GBitmap;

// Error codes of an image-map compile; h2dImageMapErrorText gives their texts.
enum h2dImageMapError : U32
{
   h2dImageMapOk = 0,
   h2dImageMapInvalidMode = 1,
   h2dImageMapInvalidBitmap = 2,
   h2dImageMapFrameWidthHardware = 3,
   h2dImageMapFrameWidthLimit = 7,
   h2dImageMapInvalidHardwareSize = 11,
   h2dImageMapFixedSizeAboveHardware = 12,
   h2dImageMapInvalidCellOffsetX = 13,
   h2dImageMapInvalidCellOffsetY = 14,
   h2dImageMapInvalidCellDimension = 15,
   h2dImageMapInvalidCellQuantity = 16,
   h2dImageMapInvalidCellCapture = 17,
   h2dImageMapNoSeparatorColor = 18,
   h2dImageMapNoFrames = 19,
   h2dImageMapFrameCountMismatch = 20,
   h2dImageMapNoLinkMaps = 21,
   h2dImageMapTooFewLinkMaps = 22,
   h2dImageMapInvalidLinkMap = 23,
   h2dImageMapTooManyFrames = 24,
};

// The most frames an image map holds: a 512 x 512 image cut into one-texel cells, far beyond the
// sheets of real games (a few thousand frames), and with its frames, packing and pages a little
// over a hundred megabytes at the most.
constexpr U32 h2dMostImageMapFrames = 1u << 18;
// Whether count frames are within h2dMostImageMapFrames; when not, an error naming where they
// come from (the bitmap's file, or a LINK map) and the count.
bool h2dImageMapFramesFit(const char* source, U64 count);
const char* h2dImageMapErrorText(U32 code);

// A frame as found in the source bitmap, with the size it takes when packed.
struct h2dSourceFrame
{
   U32 index;
   S32 x, y, width, height;
   S32 paddedX, paddedY, paddedWidth, paddedHeight;
};

struct h2dCellLayout
{
   S32 offsetX = 0, offsetY = 0;
   S32 strideX = 0, strideY = 0;
   S32 countX = -1, countY = -1;
   S32 width = 0, height = 0;
   bool rowOrder = true;
};

U32 h2dFindFullFrame(S32 width, S32 height, Vector<h2dSourceFrame>& frames);
// The KEY and CELL finders stop at h2dMostImageMapFrames with h2dImageMapTooManyFrames, before
// they hold more frames; imageName is the bitmap's file, which that error names.
U32 h2dFindKeyFrames(const GBitmap& bitmap, const char* imageName, Vector<h2dSourceFrame>& frames);
U32 h2dFindCellFrames(S32 bitmapWidth, S32 bitmapHeight, const h2dCellLayout& layout, const char* imageName,
                      Vector<h2dSourceFrame>& frames);

// Gives every frame its packed size: two texels more in each axis with a filter border.
void h2dPadFrames(Vector<h2dSourceFrame>& frames, bool filterPad);

// The most texels an image map's padded frames cover in all: sixteen pages of 2048 x 2048, more
// than any real sheet. Frames of one image cover no more than the image unless its cells
// overlap (a stride below their size), and overlapping cells could otherwise ask for pages far
// larger than their image.
constexpr U64 h2dMostImageMapTexels = U64(1) << 26;
// h2dImageMapOk, or h2dImageMapTooManyFrames after an error naming the source and the texels,
// for padded frames; checked before they are packed.
U32 h2dCheckFrameTexels(const char* source, const Vector<h2dSourceFrame>& frames);
