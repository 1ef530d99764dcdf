// Packs an image map's frames onto power-of-two texture pages no larger than a limit: per page a
// search over candidate sizes with trial packings, then the winner packed for real with one
// guillotine packer.
#pragma once

#include "H2D/images/h2dImageFrames.h"

// A frame's place on its page.
struct h2dOutputFrame
{
   U32 index;
   U32 page;
   S32 srcX, srcY, srcWidth, srcHeight;
   U32 pageX, pageY, pageWidth, pageHeight;
   F32 texLeft, texTop, texRight, texBottom, texWidth, texHeight;
};

struct h2dPageLayout
{
   U32 index;
   U32 frameCount;
   U32 width;
   U32 height;
};

struct h2dPackResult
{
   // Sorted by frame index.
   Vector<h2dOutputFrame> frames;
   Vector<h2dPageLayout> pages;
   U64 packedTexels = 0;
   U64 emptyTexels = 0;
   U32 iterations = 0;
};

// Every frame must fit the limit with its padding (validated before). filterPad places each
// frame one texel inside its packing cell so that its border lies around it.
void h2dPackFrames(const Vector<h2dSourceFrame>& frames, U32 limit, bool preferPerf, bool filterPad,
                   h2dPackResult& result);
