// The GIF reader through giflib: the first image of the file, placed on the logical screen.
// A screen whose background index is not 0 gives an RGBA bitmap in which that index is clear.
#include <gif_lib.h>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/gBitmap.h"
#include "dgl/imageReadErrors.h"

namespace
{
constexpr const char* Reader = "GBitmap::readGif";

// giflib's read callback: as many of the asked bytes as the stream still holds.
int readFromStream(GifFileType* gif, GifByteType* buffer, int length)
{
   Stream* stream = static_cast<Stream*>(gif->UserData);
   U32 position = stream->getPosition();
   U32 size = stream->getStreamSize();
   if (length <= 0 || position >= size)
      return 0;
   U32 count = U32(length) < size - position ? U32(length) : size - position;
   return stream->read(count, buffer) ? int(count) : 0;
}

// giflib's text for an error code.
const char* gifError(int code)
{
   const char* text = GifErrorString(code);
   return text ? text : "unknown giflib error";
}

bool fail(const char* why)
{
   ImageRead::error(Reader, "%s", why);
   return false;
}

bool skipExtension(GifFileType* gif)
{
   int code;
   GifByteType* block = nullptr;
   if (DGifGetExtension(gif, &code, &block) != GIF_OK)
      return false;
   while (block)
      if (DGifGetExtensionNext(gif, &block) != GIF_OK)
         return false;
   return true;
}

// Decodes the image whose descriptor was just read into the bitmap.
bool decodeImage(GifFileType* gif, GBitmap& bitmap, BitmapFormat format)
{
   const GifImageDesc& image = gif->Image;
   U32 screenWidth = U32(gif->SWidth);
   U32 screenHeight = U32(gif->SHeight);
   U32 width = image.Width ? U32(image.Width) : screenWidth;
   U32 height = image.Height ? U32(image.Height) : screenHeight;
   U32 left = U32(image.Left);
   U32 top = U32(image.Top);
   if (U64(left) + width > screenWidth || U64(top) + height > screenHeight)
      return fail("the image lies outside the logical screen");
   const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
   if (!map)
      return fail("the image has no colour map");
   U32 count;
   if (!GBitmap::checkedSize(width, height, 1, count) || !bitmap.allocateBitmap(screenWidth, screenHeight, false, format))
      return fail("the image is too large");

   GifPixelType* indices = new GifPixelType[count];
   bool ok = DGifGetLine(gif, indices, int(count)) == GIF_OK;
   if (!ok)
      fail(gifError(gif->Error));
   U32 background = U32(gif->SBackGroundColor);
   for (U32 y = 0; ok && y < height; ++y)
   {
      U8* pixel = bitmap.getAddress(S32(left), S32(top + y));
      for (U32 x = 0; x < width; ++x, pixel += bitmap.getBytesPerPixel())
      {
         U32 index = indices[y * width + x];
         if (index >= U32(map->ColorCount))
         {
            ok = fail("a pixel's colour index lies outside the colour map");
            break;
         }
         const GifColorType& color = map->Colors[index];
         pixel[0] = color.Red;
         pixel[1] = color.Green;
         pixel[2] = color.Blue;
         if (format == RGBA)
         {
            bool clear = index == background;
            pixel[3] = clear ? 0 : 255;
            if (clear)
               pixel[0] = pixel[1] = pixel[2] = 0;
         }
      }
   }
   delete[] indices;
   return ok;
}

bool decodeFirstImage(GifFileType* gif, GBitmap& bitmap)
{
   U32 size;
   if (!GBitmap::checkedSize(U32(gif->SWidth), U32(gif->SHeight), 4, size))
      return fail("the logical screen has no pixels or is too large");
   BitmapFormat format = gif->SBackGroundColor != 0 ? RGBA : RGB;
   for (;;)
   {
      GifRecordType type;
      if (DGifGetRecordType(gif, &type) != GIF_OK)
         return fail(gifError(gif->Error));
      switch (type)
      {
      case EXTENSION_RECORD_TYPE:
         if (!skipExtension(gif))
            return fail(gifError(gif->Error));
         break;
      case IMAGE_DESC_RECORD_TYPE:
         if (DGifGetImageDesc(gif) != GIF_OK)
            return fail(gifError(gif->Error));
         return decodeImage(gif, bitmap, format);
      case TERMINATE_RECORD_TYPE:
         return fail("the file holds no image");
      default:
         return fail("the file holds an unknown record");
      }
   }
}
} // namespace

bool GBitmap::readGif(Stream& stream)
{
   int error = 0;
   GifFileType* gif = DGifOpen(&stream, readFromStream, &error);
   if (!gif)
      return fail(gifError(error));
   bool ok = decodeFirstImage(gif, *this);
   DGifCloseFile(gif, &error);
   return ok;
}
