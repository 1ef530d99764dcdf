// Fonts through the resource manager with DejaVu Sans from FreeType: made from the platform
// font, written to their cache file when glyphs were added, loaded from it the next time,
// rebuilt when the file is refused; and the strip images exported and imported.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "platform/platformFont.h"
#include "platform/platformPath.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"
#include "support/textureStart.h"

// The platform fonts' shared drawing surface (platformWin32/winFont.h, whose GDI names clash
// with the bitmap formats').
void initFontSurface();
void shutdownFontSurface();

namespace
{
// The cache file name is built from this face, so a change here must be matched in CacheFile.
constexpr const char* Face = "DejaVu Sans";
// This is the name GFont::create gives for Face at size 14 with character set 0, which appears as
// "ansi". The tests must pass those same arguments to reach this file.
constexpr const char* CacheFile = "fonts/DejaVu Sans 14 (ansi).uft";

// Gives each test its own temporary folder, which serves as the current directory, the XDG data
// home, and the resource manager's search and writable path. TearDown puts the process-wide
// settings back, so one test's cache files are not found by the next.
class GFontCacheTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      // The frame allocator outlives the test, since TearDown leaves it alone, so only the first
      // test to need it creates it.
      if (!FrameAllocator::isInitialized())
         FrameAllocator::init(FrameAllocator::DefaultSize);
      initFontSurface();
      TextureStart::startWithoutWindow();
      // TearDown destroys the manager, so it is created and the bitmap and font types are
      // registered again for each test.
      ResourceManager::create();
      registerBitmapResourceTypes();
      registerFontResourceType();
      // New cache files go under the preferences path, inside the test's folder.
      const char* dataHome = std::getenv("XDG_DATA_HOME");
      // The value is copied before setenv, which may invalidate the pointer getenv returned. An
      // unset variable is kept as an empty string, and TearDown then unsets it.
      oldDataHome = dataHome ? dataHome : "";
      setenv("XDG_DATA_HOME", folder.makeFolder("data").c_str(), 1);
      previous = std::filesystem::current_path();
      // Relative names in the tests, such as strip.png, now resolve inside the test's folder.
      std::filesystem::current_path(folder.path());
      folder.makeFolder("fonts");
      gResourceManager->addPath(folder.path().c_str());
      gResourceManager->setWritablePaths(folder.path().c_str());
   }
   void TearDown() override
   {
      // Handles local to a test body are already gone here. The manager goes before the textures
      // and the font surface, because the fonts it still keeps have texture handles and platform
      // fonts.
      ResourceManager::destroy();
      TextureStart::stop();
      shutdownFontSurface();
      std::filesystem::current_path(previous);
      if (oldDataHome.empty())
         unsetenv("XDG_DATA_HOME");
      else
         setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
   }

   // Lets every unheld font go, writing those with new glyphs.
   void purgeFonts() { gResourceManager->purge(); }

   // A file put in the game folder after the resource manager scanned it.
   void addFile(const std::string& name, const std::string& bytes)
   {
      folder.writeFile(name, bytes);
      gResourceManager->addPath(folder.path().c_str());
   }

   TempFolder folder;
   std::filesystem::path previous;
   std::string oldDataHome;
};

// Every glyph's quad is the one its rectangle, its origin and the font's baseline make: drawing
// takes the quad as it is, so a glyph rasterised, read from a file or moved by an import must
// carry its own.
void expectQuadsFollowTheGlyphs(const GFont& font)
{
   const F32 sheet = F32(GFont::SheetSize);
   for (const GFont::Glyph& glyph : font.getGlyphs())
   {
      EXPECT_EQ(glyph.left, F32(glyph.xOrigin));
      // The unsigned width is cast so that a negative xOrigin is added in signed arithmetic
      // instead of wrapping.
      EXPECT_EQ(glyph.right, F32(glyph.xOrigin + S32(glyph.width)));
      // yOrigin counts upwards from the baseline while the quad's y grows downwards. With baseline
      // 12, yOrigin 10 and height 10, top is 2 and bottom is 12; a glyph rising above the line
      // gets a negative top.
      EXPECT_EQ(glyph.top, F32(S32(font.getBaseline()) - glyph.yOrigin));
      EXPECT_EQ(glyph.bottom, F32(S32(font.getBaseline()) - glyph.yOrigin + S32(glyph.height)));
      // Exact comparison works because the sheet is 256 pixels wide, a power of two, so the
      // division loses nothing: x 20 gives 0.078125.
      EXPECT_EQ(glyph.leftU, F32(glyph.x) / sheet);
      EXPECT_EQ(glyph.rightU, F32(glyph.x + glyph.width) / sheet);
      EXPECT_EQ(glyph.topV, F32(glyph.y) / sheet);
      EXPECT_EQ(glyph.bottomV, F32(glyph.y + glyph.height) / sheet);
   }
}

