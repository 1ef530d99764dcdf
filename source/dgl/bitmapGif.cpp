// The GIF reader through giflib: the first image of the file, placed on the logical screen,
// its interlaced rows put in their places. An image with a transparent index (from the
// graphic control extension before it) gives an RGBA bitmap in which that index, and the
// screen outside the image, are clear; otherwise the screen outside the image has the
// background colour.
#include <cstring>
#include <gif_lib.h>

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

// The most pixels one byte of image data can give: a code takes at least 3 bits (the smallest
// minimum code size is 2) and stands for at most 4096 pixels.
constexpr U64 MaxPixelsPerByte = 8 * 4096 / 3;

// Reads an extension record with its continuation blocks; a graphic control extension sets
// the transparent index of the image that follows (-1 for none).
bool readExtension(GifFileType* gif, S32& transparentIndex)
{
   int code;
   GifByteType* block = nullptr;
   if (DGifGetExtension(gif, &code, &block) != GIF_OK)
      return false;
   if (code == GRAPHICS_EXT_FUNC_CODE && block)
   {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
         transparentIndex = control.TransparentColor;
   }
   while (block)
      if (DGifGetExtensionNext(gif, &block) != GIF_OK)
         return false;
   return true;
}

// The row of the image that the row'th stored row is. Interlaced images store every 8th row
// from 0, then every 8th from 4, every 4th from 2, and every 2nd from 1.
U32 storedRowPlace(U32 row, U32 height, bool interlaced)
{
   if (!interlaced)
      return row;
   static const U32 Starts[] = {0, 4, 2, 1};
   static const U32 Steps[] = {8, 8, 4, 2};
   for (U32 pass = 0; pass < 4; ++pass)
   {
      const U32 rows = height > Starts[pass] ? (height - Starts[pass] + Steps[pass] - 1) / Steps[pass] : 0;
      if (row < rows)
         return Starts[pass] + row * Steps[pass];
      row -= rows;
   }
   return row;
}

// Fills the screen: clear in an RGBA bitmap, else with the colour of the screen's background
// index in the global colour map (black when the file has no such colour).
void fillScreen(const GifFileType& gif, GBitmap& bitmap)
{
   U8* pixel = bitmap.getAddress(0, 0);
   const U32 count = bitmap.getWidth() * bitmap.getHeight();
   if (bitmap.getFormat() == RGBA)
   {
      std::memset(pixel, 0, size_t(count) * 4);
      return;
   }
   const ColorMapObject* map = gif.SColorMap;
   const bool known = map && gif.SBackGroundColor >= 0 && gif.SBackGroundColor < map->ColorCount;
   const GifColorType color = known ? map->Colors[gif.SBackGroundColor] : GifColorType{0, 0, 0};
   for (U32 i = 0; i < count; ++i, pixel += 3)
   {
      pixel[0] = color.Red;
      pixel[1] = color.Green;
      pixel[2] = color.Blue;
   }
}

// Decodes the image whose descriptor was just read into the bitmap: RGBA with the transparent
// index clear when there is one, RGB otherwise.
bool decodeImage(GifFileType* gif, Stream& stream, GBitmap& bitmap, S32 transparentIndex)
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
   const U64 held = stream.getBytesLeft();
   if (U64(width) * height > held * MaxPixelsPerByte)
   {
      ImageRead::error(Reader, "%u x %u pixels need more image data than the %llu bytes left in the file", width,
                       height, (unsigned long long)held);
      return false;
   }
   const BitmapFormat format = transparentIndex >= 0 ? RGBA : RGB;
   U32 count;
   if (!GBitmap::checkedSize(width, height, 1, count) || !bitmap.allocateBitmap(screenWidth, screenHeight, false, format))
      return fail("the image is too large");

   // The logical screen outside the image shows the screen's background colour, or nothing
   // when the image has a transparent index.
   fillScreen(*gif, bitmap);

   GifPixelType* indices = new GifPixelType[count];
   bool ok = DGifGetLine(gif, indices, int(count)) == GIF_OK;
   if (!ok)
      fail(gifError(gif->Error));
   for (U32 row = 0; ok && row < height; ++row)
   {
      U8* pixel = bitmap.getAddress(S32(left), S32(top + storedRowPlace(row, height, image.Interlace)));
      for (U32 x = 0; x < width; ++x, pixel += bitmap.getBytesPerPixel())
      {
         U32 index = indices[row * width + x];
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
            bool clear = S32(index) == transparentIndex;
            pixel[3] = clear ? 0 : 255;
            if (clear)
               pixel[0] = pixel[1] = pixel[2] = 0;
         }
      }
   }
   delete[] indices;
   return ok;
}

bool decodeFirstImage(GifFileType* gif, Stream& stream, GBitmap& bitmap)
{
   U32 size;
   if (!GBitmap::checkedSize(U32(gif->SWidth), U32(gif->SHeight), 4, size))
   {
      ImageRead::error(Reader, "a logical screen of %d x %d pixels has no pixels or is more than a bitmap takes",
                       gif->SWidth, gif->SHeight);
      return false;
   }
   S32 transparentIndex = -1;
   for (;;)
   {
      GifRecordType type;
      if (DGifGetRecordType(gif, &type) != GIF_OK)
         return fail(gifError(gif->Error));
      switch (type)
      {
      case EXTENSION_RECORD_TYPE:
         if (!readExtension(gif, transparentIndex))
            return fail(gifError(gif->Error));
         break;
      case IMAGE_DESC_RECORD_TYPE:
         if (DGifGetImageDesc(gif) != GIF_OK)
            return fail(gifError(gif->Error));
         return decodeImage(gif, stream, bitmap, transparentIndex);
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
   bool ok = decodeFirstImage(gif, stream, *this);
   DGifCloseFile(gif, &error);
   return ok;
}
