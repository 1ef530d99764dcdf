// The font cache file (".uft"): metrics, glyph records, PNG sheets, the packing cursor and the
// zlib-compressed code table, all checked before the font uses them; and its resource reader.
#include <zlib.h>

#include <algorithm>
#include <memory>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/stream.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/imageReadErrors.h"
#include "platform/platformFont.h"

namespace
{
constexpr const char* ReadName = "GFont::read";
// What no mapped code writes as its range.
constexpr U32 NoFirstCode = 0x7FFFFFFF;
constexpr U32 NoLastCode = 0;
// The most the compressed code table may take, in the file and while writing it.
constexpr U32 CompressBufferSize = 512 * 1024;

void putBigEndian(U8* to, S32 value)
{
   const U32 bits = U32(value);
   to[0] = U8(bits >> 24);
   to[1] = U8(bits >> 16);
   to[2] = U8(bits >> 8);
   to[3] = U8(bits);
}

S32 getBigEndian(const U8* from)
{
   return S32((U32(from[0]) << 24) | (U32(from[1]) << 16) | (U32(from[2]) << 8) | U32(from[3]));
}

bool reportBad(const char* what)
{
   ImageRead::error(ReadName, "bad font cache file: %s.", what);
   return false;
}

// The bytes a stream still holds past its position; the whole buffer when it cannot tell.
U32 bytesLeft(const Stream& stream)
{
   return stream.hasCapability(Stream::StreamPosition) ? stream.getBytesLeft() : CompressBufferSize;
}
} // namespace

bool GFont::write(Stream& stream) const
{
   stream.write(FileVersion);
   stream.writeString(mFaceName ? mFaceName : "");
   stream.write(mSize);
   stream.write(mCharset);
   stream.write(mHeight);
   stream.write(mBaseline);
   stream.write(mAscent);
   stream.write(mDescent);

   stream.write(U32(mGlyphs.size()));
   for (const Glyph& glyph : mGlyphs)
   {
      stream.write(glyph.sheetIndex);
      stream.write(glyph.x);
      stream.write(glyph.y);
      stream.write(glyph.width);
      stream.write(glyph.height);
      stream.write(glyph.xOrigin);
      stream.write(glyph.yOrigin);
      stream.write(glyph.xAdvance);
   }

   stream.write(U32(mSheets.size()));
   for (const TextureHandle& handle : mSheets)
      handle.getBitmap()->writePNG(stream);

   stream.write(mCurrentX);
   stream.write(mCurrentY);
   stream.write(mCurrentSheet);
   writeRemap(stream);
   return stream.getStatus() == Stream::Ok;
}

void GFont::writeRemap(Stream& stream) const
{
   U32 first = NoFirstCode;
   U32 last = NoLastCode;
   for (U32 code = 0; code < RemapSize; code++)
      if (mRemap[code] != -1)
      {
         first = std::min(first, code);
         last = code;
      }
   stream.write(first);
   stream.write(last);
   if (last < first)
      return;

   const U32 count = last - first + 1;
   std::unique_ptr<U8[]> table(new U8[count * 4]);
   for (U32 i = 0; i < count; i++)
      putBigEndian(table.get() + i * 4, mRemap[first + i]);
   std::unique_ptr<U8[]> packed(new U8[CompressBufferSize]);
   uLongf packedLength = CompressBufferSize;
   if (compress2(packed.get(), &packedLength, table.get(), count * 4, 9) != Z_OK)
   {
      stream.setStatus(Stream::IOError);
      return;
   }
   stream.write(U32(packedLength));
   stream.write(U32(packedLength), packed.get());
}

