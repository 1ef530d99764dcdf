// The GDI font subset: face names matched through fontconfig, text metrics, glyph outlines in 65
// grey levels with padded rows, text extents, and the handles of device contexts and objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "winapi/winGdi.h"

namespace
{
// Each entry is a fixed-point number written as fraction, then whole part, so {0, 1} is 1.0 and
// the diagonal of ones leaves glyphs unscaled.
constexpr MAT2 Identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// A positive height asks for a cell of that height, a negative one for an em of that size. The
// result is null when no face matches; otherwise the caller must delete the font.
HFONT makeFont(const char16_t* face, int32_t height)
{
   return CreateFontW(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                      reinterpret_cast<const WCHAR*>(face));
}

class WinGdi : public testing::Test
{
protected:
   void SetUp() override { mDC = CreateCompatibleDC(nullptr); }
   void TearDown() override
   {
      // The context goes first, so no font is still selected when it is deleted.
      DeleteDC(mDC);
      for (HFONT font : mFonts)
         DeleteObject(font);
   }
   // A font selected into the context.
   HFONT select(const char16_t* face, int32_t height)
   {
      HFONT font = makeFont(face, height);
      if (font)
      {
         // Recorded so that TearDown deletes it; a test must not delete a font it got from here.
         // When no font was found, the context keeps the one it had.
         mFonts.push_back(font);
         SelectObject(mDC, font);
      }
      return font;
   }

   HDC mDC = nullptr;
   std::vector<HFONT> mFonts;
};
} // namespace

TEST_F(WinGdi, FaceNamesFindTheirFaceOrAStrongStandIn)
{
   // Matching ignores case and accepts a close substitute for a well-known name. An unknown or
   // empty name must fail instead of getting some default font.
   struct Case
   {
      const char16_t* face;
      bool found;
   };
   const Case cases[] = {
      {u"DejaVu Sans", true},   {u"dejavu sans", true}, {u"Liberation Sans", true},
      {u"Arial", true},         {u"Times New Roman", true}, {u"Courier New", true},
      {u"NoSuchFaceAnywhere", false}, {u"", false},
   };
   for (const Case& c : cases)
   {
      HFONT font = makeFont(c.face, 16);
      // The message shows the name's length, as a char16_t string does not print as readable text:
      // 5 stands for "Arial".
      EXPECT_EQ(font != nullptr, c.found) << std::u16string(c.face).size();
      if (font)
      {
         EXPECT_EQ(DeleteObject(font), TRUE);
      }
   }
   EXPECT_EQ(CreateFontW(16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), nullptr);
}

TEST_F(WinGdi, CellHeightSpansAscentAndDescent)
{
   for (const char16_t* face : {u"DejaVu Sans", u"Liberation Sans"})
      for (int32_t height : {8, 12, 16, 24, 48})
      {
         ASSERT_NE(select(face, height), nullptr);
         TEXTMETRICW metrics;
         ASSERT_EQ(GetTextMetricsW(mDC, &metrics), TRUE);
         EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
         // One pixel of difference is allowed for rounding ascent and descent to whole pixels.
         EXPECT_NEAR(metrics.tmHeight, height, 1) << height;
         EXPECT_GT(metrics.tmAscent, metrics.tmDescent);
         EXPECT_GT(metrics.tmAveCharWidth, 0);
         EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_TRUETYPE);
      }
   // A negative height is the em: the cell is taller.
   ASSERT_NE(select(u"DejaVu Sans", -20), nullptr);
   TEXTMETRICW metrics;
   ASSERT_EQ(GetTextMetricsW(mDC, &metrics), TRUE);
   EXPECT_GT(metrics.tmHeight, 20);
   // Internal leading is the part of the cell beyond the em, so taking it away must give back the
   // 20 that was asked for.
   EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 20);
}

