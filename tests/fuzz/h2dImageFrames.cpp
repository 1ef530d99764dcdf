// Fuzzes the image map's frame finders and page packer on generated bitmaps of up to 32 x 32
// pixels: the first two bytes give the size, the next eight a CELL layout, the rest the pixels.
// Every frame found must lie inside the bitmap, and every frame packed must land once, inside
// its page.
#include <cstdint>
#include <initializer_list>

#include "H2D/images/h2dFramePacker.h"
#include "H2D/images/h2dImageFrames.h"
#include "dgl/gBitmap.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// Largest page side handed to the packer, and the bound each page is checked against afterwards.
constexpr U32 PageLimit = 128;

void checkInside(const Vector<h2dSourceFrame>& frames, S32 width, S32 height)
{
   for (const h2dSourceFrame& frame : frames)
   {
      check(frame.width > 0 && frame.height > 0);
      check(frame.x >= 0 && frame.y >= 0);
      check(frame.x + frame.width <= width && frame.y + frame.height <= height);
   }
}

// Packs the frames and checks the result from both sides: each output frame against its page, then
// the pages' own counts against the number of frames given.
void checkPacking(const Vector<h2dSourceFrame>& frames, bool filterPad)
{
   h2dPackResult result;
   h2dPackFrames(frames, PageLimit, filterPad, filterPad, result);
   check(result.frames.size() == frames.size());
   U32 placed = 0;
   for (U32 i = 0; i < result.frames.size(); i++)
   {
      const h2dOutputFrame& frame = result.frames[i];
      // Output keeps the order of the input, so entry i of the result belongs to source frame i.
      check(frame.index == i);
      check(frame.page < result.pages.size());
      const h2dPageLayout& page = result.pages[frame.page];
      check(page.width <= PageLimit && page.height <= PageLimit);
      check(frame.pageX + frame.pageWidth <= page.width && frame.pageY + frame.pageHeight <= page.height);
   }
   for (const h2dPageLayout& page : result.pages)
   {
      check(page.frameCount > 0);
      placed += page.frameCount;
   }
   // The pages' counts must add up to the input: 5 frames on two pages may be counted 3 and 2, but
   // not 3 and 3.
   check(placed == frames.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   if (size < 10)
      return 0;
   // The remainder keeps each side from 1 to 32: byte 31 gives 32, byte 32 gives 1 again.
   const S32 width = 1 + data[0] % 32, height = 1 + data[1] % 32;
   h2dCellLayout layout;
   // The signed casts let a layout hold negative values, so byte 255 becomes -1 and the cell
   // finder meets bad layouts too.
   layout.offsetX = S8(data[2]);
   layout.offsetY = S8(data[3]);
   layout.strideX = S8(data[4]);
   layout.strideY = S8(data[5]);
   layout.countX = S8(data[6]);
   layout.countY = S8(data[7]);
   layout.width = S8(data[8]);
   layout.height = S8(data[9]);
   // Shares its byte with the cell width, so odd widths go with row order and even ones without.
   layout.rowOrder = (data[8] & 1) != 0;
   data += 10;
   size -= 10;

   GBitmap bitmap(U32(width), U32(height), false, RGB);
   const U32 bytes = bitmap.getLevelByteSize(0);
   // Short pixel data repeats over the bitmap; with none left the remainder would divide by zero,
   // so the fill is skipped.
   if (size)
      for (U32 i = 0; i < bytes; i++)
         bitmap.getWritableBits(0)[i] = data[i % size];

   Vector<h2dSourceFrame> keyFrames;
   // The key finder must accept every bitmap, whereas the cell finder may refuse a layout but must
   // then leave its list empty.
   check(h2dFindKeyFrames(bitmap, "keys", keyFrames) == h2dImageMapOk);
   checkInside(keyFrames, width, height);
   Vector<h2dSourceFrame> cellFrames;
   if (h2dFindCellFrames(width, height, layout, "cells", cellFrames) == h2dImageMapOk)
      checkInside(cellFrames, width, height);
   else
      check(cellFrames.empty());

   for (Vector<h2dSourceFrame>* frames : {&keyFrames, &cellFrames})
   {
      if (frames->empty())
         continue;
      // Padding follows the bitmap width, so an even first byte, which gives an odd width, turns
      // it on.
      const bool filterPad = (width & 1) != 0;
      h2dPadFrames(*frames, filterPad);
      checkPacking(*frames, filterPad);
   }
   return 0;
}
