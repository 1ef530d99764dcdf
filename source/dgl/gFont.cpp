// GFont: making a font, rasterising and packing its glyphs into sheets, and measuring text.
#include "dgl/gFont.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "core/readingFile.h"
#include "core/unicode.h"
#include "dgl/gBitmap.h"
#include "dgl/textPieces.h"
#include "platform/platformFont.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "platform/textCodes.h"

namespace
{
// Numbers every sheet texture name made in this run, rasterised, imported or read.
U32 gSheetCounter = 0;

// What a code the font cannot produce measures and draws as.
const GFont::Glyph EmptyGlyph = {GFont::NoSheet, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0};

// Longest cache file name, terminator included.
constexpr U32 CacheNameSize = 256;
// Longest face name a cache file can carry (its length is one byte).
constexpr U32 MaxFaceNameLength = 255;

// A face name that cannot climb out of the cache folder or overrun the file's length byte.
bool isSafeFaceName(const char* faceName)
{
   return faceName && *faceName && strLength(faceName) <= MaxFaceNameLength && !strFindChar(faceName, '/') &&
          !strFindChar(faceName, '\\') && !strFindString(faceName, "..");
}

// The face the fallback search tries after the one given, compared without case.
const char* fallbackFace(const char* faceName)
{
   if (strCompareNoCase(faceName, "arial") == 0)
      return "Helvetica";
   if (strCompareNoCase(faceName, "lucida console") == 0)
      return "Monaco";
   if (strCompareNoCase(faceName, "monaco") == 0)
      return "Courier";
   return "Helvetica";
}
} // namespace

PlatformFont* createPlatformFontWithFallback(const char* faceName, U32 size, U32 charset)
{
   if (PlatformFont* font = createPlatformFont(faceName, size, charset))
      return font;
   Con::errorf("Loading platform font failed, trying font fallbacks...");
   if (faceName && strCompareNoCase(faceName, "Helvetica") == 0)
   {
      Con::errorf("Font fallback utterly failed.");
      return nullptr;
   }
   return createPlatformFontWithFallback(fallbackFace(faceName ? faceName : ""), size, charset);
}

GFont::GFont()
   : mPlatformFont(nullptr), mCurrentX(-1), mCurrentY(-1), mCurrentSheet(-1), mDirty(false),
     mCacheFileName(nullptr), mFaceName(nullptr), mSize(0), mCharset(0), mHeight(0), mBaseline(0), mAscent(0),
     mDescent(0)
{
   std::fill(std::begin(mRemap), std::end(mRemap), -1);
}

GFont::~GFont()
{
   if (mDirty && mCacheFileName)
      writeTo(mCacheFileName);
   freeGlyphBitmaps();
   releaseSheets();
   delete mPlatformFont;
}

void GFont::freeGlyphBitmaps()
{
   for (Glyph& glyph : mGlyphs)
   {
      delete[] glyph.bitmap;
      glyph.bitmap = nullptr;
   }
}

void GFont::releaseSheets()
{
   // The texture entries own the sheet bitmaps: letting the handles go frees them.
   mSheets.clear();
}

StringTableEntry GFont::getCacheFilePath(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
   if (!isSafeFaceName(faceName))
   {
      Con::errorf("GFont - '%s' cannot name a font cache file.", faceName ? faceName : "");
      return nullptr;
   }
   char name[CacheNameSize];
   const S32 length = strFormat(name, sizeof(name), "%s/%s %u (%s).uft", cacheDirectory ? cacheDirectory : "",
                                faceName, size, getCharSetName(charset));
   if (length < 0 || U32(length) >= sizeof(name))
   {
      Con::errorf("GFont - the font cache file name for '%s %u' is too long.", faceName, size);
      return nullptr;
   }
   if (ResourceObject* known = gResourceManager->find(name))
   {
      char full[ResourceManager::MaxPath + 2];
      return StringTable::insert(known->getFullPath(full, sizeof(full)));
   }
   return getPrefsPath(name);
}

Resource<GFont> GFont::create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
   const char* path = getCacheFilePath(faceName, size, cacheDirectory, charset);
   if (!path)
      return Resource<GFont>();

   Resource<GFont> loaded;
   {
      const ReadingFile naming(path);
      loaded = gResourceManager->load(path);
   }
   if (loaded.isValid() && dynamic_cast<GFont*>(loaded.getInstance()))
   {
      loaded->setCacheFileName(path);
      return loaded;
   }
   loaded.purge();

   GFont* font = createFromPlatformFont(createPlatformFontWithFallback(faceName, size, charset), faceName, size,
                                        charset);
   if (!font)
      return Resource<GFont>();
   font->setCacheFileName(path);
   if (!gResourceManager->add(path, font, true))
   {
      delete font;
      return Resource<GFont>();
   }
   // add left one lock on the entry for this handle to take over.
   return Resource<GFont>(font->mSourceResource);
}