TEST_F(WinGdi, GlyphRowsArePaddedToFourBytesOfLevelsUpTo64)
{
   ASSERT_NE(select(u"DejaVu Sans", 24), nullptr);
   for (char16_t character : {u'A', u'i', u'l', u'W', u'.', u'g'})
   {
      GLYPHMETRICS metrics = {};
      // With no buffer the call only returns the bytes needed and fills in the metrics, from which
      // the pitch is then worked out.
      const DWORD needed = GetGlyphOutlineW(mDC, character, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &Identity);
      // Rounds the width up to a multiple of 4: 13 becomes 16, and 16 stays 16.
      const DWORD pitch = (metrics.gmBlackBoxX + 3) & ~3u;
      ASSERT_EQ(needed, pitch * metrics.gmBlackBoxY) << char(character);
      ASSERT_GT(needed, 0u);
      // 0xEE is above 64, so a byte the call leaves unwritten fails the level check below.
      std::vector<BYTE> buffer(needed, 0xEE);
      ASSERT_EQ(GetGlyphOutlineW(mDC, character, GGO_GRAY8_BITMAP, &metrics, needed, buffer.data(), &Identity), needed);
      BYTE highest = 0;
      for (DWORD row = 0; row < metrics.gmBlackBoxY; row++)
         for (DWORD x = 0; x < pitch; x++)
         {
            const BYTE level = buffer[row * pitch + x];
            EXPECT_LE(level, 64);
            if (x >= metrics.gmBlackBoxX)
            {
               EXPECT_EQ(level, 0) << "padding of row " << row;
            }
            highest = std::max(highest, level);
         }
      // Each of these glyphs, even the dot, must have at least one fully covered pixel at this
      // size. This catches levels scaled to too small a range.
      EXPECT_EQ(highest, 64) << char(character);
      EXPECT_GT(metrics.gmCellIncX, 0);
      EXPECT_EQ(metrics.gmCellIncY, 0);
      // The origin's y is the top of the box above the baseline, so it is positive even for "g",
      // which also reaches below.
      EXPECT_GT(metrics.gmptGlyphOrigin.y, 0);

      // The metrics alone give the same box; a buffer one byte short is refused.
      GLYPHMETRICS alone = {};
      EXPECT_EQ(GetGlyphOutlineW(mDC, character, GGO_METRICS, &alone, 0, nullptr, &Identity), 0u);
      EXPECT_EQ(alone.gmCellIncX, metrics.gmCellIncX);
      EXPECT_NEAR(int(alone.gmBlackBoxX), int(metrics.gmBlackBoxX), 1);
      EXPECT_EQ(GetGlyphOutlineW(mDC, character, GGO_GRAY8_BITMAP, &metrics, needed - 1, buffer.data(), &Identity),
                GDI_ERROR);
   }
}

TEST_F(WinGdi, BlanksHaveNoBitmapButAnAdvance)
{
   ASSERT_NE(select(u"Liberation Sans", 20), nullptr);
   GLYPHMETRICS metrics = {};
   BYTE buffer[64];
   // Zero means that there are no bitmap bytes, which a caller must keep apart from GDI_ERROR; the
   // metrics are still filled in.
   EXPECT_EQ(GetGlyphOutlineW(mDC, u' ', GGO_GRAY8_BITMAP, &metrics, sizeof(buffer), buffer, &Identity), 0u);
   EXPECT_GT(metrics.gmCellIncX, 0);
   SIZE extent = {};
   // No terminating zero is needed, as the length is passed separately.
   const WCHAR space[] = {u' '};
   ASSERT_EQ(GetTextExtentPoint32W(mDC, space, 1, &extent), TRUE);
   EXPECT_EQ(extent.cx, metrics.gmCellIncX);
   const WCHAR text[] = {u'a', u'b', u'c'};
   ASSERT_EQ(GetTextExtentPoint32W(mDC, text, 3, &extent), TRUE);
   // Three letters must be wider than one and a half spaces: a space of 6 pixels sets the limit at
   // 9.
   EXPECT_GT(extent.cx, 3 * metrics.gmCellIncX / 2);
}