TEST_F(GFontCacheTest, ANewFontIsRasterisedWrittenWhenDirtyAndLoadedFromItsFileNextTime)
{
   {
      // The handle lives only in this block. The purge below lets go of unheld fonts alone, so the
      // file would not be written while this handle was alive.
      Resource<GFont> font = GFont::create(Face, 14, "fonts", 0);
      ASSERT_TRUE(font.isValid());
      EXPECT_TRUE(font->hasPlatformFont());
      EXPECT_GT(font->getHeight(), 10u);
      EXPECT_EQ(font->getAscent() + font->getDescent(), font->getHeight());
      EXPECT_GT(font->getStrWidth("Hello"), 20u);
      // Measuring "Hello" rasterised its glyphs, and that is what makes the font dirty and gets it
      // written.
      EXPECT_TRUE(font->isDirty());
      expectQuadsFollowTheGlyphs(*font);
   }
   purgeFonts();
   const char* written = getPrefsPath(CacheFile);
   ASSERT_TRUE(written);
   // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
   EXPECT_EQ(std::string(written).rfind(folder.path(), 0), 0u) << written;
   ASSERT_TRUE(std::filesystem::exists(written));

   Resource<GFont> again = GFont::create(Face, 14, "fonts", 0);
   ASSERT_TRUE(again.isValid());
   EXPECT_FALSE(again->isDirty());
   // Hello has four different letters, all read from the file.
   EXPECT_EQ(again->getGlyphs().size(), 4u);
   expectQuadsFollowTheGlyphs(*again);
   EXPECT_NE(again->getRemap('H'), -1);
   // Sheets read from a file are named "font_" and newly made ones "newfont_", so the prefix must
   // be tested at position 0 to tell them apart.
   EXPECT_EQ(std::string(again->getTextureHandle(0).getName()).rfind("font_", 0), 0u);
   // Reading the file alone gives no platform font; GFont::create attaches one so that characters
   // missing from the file can still be added.
   EXPECT_TRUE(again->hasPlatformFont());
   EXPECT_STREQ(again->getCacheFileName(), written);
}

TEST_F(GFontCacheTest, AFileOfAnotherVersionIsRebuiltFromThePlatformFont)
{
   std::string old(64, '\0');
   // The file begins with a four-byte version, low byte first, so this makes it 2 where the
   // current format is 3.
   old[0] = 2;
   addFile(CacheFile, old);
   startConsoleCapture();
   Resource<GFont> font = GFont::create(Face, 14, "fonts", 0);
   const std::string printed = takeConsoleCapture();
   ASSERT_TRUE(font.isValid());
   EXPECT_NE(printed.find("version 2"), std::string::npos) << printed;
   EXPECT_TRUE(font->hasPlatformFont());
   EXPECT_EQ(font->getGlyphs().size(), 0u);
   // A new glyph makes the rebuilt font dirty; without one the purge would leave the refused file
   // as it is.
   font->getCharInfo('x');
   font.purge();
   purgeFonts();
   // The font goes back over the file it was found in, in the game folder, not to the preferences
   // path that a font without a file uses.
   const std::string bytes = TempFolder::readFile(folder / CacheFile);
   ASSERT_GE(bytes.size(), 4u);
   EXPECT_EQ(bytes[0], 3);
}

size_t countOf(const std::string& text, const std::string& line)
{
   size_t count = 0;
   for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      count++;
   return count;
}

