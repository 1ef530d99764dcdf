// The font cache's script functions: filling cached fonts with glyphs, reporting on them,
// writing them, exporting and importing their strip images, and duplicating them.
#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/findMatch.h"
#include "core/readingFile.h"
#include "dgl/gFont.h"
#include "platform/platformString.h"

namespace
{
// The most font cache files the whole-cache functions visit.
constexpr U32 MaxCachedFonts = 4096;
const char* const ReportRule = "--------------------------------------------------------------------------";

// Opens by face and size with character set 0, in the folder the script variable names at the time
// of the call. A negative size becomes 0 before the cast, since -1 would otherwise turn into
// 4294967295. Callers must test the handle, which can be empty.
Resource<GFont> openCachedFont(const char* faceName, S32 size)
{
   return GFont::create(faceName, U32(std::max(size, 0)), Con::getVariable("$GUI::fontCacheDirectory"), 0);
}

// A code range from script: decimal bounds, held to the UTF-16 code units.
struct CodeRange
{
   // Both bounds lie within 0 to 65536. The end is exclusive, so a range with equal bounds holds
   // no code.
   U32 start;
   U32 end;
};

CodeRange readRange(const char* start, const char* end)
{
   // Clamping happens while the value is still signed, so -5 gives 0 and not a huge unsigned
   // number. The upper limit is 65536, not 65535, because the end is exclusive: "0" and "70000"
   // give 0 to 65536, whose last code is 65535.
   const auto clampCode = [](S32 value) { return U32(std::clamp<S32>(value, 0, S32(GFont::RemapSize))); };
   return {clampCode(strToInt(start)), clampCode(strToInt(end))};
}

// Adds every valid code of the range to the font; warns with the prefix for the others.
void populateRange(GFont& font, const CodeRange& range, const char* who)
{
   // The counter is wider than UTF16 on purpose: a 16-bit one would wrap from 65535 to 0 and never
   // reach an end of 65536.
   for (U32 code = range.start; code < range.end; code++)
   {
      // The glyph returned is ignored; the lookup is made because it rasterises a code the font
      // does not hold yet.
      if (font.isValidChar(UTF16(code)))
         font.getCharInfo(UTF16(code));
      else
         Con::warnf("%s - skipping invalid char 0x%x", who, code);
   }
}

// Every font cache file the resource manager knows; the matcher owns the names.
class CachedFontFiles
{
public:
   // The search runs once, here, so the count and the paths stay the same while a caller loops,
   // even if the loop writes files. The paths belong to this object, which must outlive their use.
   CachedFontFiles() : mMatch("*.uft", MaxCachedFonts) { gResourceManager->findMatches(&mMatch); }
   U32 count() const { return mMatch.numMatches(); }
   const Vector<const char*>& paths() const { return mMatch.getMatches(); }

   // The font of a path; an empty handle, with the failure message, when it is no font.
   static Resource<GFont> load(const char* path, const char* failure = " o Couldn't load font : %s")
   {
      Resource<GFont> font;
      {
         // The inner scope limits this object to the load itself; it is gone before the failure
         // message below is printed.
         const ReadingFile naming(path);
         font = gResourceManager->load(path);
      }
      // A resource that loaded but is of another type is refused as well. Purging the handle first
      // means that callers need only test isNull.
      if (font.isNull() || !dynamic_cast<GFont*>(font.getInstance()))
      {
         font.purge();
         Con::errorf(failure, path);
      }
      return font;
   }

private:
   FindMatch mMatch;
};

// The progress text is a format string with one %s for the path. The font is written whether or
// not it is dirty.
void writeFont(const GFont& font, const char* path, const char* progress)
{
   Con::printf(progress, path);
   if (!font.writeTo(path))
      Con::errorf("      o Could not open '%s' for write!", path);
}
} // namespace

