// Platform fonts over the GDI subset: creation, height and baseline, blanks, glyph bitmaps
// unpadded from the 4-byte rows, and the 65 coverage levels spread over 0 to 255.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "platformWin32/winFont.h"

namespace
{
// Each entry is a fixed-point number with its fraction first, so {0, 1} is 1.0. GetGlyphOutlineW
// needs a matrix even when nothing is transformed.
constexpr MAT2 Identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
const char* const Faces[] = {"DejaVu Sans", "Liberation Sans"};

// Opens the shared font surface around each test and holds at most one font at a time.
class WinFontTest : public testing::Test
{
protected:
   void SetUp() override { initFontSurface(); }
   void TearDown() override
   {
      // The font goes before the surface it was created on.
      mFont.reset();
      shutdownFontSurface();
   }

   // Replaces the previous font, so a pointer from an earlier call is no longer valid. The result
   // is null when no font could be created.
   PlatformFont* open(const char* face, U32 size)
   {
      mFont.reset(createPlatformFont(face, size, 0));
      return mFont.get();
   }

   std::unique_ptr<PlatformFont> mFont;
};

// The glyph exactly as the GDI subset hands it over: levels 0 to 64 in rows padded to 4 bytes.
struct RawGlyph
{
   GLYPHMETRICS metrics = {};
   std::vector<BYTE> levels;
};

// Gives an independent reference to compare PlatformFont with. The outline is fetched twice: a
// call without a buffer returns the size in bytes, and a second one fills the levels.
RawGlyph rawGlyph(const char* face, S32 size, WCHAR character)
{
   RawGlyph glyph;
   // Widens the name byte by byte, which is right only for ASCII face names.
   const std::u16string name(face, face + std::strlen(face));
   HDC dc = CreateCompatibleDC(nullptr);
   // A positive height asks for the height of the whole character cell, not of the letters alone.
   HFONT font = CreateFontW(size, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, reinterpret_cast<const WCHAR*>(name.c_str()));
   SelectObject(dc, font);
   const DWORD size8 = GetGlyphOutlineW(dc, character, GGO_GRAY8_BITMAP, &glyph.metrics, 0, nullptr, &Identity);
   glyph.levels.resize(size8);
   GetGlyphOutlineW(dc, character, GGO_GRAY8_BITMAP, &glyph.metrics, size8, glyph.levels.data(), &Identity);
   // The DC goes first, as a font should not be deleted while it is still selected into one.
   DeleteDC(dc);
   DeleteObject(font);
   return glyph;
}
} // namespace

TEST_F(WinFontTest, EmptyFaceSizeZeroAndUnknownFacesGiveNoFont)
{
   for (const char* face : Faces)
   {
      EXPECT_EQ(open(face, 0), nullptr) << face;
      EXPECT_NE(open(face, 12), nullptr) << face;
   }
   EXPECT_EQ(open("", 12), nullptr);
   EXPECT_EQ(open(nullptr, 12), nullptr);
   EXPECT_EQ(open("NoSuchFaceAnywhere", 12), nullptr);
   // Arial is found as its metric-compatible stand-in, and the old faces the system's font
   // substitutes name as the faces they stand for, whatever their case.
   for (const char* face : {"Arial", "Helvetica", "times", "COURIER"})
      EXPECT_NE(open(face, 12), nullptr) << face;
}

TEST_F(WinFontTest, HeightAndBaselineComeFromTheTextMetrics)
{
   for (const char* face : Faces)
      for (U32 size : {10u, 14u, 24u, 32u})
      {
         ASSERT_NE(open(face, size), nullptr);
         // Converted to double so that a font slightly smaller than asked gives a small negative
         // difference and not a wrapped unsigned one.
         EXPECT_NEAR(double(mFont->getFontHeight()), double(size), 1.0) << face << " " << size;
         EXPECT_LT(mFont->getFontBaseline(), mFont->getFontHeight());
         EXPECT_GT(mFont->getFontBaseline(), mFont->getFontHeight() / 2);
      }
}

TEST_F(WinFontTest, OnlyCharacterZeroIsInvalid)
{
   ASSERT_NE(open("DejaVu Sans", 12), nullptr);
   EXPECT_FALSE(mFont->isValidChar(UTF16(0)));
   EXPECT_FALSE(mFont->isValidChar(""));
   // Validity does not depend on the face having a glyph: even 1 and 0xFFFF pass.
   for (UTF16 character : {UTF16(1), UTF16(' '), UTF16('A'), UTF16(0x20AC), UTF16(0xFFFF)})
      EXPECT_TRUE(mFont->isValidChar(character)) << U32(character);
   // The UTF-8 form of 0x20AC, so the text overload is checked with a character of several bytes.
   EXPECT_TRUE(mFont->isValidChar("\xE2\x82\xAC"));
}

