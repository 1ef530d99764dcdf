// The mip filters and their table. Each output pixel comes from the 2 x 2 block at twice its
// position; along a side of 1 pixel the block pairs each pixel with itself, so the same sums
// serve every case: (a + a + b + b + 2) >> 2 equals (a + b + 1) >> 1.
#include "dgl/bitmapMipFilters.h"

#include <cstring>
#include <initializer_list>

#include "platform/platformCPU.h"

namespace
{
// The source coordinates of an output pixel's block along one side.
struct BlockSpan
{
   U32 first;
   U32 second;
};

inline BlockSpan spanOf(U32 outIndex, U32 sourceSide)
{
   U32 first = outIndex * 2;
   return {first, sourceSide > 1 ? first + 1 : first};
}

inline U32 halved(U32 side)
{
   return side > 1 ? side >> 1 : 1;
}

// Byte-per-channel formats; Rounding adds 2 before the shift.
template <U32 Channels, bool Rounding>
void filterBytes(const U8* source, U8* destination, U32 width, U32 height)
{
   U32 outWidth = halved(width);
   U32 outHeight = halved(height);
   for (U32 oy = 0; oy < outHeight; ++oy)
   {
      BlockSpan rows = spanOf(oy, height);
      const U8* row0 = source + U64(rows.first) * width * Channels;
      const U8* row1 = source + U64(rows.second) * width * Channels;
      for (U32 ox = 0; ox < outWidth; ++ox)
      {
         BlockSpan cols = spanOf(ox, width);
         for (U32 c = 0; c < Channels; ++c)
         {
            U32 sum = row0[cols.first * Channels + c] + row0[cols.second * Channels + c] +
                      row1[cols.first * Channels + c] + row1[cols.second * Channels + c];
            *destination++ = U8((sum + (Rounding ? 2 : 0)) >> 2);
         }
      }
   }
}

// The packed RGB filter: truncated means, and the rounded filter for the shapes it does not
// take (a side of 1, or fewer than 4 columns).
void filterRgbPacked(const U8* source, U8* destination, U32 width, U32 height)
{
   if (width == 1 || height == 1 || width < 4)
      filterBytes<3, true>(source, destination, width, height);
   else
      filterBytes<3, false>(source, destination, width, height);
}

inline U16 loadWord(const U8* at)
{
   U16 word;
   std::memcpy(&word, at, sizeof(word));
   return word;
}

// 5:5:5:1 words: each 5-bit channel is the truncated mean of the block; alpha is cleared.
void filter5551(const U8* source, U8* destination, U32 width, U32 height)
{
   U32 outWidth = halved(width);
   U32 outHeight = halved(height);
   for (U32 oy = 0; oy < outHeight; ++oy)
   {
      BlockSpan rows = spanOf(oy, height);
      for (U32 ox = 0; ox < outWidth; ++ox)
      {
         BlockSpan cols = spanOf(ox, width);
         U16 block[4] = {loadWord(source + (U64(rows.first) * width + cols.first) * 2),
                         loadWord(source + (U64(rows.first) * width + cols.second) * 2),
                         loadWord(source + (U64(rows.second) * width + cols.first) * 2),
                         loadWord(source + (U64(rows.second) * width + cols.second) * 2)};
         U16 out = 0;
         for (U32 shift : {11u, 6u, 1u})
         {
            U32 sum = 0;
            for (U16 word : block)
               sum += (word >> shift) & 31;
            out = U16(out | ((sum >> 2) << shift));
         }
         std::memcpy(destination, &out, sizeof(out));
         destination += 2;
      }
   }
}

void fillPaletted(const U8*, U8* destination, U32 width, U32 height)
{
   std::memset(destination, 0, U64(halved(width)) * halved(height));
}

constexpr BitmapMipFilters PortableFilters = {filter5551, filterBytes<3, true>, filterBytes<4, true>, fillPaletted};

BitmapMipFilters gFilters = PortableFilters;
} // namespace

const BitmapMipFilters& bitmapMipFilters()
{
   return gFilters;
}

void installBitmapKernelsFor(U32 processorProperties)
{
   gFilters = PortableFilters;
   if (processorProperties & CPU_PROP_MMX)
      gFilters.rgb = filterRgbPacked;
}

void installBitmapKernels()
{
   installBitmapKernelsFor(gProcessorInfo.properties);
}
