// GFont: the engine's font. Glyphs are rasterised on demand by a platform font, packed into
// 256 x 256 one-byte sheets, and found through a table from UTF-16 code units to glyphs. A font
// is saved as a font cache file (".uft") so that later runs load its glyphs without
// rasterising, and it is shared as a resource.
#pragma once

#include <vector>

#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "dgl/textureHandle.h"
#include "platform/threads/mutex.h"
#include "platform/types.h"

class GBitmap;
class PlatformFont;
class Stream;

class GFont : public ResourceInstance
{
public:
   // Sheets are square: this many pixels a side.
   static constexpr U32 SheetSize = 256;
   // Entries of the table from UTF-16 code units to glyphs.
   static constexpr U32 RemapSize = 65536;
   // The cache file's version; any other is refused.
   static constexpr U32 FileVersion = 3;
   // Bounds a cache file is held to before anything is allocated for it.
   static constexpr U32 MaxGlyphs = RemapSize;
   static constexpr U32 MaxSheets = 4096;
   // The most bytes of sheet pixels a cache file may decode to for each byte of its sheets'
   // PNG data, beyond two sheets: a sheet of glyphs compresses several times less.
   static constexpr U32 SheetPixelsPerByte = 64;
   // The sheet index of a glyph without pixels (a blank).
   static constexpr U16 NoSheet = 0xFFFF;

   struct Glyph
   {
      U16 sheetIndex;
      // Its rectangle on the sheet.
      U32 x;
      U32 y;
      U32 width;
      U32 height;
      // The bitmap's left is pen + xOrigin, its top is baseline - yOrigin.
      S32 xOrigin;
      S32 yOrigin;
      S32 xAdvance;
      // The coverage bytes the platform font gave (width x height), owned by the font; null for
      // a glyph read from a cache file.
      U8* bitmap;
      // The quad drawing the glyph, made with the glyph so that drawing converts nothing: its
      // sides from the pen and the top of the line, and its texture coordinates on its sheet.
      F32 left;
      F32 top;
      F32 right;
      F32 bottom;
      F32 leftU;
      F32 topV;
      F32 rightU;
      F32 bottomV;

      bool hasSheet() const { return sheetIndex != NoSheet; }
      // Whether drawing the glyph lights pixels: it has a sheet and a size.
      bool hasPixels() const { return hasSheet() && width > 0 && height > 0; }
      // Makes the quad from the rectangle, the origin and the font's baseline; called whenever
      // they are set.
      void placeQuad(U32 baseline);
   };

   GFont();
   // A dirty font writes its cache file first.
   ~GFont() override;
   GFont(const GFont&) = delete;
   GFont& operator=(const GFont&) = delete;