TEST_F(WinGdi, CallsWithoutAFontOrWithBadArgumentsFail)
{
   GLYPHMETRICS metrics = {};
   BYTE buffer[4096];
   TEXTMETRICW textMetrics;
   SIZE extent;
   const WCHAR text[] = {u'a'};
   // These three calls must stay before the select below, since they test a context that has no
   // font yet.
   EXPECT_EQ(GetGlyphOutlineW(mDC, u'A', GGO_GRAY8_BITMAP, &metrics, sizeof(buffer), buffer, &Identity), GDI_ERROR);
   EXPECT_EQ(GetTextMetricsW(mDC, &textMetrics), FALSE);
   EXPECT_EQ(GetTextExtentPoint32W(mDC, text, 1, &extent), FALSE);

   ASSERT_NE(select(u"DejaVu Sans", 16), nullptr);
   // A scaling by 2 is refused, not ignored, and so are a missing matrix and a format other than
   // the two used above.
   const MAT2 doubled = {{0, 2}, {0, 0}, {0, 0}, {0, 2}};
   EXPECT_EQ(GetGlyphOutlineW(mDC, u'A', GGO_GRAY8_BITMAP, &metrics, sizeof(buffer), buffer, &doubled), GDI_ERROR);
   EXPECT_EQ(GetGlyphOutlineW(mDC, u'A', GGO_GRAY8_BITMAP, &metrics, sizeof(buffer), buffer, nullptr), GDI_ERROR);
   EXPECT_EQ(GetGlyphOutlineW(mDC, u'A', 1, &metrics, sizeof(buffer), buffer, &Identity), GDI_ERROR);
   EXPECT_EQ(GetTextExtentPoint32W(mDC, text, -1, &extent), FALSE);

   // The address of a local variable, never handed out as a context. Each call must recognise that
   // and answer with its own failure value.
   HDC unknown = reinterpret_cast<HDC>(&metrics);
   EXPECT_EQ(GetTextMetricsW(unknown, &textMetrics), FALSE);
   EXPECT_EQ(SetTextColor(unknown, RGB(1, 2, 3)), CLR_INVALID);
   EXPECT_EQ(SelectObject(unknown, mFonts[0]), nullptr);
   EXPECT_EQ(DeleteDC(unknown), FALSE);
}

TEST_F(WinGdi, SelectingReturnsThePreviousObjectOfItsKind)
{
   HBITMAP bitmap = CreateCompatibleBitmap(mDC, 256, 256);
   ASSERT_NE(bitmap, nullptr);
   EXPECT_EQ(CreateCompatibleBitmap(mDC, 0, 256), nullptr);
   // Made with makeFont and not select, because the test deletes these fonts itself and TearDown
   // must not hold them too.
   HFONT first = makeFont(u"DejaVu Sans", 12);
   HFONT second = makeFont(u"Liberation Sans", 12);
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);

   // A new context starts with no bitmap and no font, so the first selection of each kind returns
   // null. The two kinds are kept apart: choosing fonts in between leaves the bitmap selected.
   EXPECT_EQ(SelectObject(mDC, bitmap), nullptr);
   EXPECT_EQ(SelectObject(mDC, first), nullptr);
   EXPECT_EQ(SelectObject(mDC, second), first);
   EXPECT_EQ(SelectObject(mDC, bitmap), bitmap);
   // The returned colour is the previous one, and white is the starting value.
   EXPECT_EQ(SetBkColor(mDC, RGB(0, 0, 0)), RGB(255, 255, 255));
   EXPECT_EQ(SetBkColor(mDC, RGB(1, 2, 3)), RGB(0, 0, 0));

   // A deleted object leaves the contexts it was selected into, and is unknown from then on.
   EXPECT_EQ(DeleteObject(first), TRUE);
   EXPECT_EQ(DeleteObject(first), FALSE);
   EXPECT_EQ(SelectObject(mDC, first), nullptr);
   // Unlike the first font, this one is still selected. Deleting it leaves the context without a
   // font, so the metrics fail, while the bitmap stays selected.
   EXPECT_EQ(DeleteObject(second), TRUE);
   TEXTMETRICW metrics;
   EXPECT_EQ(GetTextMetricsW(mDC, &metrics), FALSE);
   EXPECT_EQ(SelectObject(mDC, bitmap), bitmap);
   EXPECT_EQ(DeleteDC(mDC), TRUE);
   // Cleared so that TearDown does not pass on a handle that is already deleted.
   mDC = nullptr;
   EXPECT_EQ(DeleteObject(bitmap), TRUE);
   EXPECT_EQ(DeleteObject(nullptr), FALSE);
}