ConsoleFunction(populateFontCacheString, void, 4, 4, "(faceName, size, string) Adds the string's glyphs to the font.")
{
   Resource<GFont> font = openCachedFont(argv[1], strToInt(argv[2]));
   if (font.isNull())
   {
      Con::errorf("populateFontCacheString - could not load font '%s %d'!", argv[1], strToInt(argv[2]));
      return;
   }
   if (!font->hasPlatformFont())
   {
      Con::errorf("populateFontCacheString - font '%s %d' has no platform font! Cannot generate more characters.",
                  argv[1], strToInt(argv[2]));
      return;
   }
   // The width is discarded: measuring the string is what brings its missing glyphs into the font.
   // Nothing is written here; the font's destructor or writeFontCache does that.
   font->getStrWidthPrecise(argv[3]);
}

ConsoleFunction(populateFontCacheRange, void, 5, 5,
                "(faceName, size, rangeStart, rangeEnd) Adds the glyphs of the codes from start up to end.")
{
   const CodeRange range = readRange(argv[3], argv[4]);
   // The order is tested on the numbers as given, because clamping can hide it: 70000 and 66000
   // both become 65536. Equal bounds pass and add nothing.
   if (strToInt(argv[3]) > strToInt(argv[4]))
   {
      Con::errorf("populateFontCacheRange - range start is after end!");
      return;
   }
   Resource<GFont> font = openCachedFont(argv[1], strToInt(argv[2]));
   if (font.isNull())
   {
      Con::errorf("populateFontCacheRange - could not load font '%s %d'!", argv[1], strToInt(argv[2]));
      return;
   }
   if (!font->hasPlatformFont())
   {
      Con::errorf("populateFontCacheRange - font '%s %d' has no platform font! Cannot generate more characters.",
                  argv[1], strToInt(argv[2]));
      return;
   }
   populateRange(*font, range, "populateFontCacheRange");
}

ConsoleFunction(populateAllFontCacheString, void, 2, 2, "(string) Adds the string's glyphs to every cached font.")
{
   CachedFontFiles files;
   Con::printf("Populating font cache with string '%s' (%d fonts found)", argv[1], files.count());
   for (const char* path : files.paths())
   {
      Resource<GFont> font = CachedFontFiles::load(path);
      if (font.isNull())
         continue;
      // The ".uft" reader tries the font's own face and then the fallback faces, so a font it
      // loaded lacks a platform font only when all of them failed. Such a font is skipped and the
      // loop goes on.
      if (!font->hasPlatformFont())
      {
         Con::errorf("populateAllFontCacheString - font '%s' has no platform font! Cannot generate more characters.",
                     path);
         continue;
      }
      font->getStrWidthPrecise(argv[1]);
   }
}

ConsoleFunction(populateAllFontCacheRange, void, 3, 3,
                "(rangeStart, rangeEnd) Adds the glyphs of the codes from start up to end to every cached font.")
{
   const CodeRange range = readRange(argv[1], argv[2]);
   if (strToInt(argv[1]) > strToInt(argv[2]))
   {
      Con::errorf("populateAllFontCacheRange - range start is after end!");
      return;
   }
   CachedFontFiles files;
   // The bounds printed are the clamped ones, so they can differ from the arguments; the end is
   // not itself added.
   Con::printf("Populating font cache with range 0x%x to 0x%x (%d fonts found)", range.start, range.end,
               files.count());
   for (const char* path : files.paths())
   {
      Con::printf("   o Populating font '%s'", path);
      Resource<GFont> font = CachedFontFiles::load(path);
      if (font.isNull())
         continue;
      if (!font->hasPlatformFont())
      {
         Con::errorf("populateAllFontCacheRange - font '%s' has no platform font! Cannot generate more characters.",
                     path);
         continue;
      }
      populateRange(*font, range, "populateAllFontCacheRange");
   }
}