   // The font of that face and size from its cache file in the folder, or rasterised afresh and
   // added to the resource manager. An empty handle when the face name cannot name a cache file
   // or no platform font can be made.
   static Resource<GFont> create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset = 0);
   // The cache file of the face, size and character set in the folder: the one the resource
   // manager knows, else that name under the preferences path. Null, with an error, for a face
   // name that would leave the folder or a name that is too long.
   static StringTableEntry getCacheFilePath(const char* faceName, U32 size, const char* cacheDirectory,
                                            U32 charset);
   // A new font over the platform font (which it takes over), with its first sheet and the
   // platform font's metrics; null (the platform font deleted) for a face name no cache file
   // may carry.
   static GFont* createFromPlatformFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset);

   // The cache file format. Both give whether the stream is still good at the end; a read that
   // fails reports why and leaves a font that must be deleted.
   bool read(Stream& stream);
   bool write(Stream& stream) const;
   // Writes the font to the path through the writable-path test; false when it cannot be opened.
   bool writeTo(const char* path) const;

   // Takes over the platform font of a font read from a file (deleting any held before).
   void setPlatformFont(PlatformFont* platformFont);
   bool hasPlatformFont() const { return mPlatformFont != nullptr; }
   void setCacheFileName(const char* path) { mCacheFileName = StringTable::insert(path); }
   StringTableEntry getCacheFileName() const { return mCacheFileName; }

   // The glyph of the code, rasterised first when it is not in the font yet; the shared empty
   // glyph when the font cannot produce it.
   const Glyph& getCharInfo(UTF16 code);
   bool isValidChar(UTF16 code) const;
   // A held copy of the sheet's texture; empty for a sheet the font does not have.
   TextureHandle getTextureHandle(U32 sheet) const;
   // The pixels of a sheet, or null.
   const GBitmap* getSheetBitmap(U32 sheet) const;
   U32 getSheetCount() const { return U32(mSheets.size()); }

   U32 getHeight() const { return mHeight; }
   U32 getBaseline() const { return mBaseline; }
   U32 getAscent() const { return mAscent; }
   U32 getDescent() const { return mDescent; }
   StringTableEntry getFaceName() const { return mFaceName; }
   U32 getFontSize() const { return mSize; }
   U32 getFontCharSet() const { return mCharset; }
   bool isDirty() const { return mDirty; }

   // Glyph records and the code table, read as they are.
   const Vector<Glyph>& getGlyphs() const { return mGlyphs; }
   // The number of codes mapped to glyphs.
   U32 getMappedCount() const;
   S32 getRemap(UTF16 code) const { return mRemap[code]; }
   // The packing cursor: x, y and sheet (-1 each before the first sheet).
   S32 getCursorX() const { return mCurrentX; }
   S32 getCursorY() const { return mCurrentY; }
   S32 getCursorSheet() const { return mCurrentSheet; }

   // Widths in pixels. The UTF-16 forms stop at a 0 unit or after n units; the UTF-8 forms
   // measure the characters within the first n bytes.
   U32 getStrNWidth16(const UTF16* text, U32 n);
   U32 getStrNWidthPrecise(const UTF16* text, U32 n);
   U32 getStrNWidth(const UTF8* text, U32 n);
   U32 getStrWidth(const UTF8* text);
   U32 getStrNWidthPrecise8(const UTF8* text, U32 n);
   U32 getStrWidthPrecise(const UTF8* text);

   // The number of units of the text that fit in width pixels; with wordWrap the position after
   // the last space that fits, when there is one.
   U32 getBreakPos(const UTF16* text, U32 n, U32 width, bool wordWrap);

   // All glyphs in one horizontal strip image, and glyph pixels and sizes back from one.
   bool exportStrip(const char* fileName, U32 padding, U32 kerning);
   bool importStrip(const char* fileName, U32 padding, U32 kerning);

private:
   // Rasterises and appends the code's glyph; false when the font cannot produce it.
   bool addGlyph(UTF16 code);
   void packGlyph(Glyph& glyph);
   void addSheet();
   // Appends a sheet bitmap (taken over) with the texture name "<prefix>_<n>".
   void appendSheet(GBitmap* bitmap, const char* prefix, bool linearFilter);
   void releaseSheets();
   void freeGlyphBitmaps();
   // Measures the first n bytes of UTF-8 text as UTF-16.
   U32 measureUTF8(const UTF8* text, U32 n, bool precise);
   // Checks what read took from a file before the font uses it.
   bool validateRead() const;
   // Which of the first sheetCount sheets some glyph names, and how many.
   std::vector<bool> namedSheets(U32 sheetCount) const;
   U32 countNamedSheets(U32 sheetCount) const;
   bool readRemap(Stream& stream);
   void writeRemap(Stream& stream) const;

   PlatformFont* mPlatformFont;
   std::vector<TextureHandle> mSheets;
   S32 mCurrentX;
   S32 mCurrentY;
   S32 mCurrentSheet;
   bool mDirty;
   StringTableEntry mCacheFileName;
   StringTableEntry mFaceName;
   U32 mSize;
   U32 mCharset;
   U32 mHeight;
   U32 mBaseline;
   U32 mAscent;
   U32 mDescent;
   Vector<Glyph> mGlyphs;
   S32 mRemap[RemapSize];
   Mutex mLock;
};

// The platform font of the face; when it cannot be made, the fallback faces in turn, and null
// when even the last of them fails.
PlatformFont* createPlatformFontWithFallback(const char* faceName, U32 size, U32 charset);

// Registers the ".uft" reader with the resource manager.
void registerFontResourceType();