TEST_F(WinFontTest, SpaceHasAnAdvanceButNoBitmap)
{
   for (const char* face : Faces)
   {
      ASSERT_NE(open(face, 20), nullptr);
      const PlatformFont::CharInfo& info = mFont->getCharInfo(UTF16(' '));
      EXPECT_EQ(info.width, 0u) << face;
      EXPECT_EQ(info.height, 0u);
      // With no bitmap there is nothing to free here, unlike in the glyph tests below.
      EXPECT_EQ(info.bitmapData, nullptr);
      EXPECT_EQ(info.bitmapIndex, 0);
      EXPECT_EQ(info.xIncrement, rawGlyph(face, 20, u' ').metrics.gmCellIncX);
      EXPECT_GT(info.xIncrement, 0);
   }
}

TEST_F(WinFontTest, GlyphRowsAreAsWideAsTheGlyphWithLevelsSpreadToBytes)
{
   bool sawNarrowGlyph = false;
   bool sawLevel63 = false;
   for (const char* face : Faces)
      for (U32 size : {9u, 13u, 20u, 31u})
         for (const char* text : {"A", "i", "l", "W", "g", "%", "\xC3\xA9"})
         {
            ASSERT_NE(open(face, size), nullptr);
            // Copied, because getCharInfo returns a reference to a record that later calls reuse.
            PlatformFont::CharInfo info = mFont->getCharInfo(text);
            // The caller owns the bitmap; the unique_ptr frees it even when an ASSERT leaves the
            // test early.
            std::unique_ptr<U8[]> bitmap(info.bitmapData);
            const RawGlyph raw = rawGlyph(face, S32(size), WCHAR(oneUTF8toUTF32(text)));
            ASSERT_NE(bitmap, nullptr) << face << " " << size << " " << text;
            ASSERT_EQ(info.width, raw.metrics.gmBlackBoxX);
            ASSERT_EQ(info.height, raw.metrics.gmBlackBoxY);
            EXPECT_EQ(info.xOrigin, raw.metrics.gmptGlyphOrigin.x);
            EXPECT_EQ(info.yOrigin, raw.metrics.gmptGlyphOrigin.y);
            EXPECT_EQ(info.xIncrement, raw.metrics.gmCellIncX);
            EXPECT_EQ(info.xOffset, 0u);
            EXPECT_EQ(info.yOffset, 0u);
            // Rounds the width up to a multiple of 4: 5 becomes 8, while 8 stays 8. Only the raw
            // rows have this pitch; the font's bitmap uses the bare width.
            const U32 pitch = (info.width + 3) & ~3u;
            sawNarrowGlyph |= pitch != info.width;
            for (U32 row = 0; row < info.height; row++)
               for (U32 x = 0; x < info.width; x++)
               {
                  const BYTE level = raw.levels[row * pitch + x];
                  sawLevel63 |= level == 63;
                  // Levels are multiplied by 4, so 63 becomes 252. Full coverage is a case of its
                  // own, because 64 * 4 = 256 does not fit in a byte.
                  ASSERT_EQ(bitmap[row * info.width + x], level == 64 ? 255 : level * 4)
                     << face << " " << size << " " << text << " row " << row << " x " << x;
               }
         }
   // The cases include glyphs read from padded rows and the level just below full.
   EXPECT_TRUE(sawNarrowGlyph);
   EXPECT_TRUE(sawLevel63);
}

TEST_F(WinFontTest, FontsShareOneRecordAndKeepTheirOwnFace)
{
   // Both fonts have to be alive together, so they are created directly and not through open,
   // which would drop the first.
   std::unique_ptr<PlatformFont> small(createPlatformFont("DejaVu Sans", 10, 0));
   std::unique_ptr<PlatformFont> large(createPlatformFont("DejaVu Sans", 40, 0));
   ASSERT_NE(small, nullptr);
   ASSERT_NE(large, nullptr);
   PlatformFont::CharInfo& first = small->getCharInfo(UTF16('M'));
   // Takes ownership before the next getCharInfo overwrites the shared record, and with it the
   // only pointer to this bitmap.
   std::unique_ptr<U8[]> smallBitmap(first.bitmapData);
   // Saved for the same reason: after the second call, first.height is the large glyph's height.
   const U32 smallHeight = first.height;
   PlatformFont::CharInfo& second = large->getCharInfo(UTF16('M'));
   std::unique_ptr<U8[]> largeBitmap(second.bitmapData);
   EXPECT_EQ(&first, &second);
   // The size ratio is four, so a factor of two leaves room for rounding and still fails if both
   // glyphs came from one font.
   EXPECT_GT(second.height, 2 * smallHeight);
}
