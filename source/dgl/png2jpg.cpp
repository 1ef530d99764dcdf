// The png2jpg script function: turns a PNG into a JPEG beside it, and for an image with alpha
// a second greyscale JPEG of the alpha channel, ".alpha.jpg", that the texture manager merges
// back into RGBA.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/fileStream.h"
#include "core/readingFile.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "platform/platformString.h"

namespace
{
constexpr S32 DefaultQuality = 90;
constexpr S32 AlphaQuality = 60;
constexpr U32 NameSize = ResourceManager::MaxPath + 1;

// Opens a file for writing through the resource manager (which holds writes to the writable
// paths) when there is one.
bool openForWrite(FileStream& stream, const char* path)
{
   return gResourceManager ? gResourceManager->openFileForWrite(stream, path) : stream.open(path, FileStream::Write);
}

// Writes the bitmap as a JPEG; -1 with the messages of png2jpg when it cannot.
bool writeJpegFile(const GBitmap& bitmap, const char* path, const char* failure)
{
   FileStream stream;
   if (!openForWrite(stream, path))
   {
      Con::printf("Error: unable to open file: %s for writing\n", path);
      return false;
   }
   if (!bitmap.writeJPEG(stream))
   {
      Con::printf("%s", failure);
      return false;
   }
   return true;
}

// Splits an RGBA bitmap into its colour and its alpha bytes.
void splitAlpha(const GBitmap& source, GBitmap& color, GBitmap& alpha)
{
   color.allocateBitmap(source.getWidth(), source.getHeight(), false, RGB);
   alpha.allocateBitmap(source.getWidth(), source.getHeight(), false, Alpha);
   const U8* from = source.getBits();
   U8* toColor = color.getWritableBits();
   U8* toAlpha = alpha.getWritableBits();
   for (U32 i = 0, count = source.getWidth() * source.getHeight(); i < count; ++i, from += 4)
   {
      toColor[i * 3] = from[0];
      toColor[i * 3 + 1] = from[1];
      toColor[i * 3 + 2] = from[2];
      toAlpha[i] = from[3];
   }
}

S32 convert(const char* pngName, S32 quality)
{
   GBitmap::sJpegQuality = quality;
   Con::printf("Converting file: %s", pngName);

   // Only a trailing ".png" is replaced; any other name is given the extension.
   char stem[NameSize];
   strCopyN(stem, pngName, NameSize - 1);
   stem[NameSize - 1] = '\0';
   U32 length = strLength(stem);
   if (length >= 4 && strCompareNoCase(stem + length - 4, ".png") == 0)
      stem[length - 4] = '\0';
   char jpegName[NameSize + 16];
   char alphaName[NameSize + 16];
   strFormat(jpegName, sizeof(jpegName), "%s.jpg", stem);
   strFormat(alphaName, sizeof(alphaName), "%s.alpha.jpg", stem);

   GBitmap image;
   {
      FileStream input;
      if (!input.open(pngName, FileStream::Read))
      {
         Con::printf("Error: unable to open file: %s for reading\n", pngName);
         return -1;
      }
      const ReadingFile naming(pngName);
      if (!image.readPng(input))
      {
         Con::printf("Error: unable to read %s as a .PNG\n", pngName);
         return -1;
      }
   }
   if (image.getFormat() != RGB && image.getFormat() != RGBA)
   {
      Con::printf("Error: %s is not a 24 or 32-bit .PNG\n", pngName);
      return 0;
   }

   if (image.getFormat() == RGB)
      return writeJpegFile(image, jpegName, "Error: couldn't write RGB as a jpg\n") ? 0 : -1;

   GBitmap color, alpha;
   splitAlpha(image, color, alpha);
   Con::printf("texture: width=%i, height=%i\n", S32(image.getWidth()), S32(image.getHeight()));
   if (!writeJpegFile(color, jpegName, "Error: couldn't write RGB as a jpg\n"))
      return -1;
   GBitmap::sJpegQuality = AlphaQuality;
   return writeJpegFile(alpha, alphaName, "Error: couldn't write alpha as a jpg\n") ? 0 : -1;
}
} // namespace

ConsoleFunction(png2jpg, S32, 2, 3,
                "(string pngFilename, int quality=90) Writes the PNG as a JPEG beside it at the quality, and an "
                "image with alpha also as a greyscale .alpha.jpg of its alpha channel. 0 when written, -1 on an "
                "error.")
{
   // The quality setting belongs to every JPEG write; it is set for this conversion only.
   S32 savedQuality = GBitmap::sJpegQuality;
   S32 result = convert(argv[1], argc > 2 ? strToInt(argv[2]) : DefaultQuality);
   GBitmap::sJpegQuality = savedQuality;
   return result;
}