// No platform font is made at size 0: every fallback face is tried in turn, then none is left.
TEST_F(GFontCacheTest, AFontWithoutAnyPlatformFontIsAnEmptyHandle)
{
   struct Case
   {
      const char* face;
      // How often the fallback message is printed before giving up. It depends on where the face
      // enters the chain: "helvetica" fails once, and an unknown face twice.
      size_t attempts;
   } cases[] = {{"Lucida Console", 4}, {"monaco", 3}, {"ARIAL", 2}, {"Some Face", 2}, {"helvetica", 1}};
   for (const Case& c : cases)
   {
      startConsoleCapture();
      EXPECT_EQ(createPlatformFontWithFallback(c.face, 0, 0), nullptr) << c.face;
      const std::string printed = takeConsoleCapture();
      EXPECT_EQ(countOf(printed, "Loading platform font failed, trying font fallbacks..."), c.attempts) << printed;
      EXPECT_EQ(countOf(printed, "Font fallback utterly failed."), 1u) << printed;
   }
   Resource<GFont> font = GFont::create(Face, 0, "fonts", 0);
   EXPECT_TRUE(font.isNull());
   // A face that exists is made at once.
   std::unique_ptr<PlatformFont> made(createPlatformFontWithFallback(Face, 14, 0));
   EXPECT_TRUE(made);
}

TEST_F(GFontCacheTest, FaceNamesThatWouldLeaveTheCacheFolderGiveNoFont)
{
   for (const char* face : {"../../etc/x", "a/b", "a\\b", ".."})
   {
      startConsoleCapture();
      Resource<GFont> font = GFont::create(face, 14, "fonts", 0);
      const std::string printed = takeConsoleCapture();
      EXPECT_TRUE(font.isNull()) << face;
      EXPECT_NE(printed.find("cannot name a font cache file"), std::string::npos) << printed;
   }
   // The longest face name accepted is 255 characters, so 300 is refused for its length alone.
   EXPECT_TRUE(GFont::create(std::string(300, 'x').c_str(), 14, "fonts", 0).isNull());
}

TEST_F(GFontCacheTest, AStripExportsEveryGlyphAndImportsBackOntoNewSheets)
{
   Resource<GFont> font = GFont::create(Face, 14, "fonts", 0);
   ASSERT_TRUE(font.isValid());
   // The text mixes letters that reach below the baseline with a space, which has no sheet and
   // takes a separate path in both export and import.
   font->getStrWidth("Ag j!");
   // This must be a copy, since the import changes the font's own glyph records.
   const Vector<GFont::Glyph> before = font->getGlyphs();
   const U32 padding = 2;
   const U32 kerning = 1;
   ASSERT_TRUE(font->exportStrip("strip.png", padding, kerning));
   if (const char* keep = std::getenv("QUORREL_KEEP_STRIP"))
      std::filesystem::copy_file(folder / "strip.png", keep, std::filesystem::copy_options::overwrite_existing);

   // The strip: each glyph's pixels at its pen position.
   {
      ResourceHandle stripHandle = loadBitmapUpPath("strip.png");
      const GBitmap* strip = static_cast<const GBitmap*>(stripHandle.getInstance());
      ASSERT_TRUE(strip);
      EXPECT_EQ(strip->getFormat(), Alpha);
      S64 top = 0;
      U32 width = 0;
      for (const GFont::Glyph& glyph : before)
      {
         // The highest glyph top, or 0 if none rises above the line. With baseline 12 and yOrigin
         // 15 it is -3, and every glyph is moved down by 3 to fit.
         top = std::min<S64>(top, S64(font->getBaseline()) - glyph.yOrigin);
         // An 8-pixel glyph takes 8 + 4 + 1 = 13 columns. Glyphs without a sheet are counted too,
         // though the pen below skips them, so the strip can be wider than the pen travels.
         width += glyph.width + 2 * padding + kerning;
      }
      EXPECT_EQ(strip->getWidth(), width);
      U32 pen = padding + kerning;
      for (const GFont::Glyph& glyph : before)
      {
         if (!glyph.hasSheet() || !glyph.width)
            continue;
         const GBitmap* sheet = font->getSheetBitmap(glyph.sheetIndex);
         const S32 y = S32(font->getBaseline() + padding - glyph.yOrigin - top);
         // Alpha bitmaps hold one byte a pixel, so a row of the glyph is glyph.width bytes.
         for (U32 row = 0; row < glyph.height; row++)
            ASSERT_EQ(0, std::memcmp(strip->getAddress(S32(pen), y + S32(row)),
                                     sheet->getAddress(S32(glyph.x), S32(glyph.y + row)), glyph.width));
         pen += 2 * padding + glyph.width + kerning;
      }
   }

   // Keep each glyph's pixels to compare after the import.
   std::vector<std::vector<U8>> pixels;
   for (const GFont::Glyph& glyph : before)
   {
      std::vector<U8> bytes;
      if (glyph.hasSheet())
         for (U32 row = 0; row < glyph.height; row++)
         {
            const U8* from = font->getSheetBitmap(glyph.sheetIndex)->getAddress(S32(glyph.x), S32(glyph.y + row));
            bytes.insert(bytes.end(), from, from + glyph.width);
         }
      // Glyphs without a sheet add an empty entry, which keeps pixels[i] in step with before[i].
      pixels.push_back(bytes);
   }

   // Padding and kerning must equal those of the export, because the import takes each glyph's
   // cell size from them.
   ASSERT_TRUE(font->importStrip("strip.png", padding, kerning));
   expectQuadsFollowTheGlyphs(*font);
   const Vector<GFont::Glyph>& after = font->getGlyphs();
   ASSERT_EQ(after.size(), before.size());
   for (U32 i = 0; i < after.size(); i++)
   {
      const GFont::Glyph& was = before[i];
      const GFont::Glyph& now = after[i];
      if (!was.hasSheet() || !was.width)
      {
         EXPECT_EQ(now.xAdvance, was.xAdvance);
         continue;
      }
      // The whole cell becomes the glyph: 8 by 10 pixels turn into 13 by 14. The advance grows by
      // the kerning alone, so the padding does not spread the text.
      EXPECT_EQ(now.width, was.width + 2 * padding + kerning);
      EXPECT_EQ(now.height, was.height + 2 * padding);
      EXPECT_EQ(now.xAdvance, was.xAdvance + S32(kerning));
      // The glyph sits in its cell after the padding and kerning.
      const GBitmap* sheet = font->getSheetBitmap(now.sheetIndex);
      ASSERT_TRUE(sheet);
      for (U32 row = 0; row < was.height; row++)
         ASSERT_EQ(0, std::memcmp(sheet->getAddress(S32(now.x + padding + kerning), S32(now.y + padding + row)),
                                  pixels[i].data() + row * was.width, was.width))
            << "glyph " << i << " row " << row;
   }
   EXPECT_EQ(std::string(font->getTextureHandle(0).getName()).rfind("newfont_", 0), 0u);
}