GFont* GFont::createFromPlatformFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset)
{
   if (!platformFont || !isSafeFaceName(faceName))
   {
      delete platformFont;
      return nullptr;
   }
   GFont* font = new GFont;
   font->mPlatformFont = platformFont;
   font->addSheet();
   font->mFaceName = StringTable::insert(faceName);
   font->mSize = size;
   font->mCharset = charset;
   font->mHeight = platformFont->getFontHeight();
   font->mBaseline = platformFont->getFontBaseline();
   font->mAscent = font->mBaseline;
   font->mDescent = font->mHeight - font->mBaseline;
   return font;
}

void GFont::setPlatformFont(PlatformFont* platformFont)
{
   delete mPlatformFont;
   mPlatformFont = platformFont;
}

// ---- Glyphs ----------------------------------------------------------------------------------

bool GFont::isValidChar(UTF16 code) const
{
   if (mRemap[code] != -1)
      return true;
   return mPlatformFont && mPlatformFont->isValidChar(code);
}

const GFont::Glyph& GFont::getCharInfo(UTF16 code)
{
   PROFILE_SCOPE(NewFontGetCharInfo);
   if (mRemap[code] == -1)
      addGlyph(code);
   const S32 index = mRemap[code];
   return index == -1 ? EmptyGlyph : mGlyphs[U32(index)];
}

void GFont::Glyph::placeQuad(U32 baseline)
{
   // Every sheet is SheetSize texels a side, a power of two, and so is its texture: dividing by
   // it is exact.
   constexpr F32 Texel = 1.0f / F32(SheetSize);
   left = F32(xOrigin);
   right = left + F32(width);
   // In 64 bits: a cache file read from disk may hold any origin.
   top = F32(S64(baseline) - S64(yOrigin));
   bottom = top + F32(height);
   leftU = F32(x) * Texel;
   rightU = F32(x + width) * Texel;
   topV = F32(y) * Texel;
   bottomV = F32(y + height) * Texel;
}

bool GFont::addGlyph(UTF16 code)
{
   if (mRemap[code] != -1)
      return true;
   if (!mPlatformFont || !mPlatformFont->isValidChar(code))
      return false;
   MutexHandle lock;
   lock.lock(&mLock);
   const PlatformFont::CharInfo& info = mPlatformFont->getCharInfo(code);
   Glyph glyph = {};
   glyph.sheetIndex = NoSheet;
   glyph.width = info.width;
   glyph.height = info.height;
   glyph.xOrigin = info.xOrigin;
   glyph.yOrigin = info.yOrigin;
   glyph.xAdvance = info.xIncrement;
   glyph.bitmap = info.bitmapData;
   if (glyph.bitmap)
      packGlyph(glyph);
   glyph.placeQuad(mBaseline);
   mGlyphs.push_back(glyph);
   mRemap[code] = S32(mGlyphs.size() - 1);
   mDirty = true;
   return true;
}

void GFont::packGlyph(Glyph& glyph)
{
   // Rows are one font height tall, at most a sheet's less a pixel, so that a font taller than
   // a sheet still has one row a sheet; glyphs follow each other in a row without gap, and a
   // glyph wider than the sheet stands alone at the start of its row. Each sheet opened is then
   // the next glyph's. Glyph pixels are one byte each, so a sheet of another format (imported
   // from a colour strip) is left be.
   const S32 rowHeight = S32(std::min<U32>(mHeight, SheetSize - 1));
   const bool usable = mCurrentSheet >= 0 && U32(mCurrentSheet) < mSheets.size() &&
                       mSheets[U32(mCurrentSheet)].getBitmap()->getFormat() == Alpha;
   if (!usable || mCurrentY + rowHeight >= S32(SheetSize))
      addSheet();
   if (mCurrentX > 0 && S64(mCurrentX) + glyph.width > S64(SheetSize) - 1)
   {
      mCurrentX = 0;
      mCurrentY += rowHeight;
   }
   if (mCurrentY + rowHeight >= S32(SheetSize))
      addSheet();

   glyph.sheetIndex = U16(mCurrentSheet);
   glyph.x = U32(mCurrentX);
   glyph.y = U32(mCurrentY);
   mCurrentX += S32(std::min<U32>(glyph.width, SheetSize));

   GBitmap* sheet = mSheets[U32(mCurrentSheet)].getBitmap();
   const U32 copyWidth = std::min(glyph.width, SheetSize - glyph.x);
   const U32 copyHeight = std::min(glyph.height, SheetSize - glyph.y);
   for (U32 row = 0; row < copyHeight; row++)
      std::memcpy(sheet->getAddress(S32(glyph.x), S32(glyph.y + row)), glyph.bitmap + U64(row) * glyph.width,
                  copyWidth);
   mSheets[U32(mCurrentSheet)].refresh();
}

