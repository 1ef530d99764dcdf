// make16BitLevel: one level of a bitmap packed into 16-bit pixels for a texture upload that
// asks for them.
#include <cstring>

#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"

namespace
{
inline U16 pack565(U8 r, U8 g, U8 b)
{
   return U16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

inline U16 pack4444(const U8* p)
{
   return U16(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
}
} // namespace

U16* GBitmap::make16BitLevel(U32 level, BitmapFormat sourceFormat, U32& glFormat, U32& glType) const
{
   if (!bits || level >= numMipLevels)
      return nullptr;
   U32 count = getWidth(level) * getHeight(level);
   const U8* source = getBits(level);
   U16* out = new U16[count];

   // The pixels are read as the bitmap stores them; a source format whose pixel size differs
   // from the bitmap's own would read past the level, so the bitmap's format decides then.
   BitmapFormat asked = formatBytesPerPixel(sourceFormat) == bytesPerPixel ? sourceFormat : format;
   switch (asked)
   {
   case RGBA:
      for (U32 i = 0; i < count; ++i)
         out[i] = pack4444(source + i * 4);
      glFormat = BitmapGL::FormatRGBA;
      glType = BitmapGL::TypeShort4444;
      return out;
   case RGB:
      for (U32 i = 0; i < count; ++i)
         out[i] = pack565(source[i * 3], source[i * 3 + 1], source[i * 3 + 2]);
      glFormat = BitmapGL::FormatRGB;
      glType = BitmapGL::TypeShort565;
      return out;
   case Alpha:
      // White texels whose one alpha bit keeps the upper half of the alpha range.
      for (U32 i = 0; i < count; ++i)
         out[i] = U16(0xFFFE | (source[i] >> 7));
      glFormat = BitmapGL::FormatRGBA;
      glType = BitmapGL::TypeShort5551;
      return out;
   case RGB565:
   case RGB5551:
      std::memcpy(out, source, count * sizeof(U16));
      glFormat = asked == RGB565 ? BitmapGL::FormatRGB : BitmapGL::FormatRGBA;
      glType = asked == RGB565 ? BitmapGL::TypeShort565 : BitmapGL::TypeShort5551;
      return out;
   default:
      // One-byte formats as RGB: the palette's colour, or the byte as grey.
      for (U32 i = 0; i < count; ++i)
      {
         const U8 value = source[i];
         if (asked == Palettized && palette)
         {
            const ColorI& color = palette->colors[value];
            out[i] = pack565(color.red, color.green, color.blue);
         }
         else
            out[i] = pack565(value, value, value);
      }
      glFormat = BitmapGL::FormatRGB;
      glType = BitmapGL::TypeShort565;
      return out;
   }
}