TEST_F(GFontCacheTest, AStripThatCannotBeLoadedLeavesTheFontWhole)
{
   Resource<GFont> font = GFont::create(Face, 14, "fonts", 0);
   ASSERT_TRUE(font.isValid());
   const U32 width = font->getStrWidth("abc");
   const U32 sheets = font->getSheetCount();
   startConsoleCapture();
   EXPECT_FALSE(font->importStrip("missing.png", 0, 0));
   const std::string printed = takeConsoleCapture();
   EXPECT_NE(printed.find("GFont::importStrip - could not load file 'missing.png'!"), std::string::npos) << printed;
   // A failed load must come before the old sheets are dropped; the same sheet count, width and a
   // usable bitmap for 'a' show that nothing was lost.
   EXPECT_EQ(font->getSheetCount(), sheets);
   EXPECT_EQ(font->getStrWidth("abc"), width);
   EXPECT_TRUE(font->getSheetBitmap(font->getCharInfo('a').sheetIndex));
}

TEST_F(GFontCacheTest, AStripOutsideTheWritableFoldersIsNotWritten)
{
   Resource<GFont> font = GFont::create(Face, 14, "fonts", 0);
   ASSERT_TRUE(font.isValid());
   // With glyphs present there is something to export, so the refusal comes from the path, which
   // lies outside the writable folder set in SetUp.
   font->getStrWidth("abc");
   const std::string outside = (std::filesystem::temp_directory_path() / "quorrelStripOutside.png").string();
   startConsoleCapture();
   EXPECT_FALSE(font->exportStrip(outside.c_str(), 0, 0));
   const std::string printed = takeConsoleCapture();
   EXPECT_NE(printed.find("GFont::exportStrip - failed to open"), std::string::npos) << printed;
   EXPECT_FALSE(std::filesystem::exists(outside));
}
} // namespace