void GFont::addSheet()
{
   appendSheet(new GBitmap(SheetSize, SheetSize, false, Alpha), "newfont", true);
   mCurrentSheet = S32(mSheets.size() - 1);
   mCurrentX = 0;
   mCurrentY = 0;
}

void GFont::appendSheet(GBitmap* bitmap, const char* prefix, bool linearFilter)
{
   char name[32];
   strFormat(name, sizeof(name), "%s_%u", prefix, gSheetCounter++);
   // The registered texture keeps the bitmap and frees it with its entry.
   mSheets.emplace_back(name, bitmap, false);
   if (linearFilter)
      mSheets.back().setFilterLinear();
}

TextureHandle GFont::getTextureHandle(U32 sheet) const
{
   return sheet < mSheets.size() ? mSheets[sheet] : TextureHandle();
}

const GBitmap* GFont::getSheetBitmap(U32 sheet) const
{
   return sheet < mSheets.size() ? mSheets[sheet].getBitmap() : nullptr;
}

// ---- Measuring -------------------------------------------------------------------------------

U32 GFont::getStrNWidth16(const UTF16* text, U32 n)
{
   if (!text)
      return 0;
   // Advances read from a cache file may be anything: the sum is held to the result's range.
   S64 width = 0;
   for (U32 i = 0; i < n && text[i]; i++)
   {
      const UTF16 code = text[i];
      // Colour codes draw nothing: the width is what drawing the text covers.
      if (TextCodes::isColorCode(code))
         continue;
      if (code == '\t' && !isValidChar(code))
         width += S64(getCharInfo(' ').xAdvance) * 3;
      else if (isValidChar(code))
         width += getCharInfo(code).xAdvance;
   }
   return U32(std::clamp<S64>(width, 0, U32_MAX));
}

U32 GFont::getStrNWidthPrecise(const UTF16* text, U32 n)
{
   const U32 width = getStrNWidth16(text, n);
   if (!text || n == 0 || !text[0])
      return width;
   // The last character measured (colour codes after it measure nothing) may reach past its
   // advance.
   U32 last = 0;
   while (last + 1 < n && text[last + 1])
      last++;
   while (last > 0 && TextCodes::isColorCode(text[last]))
      last--;
   if (TextCodes::isColorCode(text[last]) || !isValidChar(text[last]))
      return width;
   const Glyph& glyph = getCharInfo(text[last]);
   if (S64(glyph.width) > glyph.xAdvance)
      return U32(std::min<S64>(S64(width) + S64(glyph.width) - glyph.xAdvance, U32_MAX));
   return width;
}

U32 GFont::measureUTF8(const UTF8* text, U32 n, bool precise)
{
   if (!text || n == 0 || !*text)
      return 0;
   // Measured a piece at a time, so that long text needs only a small scratch buffer; only the
   // last piece's last character can reach past its advance.
   U64 width = 0;
   TextPieces::forEachPiece(text, n, [&](const UTF16* units, U32 count, bool isLast) {
      width += precise && isLast ? getStrNWidthPrecise(units, count) : getStrNWidth16(units, count);
      return true;
   });
   return U32(std::min<U64>(width, U32_MAX));
}

U32 GFont::getStrNWidth(const UTF8* text, U32 n)
{
   return measureUTF8(text, n, false);
}

U32 GFont::getStrWidth(const UTF8* text)
{
   return text ? measureUTF8(text, strLength(text), false) : 0;
}

U32 GFont::getStrNWidthPrecise8(const UTF8* text, U32 n)
{
   return measureUTF8(text, n, true);
}

U32 GFont::getStrWidthPrecise(const UTF8* text)
{
   return text ? measureUTF8(text, strLength(text), true) : 0;
}

U32 GFont::getBreakPos(const UTF16* text, U32 n, U32 width, bool wordWrap)
{
   if (!text || n == 0)
      return 0;
   S64 remaining = width;
   U32 lastBreak = 0;
   bool haveBreak = false;
   U32 position = 0;
   for (; position < n && text[position]; position++)
   {
      const UTF16 code = text[position] == '\t' ? UTF16(' ') : text[position];
      if (TextCodes::isColorCode(code) || !isValidChar(code))
         continue;
      if (code == ' ')
      {
         lastBreak = position + 1;
         haveBreak = true;
      }
      const Glyph& glyph = getCharInfo(code);
      if (S64(glyph.width) > remaining || glyph.xAdvance > remaining)
         return wordWrap && haveBreak ? lastBreak : position;
      remaining -= glyph.xAdvance;
   }
   return position;
}

U32 GFont::getMappedCount() const
{
   return U32(std::count_if(std::begin(mRemap), std::end(mRemap), [](S32 index) { return index != -1; }));
}