ConsoleFunction(dumpFontCacheStatus, void, 1, 1, "() Reports on every cached font.")
{
   CachedFontFiles files;
   Con::printf("%s", ReportRule);
   Con::printf("   Font Cache Usage Report (%d fonts found)", files.count());
   for (const char* path : files.paths())
   {
      Resource<GFont> font = CachedFontFiles::load(path);
      if (font.isNull())
         continue;
      Con::printf("   '%s' %dpt", font->getFaceName(), font->getFontSize());
      Con::printf("      - %d texture sheets, %d mapped characters.", font->getSheetCount(), font->getMappedCount());
      // These start values form an empty range, 65536 down to 0, which the test after the loop
      // recognises when no code was mapped.
      U32 first = GFont::RemapSize;
      U32 last = 0;
      for (U32 code = 0; code < GFont::RemapSize; code++)
         if (font->getRemap(UTF16(code)) != -1)
         {
            first = std::min(first, code);
            // Codes are visited in ascending order, so the latest one mapped is the highest. With
            // only 32 and 65 mapped, the report gives 0x20 to 0x41; with only code 0 mapped, both
            // bounds are 0 and still count as a range.
            last = code;
         }
      if (first <= last)
         Con::printf("      - Codepoints range from 0x%x to 0x%x.", first, last);
      else
         Con::printf("      - No mapped codepoints.");
      Con::printf("      - Platform font is %s.", font->hasPlatformFont() ? "present" : "not present");
   }
}

ConsoleFunction(writeFontCache, void, 1, 1, "() Writes every cached font to its file.")
{
   CachedFontFiles files;
   Con::printf("%s", ReportRule);
   Con::printf("   Writing font cache to disk (%d fonts found)", files.count());
   for (const char* path : files.paths())
   {
      Resource<GFont> font = CachedFontFiles::load(path, " o Couldn't find font : %s");
      if (font.isValid())
         writeFont(*font, path, "      o Writing '%s' to disk...");
   }
}

ConsoleFunction(exportCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) Writes the font's glyphs as one strip image.")
{
   Resource<GFont> font = openCachedFont(argv[1], strToInt(argv[2]));
   if (font.isNull())
   {
      Con::errorf("exportCachedFont - could not load font '%s %d'!", argv[1], strToInt(argv[2]));
      return;
   }
   // Negative padding or kerning is raised to 0 before the conversion to unsigned.
   font->exportStrip(argv[3], U32(std::max(strToInt(argv[4]), 0)), U32(std::max(strToInt(argv[5]), 0)));
}

ConsoleFunction(importCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) Takes the font's glyphs from a strip image.")
{
   Resource<GFont> font = openCachedFont(argv[1], strToInt(argv[2]));
   if (font.isNull())
   {
      Con::errorf("importCachedFont - could not load font '%s %d'!", argv[1], strToInt(argv[2]));
      return;
   }
   font->importStrip(argv[3], U32(std::max(strToInt(argv[4]), 0)), U32(std::max(strToInt(argv[5]), 0)));
}

ConsoleFunction(duplicateCachedFont, void, 4, 4,
                "(oldFontName, oldFontSize, newFontName) Writes a cached font's data as another face's cache file.")
{
   Resource<GFont> font = openCachedFont(argv[1], strToInt(argv[2]));
   if (font.isNull())
   {
      Con::errorf(" o Couldn't find font : %s", argv[1]);
      return;
   }
   // The path is built from the new face name but the old size, clamped as openCachedFont does,
   // and the same folder and character set, so opening the new face at that size looks for this
   // file.
   const char* path = GFont::getCacheFilePath(argv[3], U32(std::max(strToInt(argv[2]), 0)),
                                              Con::getVariable("$GUI::fontCacheDirectory"), 0);
   // A null path has already been reported by getCacheFilePath. The data are written unchanged, so
   // the face name stored inside the file remains the old font's.
   if (path)
      writeFont(*font, path, "      o Writing duplicate font '%s' to disk...");
}
