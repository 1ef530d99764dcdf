// YUV 4:2:0 to RGBA conversion for movie frames through lookup tables.
#include "video/theoraYuv.h"

#include <cstddef>
#include <cstdlib>

TheoraYuvTables::TheoraYuvTables()
{
   build();
}

void TheoraYuvTables::build()
{
   // Fixed-point forms of the studio-range equations; >> is an arithmetic shift here.
   for (S32 i = 0; i < 256; ++i)
   {
      y[i] = (298 * i - 4768) >> 8;
      redV[i] = (409 * i - 52224) >> 8;
      greenV[i] = (208 * i - 26496) >> 8;
      greenU[i] = (100 * i - 12672) >> 8;
      blueU[i] = (516 * i - 65920) >> 8;
   }
   for (S32 value = ClampLow; value <= ClampHigh; ++value)
      clamp[value - ClampLow] = U8(value < 1 ? 0 : (value > 255 ? 255 : value));
}

bool theoraPictureFits(const TheoraYuvPlanes& planes, const TheoraPicture& picture)
{
   if (!planes.y || !planes.u || !planes.v || picture.width == 0 || picture.height == 0)
      return false;
   if (planes.lumaWidth <= 0 || planes.lumaHeight <= 0 || planes.chromaWidth <= 0 || planes.chromaHeight <= 0)
      return false;
   // Rows may run bottom-up (a negative stride), but never overlap.
   if (std::abs(S64(planes.lumaStride)) < planes.lumaWidth || std::abs(S64(planes.chromaStride)) < planes.chromaWidth)
      return false;
   const U64 lastColumn = U64(picture.offsetX) + picture.width - 1;
   const U64 lastRow = U64(picture.offsetY) + picture.height - 1;
   const U64 lastChromaColumn = U64(picture.offsetX / 2) + (picture.width - 1) / 2;
   const U64 lastChromaRow = U64(picture.offsetY / 2) + (picture.height - 1) / 2;
   return lastColumn < U64(planes.lumaWidth) && lastRow < U64(planes.lumaHeight) &&
          lastChromaColumn < U64(planes.chromaWidth) && lastChromaRow < U64(planes.chromaHeight);
}

namespace
{
// The chroma terms one U and one V sample give the (up to) four pixels they cover.
struct ChromaTerms
{
   S32 red;
   S32 green;
   S32 blue;
};

inline void putPixel(const TheoraYuvTables& tables, U8* out, U8 luma, const ChromaTerms& chroma)
{
   const S32 y = tables.y[luma];
   out[0] = tables.clampSum(y + chroma.red);
   out[1] = tables.clampSum(y - chroma.green);
   out[2] = tables.clampSum(y + chroma.blue);
   out[3] = 255;
}

// One output row: columns in pairs sharing a chroma sample, the last lone column of an odd
// width on its own.
inline void convertRow(const TheoraYuvTables& tables, const U8* lumaRow, const U8* uRow, const U8* vRow, U32 width,
                       U8* out)
{
   U32 column = 0;
   for (; column + 1 < width; column += 2)
   {
      const U8 u = uRow[column / 2];
      const U8 v = vRow[column / 2];
      const ChromaTerms chroma{tables.redV[v], tables.greenU[u] + tables.greenV[v], tables.blueU[u]};
      putPixel(tables, out + column * 4, lumaRow[column], chroma);
      putPixel(tables, out + column * 4 + 4, lumaRow[column + 1], chroma);
   }
   if (column < width)
   {
      const U8 u = uRow[column / 2];
      const U8 v = vRow[column / 2];
      const ChromaTerms chroma{tables.redV[v], tables.greenU[u] + tables.greenV[v], tables.blueU[u]};
      putPixel(tables, out + column * 4, lumaRow[column], chroma);
   }
}
} // namespace

bool convertTheoraYuvToRgba(const TheoraYuvTables& tables, const TheoraYuvPlanes& planes, const TheoraPicture& picture,
                            U8* rgba)
{
   if (!theoraPictureFits(planes, picture))
      return false;
   const U8* luma = planes.y + std::ptrdiff_t(picture.offsetY) * planes.lumaStride + picture.offsetX;
   const std::ptrdiff_t chromaOffset = std::ptrdiff_t(picture.offsetY / 2) * planes.chromaStride + picture.offsetX / 2;
   const U8* u = planes.u + chromaOffset;
   const U8* v = planes.v + chromaOffset;
   const size_t rowBytes = size_t(picture.width) * 4;
   // Rows in pairs over one chroma row; the last lone row of an odd height on its own.
   for (U32 row = 0; row < picture.height; row += 2)
   {
      const U8* uRow = u + std::ptrdiff_t(row / 2) * planes.chromaStride;
      const U8* vRow = v + std::ptrdiff_t(row / 2) * planes.chromaStride;
      const U8* lumaRow = luma + std::ptrdiff_t(row) * planes.lumaStride;
      U8* out = rgba + size_t(row) * rowBytes;
      convertRow(tables, lumaRow, uRow, vRow, picture.width, out);
      if (row + 1 < picture.height)
         convertRow(tables, lumaRow + planes.lumaStride, uRow, vRow, picture.width, out + rowBytes);
   }
   return true;
}