bool GFont::read(Stream& stream)
{
   U32 version = 0;
   stream.read(&version);
   if (version != FileVersion)
   {
      ImageRead::error(ReadName, "font cache file version %u is not %u.", version, FileVersion);
      return false;
   }
   char faceName[256];
   stream.readString(faceName);
   mFaceName = StringTable::insert(faceName);
   stream.read(&mSize);
   stream.read(&mCharset);
   stream.read(&mHeight);
   stream.read(&mBaseline);
   stream.read(&mAscent);
   stream.read(&mDescent);

   U32 glyphCount = 0;
   stream.read(&glyphCount);
   if (stream.getStatus() != Stream::Ok)
      return false;
   if (glyphCount > MaxGlyphs)
      return reportBad("too many glyphs");
   for (U32 i = 0; i < glyphCount && stream.getStatus() == Stream::Ok; i++)
   {
      Glyph glyph = {};
      stream.read(&glyph.sheetIndex);
      stream.read(&glyph.x);
      stream.read(&glyph.y);
      stream.read(&glyph.width);
      stream.read(&glyph.height);
      stream.read(&glyph.xOrigin);
      stream.read(&glyph.yOrigin);
      stream.read(&glyph.xAdvance);
      glyph.placeQuad(mBaseline);
      mGlyphs.push_back(glyph);
   }

   U32 sheetCount = 0;
   stream.read(&sheetCount);
   if (stream.getStatus() != Stream::Ok)
      return false;
   // Packing opens a sheet only for the glyph it places there next, and a new font starts with
   // the one sheet its cursor stands on: every sheet but the cursor's holds a glyph, so a font has
   // at most one sheet more than its glyphs name.
   const U32 namedSheets = countNamedSheets(sheetCount);
   if (sheetCount > MaxSheets || sheetCount > namedSheets + 1)
   {
      ImageRead::error(ReadName, "bad font cache file: too many sheets (%u where its glyphs name %u).", sheetCount,
                       namedSheets);
      return false;
   }
   // Sheets whose pixels take far more than their bytes in the file are blank or nearly so: a
   // sheet of glyphs compresses to a few kilobytes. Beyond two sheets of any kind, the pixels
   // decoded are held to SheetPixelsPerByte times the bytes they were decoded from, so that
   // reading, keeping and writing the sheets grows with the file.
   U64 decodedBytes = 0, sheetFileBytes = 0;
   for (U32 i = 0; i < sheetCount; i++)
   {
      // The size is checked from the sheet's header, before it is decoded.
      std::unique_ptr<GBitmap> sheet(new GBitmap);
      const U32 start = stream.getPosition();
      if (!sheet->readPngOfSize(stream, SheetSize, SheetSize))
         return reportBad("a sheet is no PNG image of 256 x 256 pixels");
      const U32 end = stream.getPosition();
      const U64 sheetBytes = U64(SheetSize) * SheetSize * sheet->getBytesPerPixel();
      decodedBytes += sheetBytes;
      sheetFileBytes += end > start ? end - start : 0;
      appendSheet(sheet.release(), "font", true);
      // A stream that cannot tell its position gives no measure: the count bound above holds.
      if (end > start && decodedBytes > 2 * sheetBytes + sheetFileBytes * SheetPixelsPerByte)
      {
         ImageRead::error(ReadName,
                          "bad font cache file: its sheets decode to %llu bytes from %llu bytes of the file, more "
                          "than sheets of glyphs do.",
                          (unsigned long long)decodedBytes, (unsigned long long)sheetFileBytes);
         return false;
      }
   }

   stream.read(&mCurrentX);
   stream.read(&mCurrentY);
   stream.read(&mCurrentSheet);
   if (stream.getStatus() != Stream::Ok || !validateRead() || !readRemap(stream))
      return false;
   return stream.getStatus() == Stream::Ok;
}

std::vector<bool> GFont::namedSheets(U32 sheetCount) const
{
   std::vector<bool> named(std::min<U32>(sheetCount, NoSheet), false);
   for (const Glyph& glyph : mGlyphs)
      if (glyph.hasSheet() && glyph.sheetIndex < named.size())
         named[glyph.sheetIndex] = true;
   return named;
}

U32 GFont::countNamedSheets(U32 sheetCount) const
{
   const std::vector<bool> named = namedSheets(sheetCount);
   return U32(std::count(named.begin(), named.end(), true));
}

bool GFont::validateRead() const
{
   for (const Glyph& glyph : mGlyphs)
      if (glyph.hasSheet() && glyph.sheetIndex >= mSheets.size())
         return reportBad("a glyph names a sheet the file does not have");
   if (mCurrentSheet != -1 && (mCurrentSheet < 0 || U32(mCurrentSheet) >= mSheets.size()))
      return reportBad("the packing cursor names a sheet the file does not have");
   const std::vector<bool> named = namedSheets(U32(mSheets.size()));
   for (U32 sheet = 0; sheet < named.size(); sheet++)
      if (!named[sheet] && S32(sheet) != mCurrentSheet)
         return reportBad("a sheet holds no glyph and is not the packing cursor's");
   if (mCurrentX < -1 || mCurrentX > S32(SheetSize) || mCurrentY < -1 || mCurrentY > S32(SheetSize))
      return reportBad("the packing cursor lies outside its sheet");
   return true;
}

bool GFont::readRemap(Stream& stream)
{
   U32 first = 0;
   U32 last = 0;
   stream.read(&first);
   stream.read(&last);
   if (stream.getStatus() != Stream::Ok)
      return false;
   if (last < first)
      return true;
   if (last >= RemapSize)
      return reportBad("mapped codes lie outside the code table");

   U32 packedLength = 0;
   if (!stream.read(&packedLength))
      return false;
   if (packedLength > CompressBufferSize || packedLength > bytesLeft(stream))
      return reportBad("the code table is longer than the file");
   std::unique_ptr<U8[]> packed(new U8[packedLength ? packedLength : 1]);
   if (!stream.read(packedLength, packed.get()))
      return false;

   const U32 count = last - first + 1;
   std::unique_ptr<U8[]> table(new U8[count * 4]);
   uLongf tableLength = count * 4;
   if (uncompress(table.get(), &tableLength, packed.get(), packedLength) != Z_OK || tableLength != count * 4)
      return reportBad("the code table does not uncompress to its length");
   for (U32 i = 0; i < count; i++)
   {
      const S32 index = getBigEndian(table.get() + i * 4);
      if (index < -1 || (index >= 0 && U32(index) >= mGlyphs.size()))
         return reportBad("a code maps to a glyph the file does not have");
      mRemap[first + i] = index;
   }
   return true;
}

bool GFont::writeTo(const char* path) const
{
   FileStream stream;
   if (!gResourceManager || !gResourceManager->openFileForWrite(stream, path))
      return false;
   const bool written = write(stream);
   stream.close();
   return written;
}

namespace
{
ResourceInstance* createFont(Stream& stream)
{
   GFont* font = new GFont;
   if (!font->read(stream))
   {
      delete font;
      return nullptr;
   }
   font->setPlatformFont(
      createPlatformFontWithFallback(font->getFaceName(), font->getFontSize(), font->getFontCharSet()));
   return font;
}
} // namespace

void registerFontResourceType()
{
   gResourceManager->registerExtension(".uft", createFont);
}
