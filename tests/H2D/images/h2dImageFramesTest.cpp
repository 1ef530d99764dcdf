// Tests of the image map's frame finders (FULL, KEY on generated bitmaps, CELL layouts and their
// failures) and of the page packer.
#include "H2D/images/h2dFramePacker.h"
#include "H2D/images/h2dImageFrames.h"

#include "dgl/gBitmap.h"
#include "support/instrumentedBuilds.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/peakMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Rect
{
   S32 x, y, width, height;
   bool operator==(const Rect&) const = default;
};

std::vector<Rect> rects(const Vector<h2dSourceFrame>& frames)
{
   std::vector<Rect> out;
   for (const h2dSourceFrame& frame : frames)
      out.push_back({frame.x, frame.y, frame.width, frame.height});
   return out;
}

// An RGB bitmap filled with magenta, with the given rectangles in grey.
void paintKeyBitmap(GBitmap& bitmap, const std::vector<Rect>& frames)
{
   const U32 width = bitmap.getWidth(), height = bitmap.getHeight();
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         U8* pixel = bitmap.getAddress(S32(x), S32(y));
         pixel[0] = 255, pixel[1] = 0, pixel[2] = 255;
      }
   for (const Rect& frame : frames)
      for (S32 y = frame.y; y < frame.y + frame.height; y++)
         for (S32 x = frame.x; x < frame.x + frame.width; x++)
         {
            U8* pixel = bitmap.getAddress(x, y);
            pixel[0] = pixel[1] = pixel[2] = U8(40 + x + y);
         }
}

class ImageFrames : public testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }
};

TEST_F(ImageFrames, FullTakesTheWholeBitmap)
{
   Vector<h2dSourceFrame> frames;
   EXPECT_EQ(h2dFindFullFrame(200, 100, frames), h2dImageMapOk);
   EXPECT_EQ(rects(frames), (std::vector<Rect>{{0, 0, 200, 100}}));
}

struct KeyCase
{
   const char* name;
   U32 width, height;
   std::vector<Rect> frames;
};

TEST_F(ImageFrames, KeyFindsEachRectangleBoundedBySeparator)
{
   const KeyCase cases[] = {
      // A band starts at a row whose first pixel is not the separator.
      {"two bands", 40, 30, {{0, 2, 10, 8}, {15, 2, 6, 8}, {0, 14, 20, 12}}},
      // Frames that reach the right and bottom edges end there: no separator lies beyond them.
      {"touching the edges", 32, 24, {{0, 2, 32, 6}, {0, 12, 10, 12}, {20, 12, 12, 12}}},
   };
   for (const KeyCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      GBitmap bitmap(c.width, c.height, false, RGB);
      paintKeyBitmap(bitmap, c.frames);
      Vector<h2dSourceFrame> frames;
      ASSERT_EQ(h2dFindKeyFrames(bitmap, "keys.png", frames), h2dImageMapOk);
      EXPECT_EQ(rects(frames), c.frames);
      for (U32 i = 0; i < frames.size(); i++)
         EXPECT_EQ(frames[i].index, i);
   }
}

TEST_F(ImageFrames, KeyWithoutReadableSeparatorFails)
{
   GBitmap bitmap(8, 8, false, RGB565);
   Vector<h2dSourceFrame> frames;
   EXPECT_EQ(h2dFindKeyFrames(bitmap, "keys.png", frames), h2dImageMapNoSeparatorColor);
   EXPECT_STREQ(h2dImageMapErrorText(h2dImageMapNoSeparatorColor), "Failed to get separator color!");
}

struct CellCase
{
   const char* name;
   h2dCellLayout layout;
   std::vector<Rect> frames;
};

h2dCellLayout cells(S32 width, S32 height, bool rowOrder = true)
{
   h2dCellLayout layout;
   layout.width = width;
   layout.height = height;
   layout.rowOrder = rowOrder;
   return layout;
}

TEST_F(ImageFrames, CellFramesOnA128By64Sheet)
{
   h2dCellLayout backwards = cells(32, 64);
   backwards.offsetX = 96;
   backwards.strideX = -32;
   h2dCellLayout stepped = cells(16, 16);
   stepped.offsetX = 8;
   stepped.offsetY = 4;
   stepped.strideX = 40;
   stepped.countX = 3;
   stepped.countY = 2;
   stepped.strideY = 30;
   const CellCase cases[] = {
      {"row order",
       cells(32, 32),
       {{0, 0, 32, 32},
        {32, 0, 32, 32},
        {64, 0, 32, 32},
        {96, 0, 32, 32},
        {0, 32, 32, 32},
        {32, 32, 32, 32},
        {64, 32, 32, 32},
        {96, 32, 32, 32}}},
      {"column order",
       cells(32, 32, false),
       {{0, 0, 32, 32},
        {0, 32, 32, 32},
        {32, 0, 32, 32},
        {32, 32, 32, 32},
        {64, 0, 32, 32},
        {64, 32, 32, 32},
        {96, 0, 32, 32},
        {96, 32, 32, 32}}},
      {"negative stride", backwards, {{96, 0, 32, 64}, {64, 0, 32, 64}, {32, 0, 32, 64}, {0, 0, 32, 64}}},
      {"offset and stride",
       stepped,
       {{8, 4, 16, 16}, {48, 4, 16, 16}, {88, 4, 16, 16}, {8, 34, 16, 16}, {48, 34, 16, 16}, {88, 34, 16, 16}}},
   };
   for (const CellCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      Vector<h2dSourceFrame> frames;
      ASSERT_EQ(h2dFindCellFrames(128, 64, c.layout, "cells.png", frames), h2dImageMapOk);
      EXPECT_EQ(rects(frames), c.frames);
   }
}

struct CellFailure
{
   const char* name;
   h2dCellLayout layout;
   U32 error;
   const char* message;
};

TEST_F(ImageFrames, BadCellLayoutsFailWithTheirWarning)
{
   h2dCellLayout offset = cells(32, 32);
   offset.offsetX = 128;
   h2dCellLayout offsetY = cells(32, 32);
   offsetY.offsetY = -1;
   h2dCellLayout tooMany = cells(32, 32);
   tooMany.countX = 5;
   h2dCellLayout noneFit = cells(32, 32);
   noneFit.countY = 0;
   h2dCellLayout leftwards = cells(32, 32);
   leftwards.offsetX = 32;
   leftwards.strideX = -32;
   leftwards.countX = 3;
   // Cells wider than their stride: the stride-based edge fits, the last cell would not.
   h2dCellLayout overlapping = cells(64, 32);
   overlapping.strideX = 16;
   const CellFailure cases[] = {
      {"zero width", cells(0, 32), h2dImageMapInvalidCellDimension, "Invalid Cell Width of 0."},
      {"too tall", cells(32, 65), h2dImageMapInvalidCellDimension, "Invalid Cell Height of 65."},
      {"offset x", offset, h2dImageMapInvalidCellOffsetX, "Invalid Cell OffsetX of 128."},
      {"offset y", offsetY, h2dImageMapInvalidCellOffsetY, "Invalid Cell OffsetY of -1."},
      {"zero count", noneFit, h2dImageMapInvalidCellQuantity, "Invalid Cell CountX/Y of (4,0)."},
      {"right side", tooMany, h2dImageMapInvalidCellCapture,
       "Invalid Cell OffsetX(0)/Width(32)/CountX(5); off bitmap right-hand-side."},
      {"left side", leftwards, h2dImageMapInvalidCellCapture,
       "Invalid Cell OffsetX(32)/Width(32)/CountX(3); off bitmap left-hand-side."},
      {"wider than stride", overlapping, h2dImageMapInvalidCellCapture,
       "Invalid Cell OffsetX(0)/Width(64)/CountX(8); off bitmap right-hand-side."},
   };
   for (const CellFailure& c : cases)
   {
      SCOPED_TRACE(c.name);
      Vector<h2dSourceFrame> frames;
      startConsoleCapture();
      EXPECT_EQ(h2dFindCellFrames(128, 64, c.layout, "cells.png", frames), c.error);
      const std::string console = takeConsoleCapture();
      EXPECT_NE(console.find(std::string("h2dImageMapDatablock::calculateCellImageMap() - ") + c.message),
                std::string::npos)
         << console;
      EXPECT_TRUE(frames.empty());
   }
}

// One-texel cells over square bitmaps: a side of 512 gives the most frames an image map holds; a
// larger one is refused before any frame is made.
TEST_F(ImageFrames, CellsBeyondTheMostAnImageMapHoldsAreRefused)
{
   const struct
   {
      S32 side;
      U32 error;
   } cases[] = {{512, h2dImageMapOk}, {513, h2dImageMapTooManyFrames}, {2048, h2dImageMapTooManyFrames}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.side);
      Vector<h2dSourceFrame> frames;
      const std::string console =
         consoleOutputOf([&] { EXPECT_EQ(h2dFindCellFrames(c.side, c.side, cells(1, 1), "dust.png", frames), c.error); });
      if (c.error == h2dImageMapOk)
      {
         EXPECT_EQ(frames.size(), h2dMostImageMapFrames);
         EXPECT_EQ(console, "");
         continue;
      }
      EXPECT_TRUE(frames.empty());
      EXPECT_NE(console.find("'dust.png' gives at least " + std::to_string(U64(c.side) * U64(c.side)) +
                             " frames; an image map holds at most 262144."),
                std::string::npos)
         << console;
      EXPECT_PEAK_MEMORY_WITHIN(8 << 20, [&] {
         Vector<h2dSourceFrame> none;
         h2dFindCellFrames(c.side, c.side, cells(1, 1), "dust.png", none);
      });
   }
   EXPECT_STREQ(h2dImageMapErrorText(h2dImageMapTooManyFrames), "Too many frames for an image-map!");
}

// Cells may overlap, but not into more texels than an image map holds.
TEST_F(ImageFrames, FramesCoveringMoreTexelsThanAnImageMapHoldsAreRefused)
{
   h2dCellLayout overlapping = cells(1000, 1000);
   overlapping.strideX = overlapping.strideY = 1;
   overlapping.countX = overlapping.countY = 25;
   const struct
   {
      S32 side;
      h2dCellLayout layout;
      U32 error;
      const char* message;
   } cases[] = {
      {512, cells(1, 1), h2dImageMapOk, ""},
      {8192, cells(2048, 2048), h2dImageMapOk, ""},
      // 25 x 25 cells of a million texels each.
      {1024, overlapping, h2dImageMapTooManyFrames,
       "h2dImageMapDatablock - 'sheet.png' gives frames of 625000000 texels in all; an image map holds at most "
       "67108864.\n"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.side);
      Vector<h2dSourceFrame> frames;
      ASSERT_EQ(h2dFindCellFrames(c.side, c.side, c.layout, "sheet.png", frames), h2dImageMapOk);
      h2dPadFrames(frames, false);
      EXPECT_EQ(consoleOutputOf([&] { EXPECT_EQ(h2dCheckFrameTexels("sheet.png", frames), c.error); }), c.message);
   }
}

// A checkerboard of one-texel frames: 1024 rows of 512 frames in every other row are the most an
// image map holds; two more columns are too many, and the scan stops there.
TEST_F(ImageFrames, KeyFramesBeyondTheMostAnImageMapHoldsAreRefused)
{
   for (const U32 width : {1024u, 1026u})
   {
      SCOPED_TRACE(width);
      GBitmap bitmap(width, 1024, false, RGB);
      for (U32 y = 0; y < 1024; y++)
         for (U32 x = 0; x < width; x++)
         {
            U8* pixel = bitmap.getAddress(S32(x), S32(y));
            const bool separator = (x + y) % 2 == 0;
            pixel[0] = separator ? 255 : 40, pixel[1] = 0, pixel[2] = separator ? 255 : 40;
         }
      Vector<h2dSourceFrame> frames;
      const std::string console = consoleOutputOf([&] {
         EXPECT_EQ(h2dFindKeyFrames(bitmap, "board.png", frames),
                   width == 1024 ? h2dImageMapOk : h2dImageMapTooManyFrames);
      });
      if (width == 1024)
      {
         EXPECT_EQ(frames.size(), h2dMostImageMapFrames);
         continue;
      }
      EXPECT_TRUE(frames.empty());
      EXPECT_NE(console.find("'board.png' gives at least 262145 frames"), std::string::npos) << console;
   }
}

// Frames one texel wide in every odd row, over columns with no separator below the first row:
// each frame's column runs to the bottom. Column 0 has a separator in every even row, so a band is
// one row high: rows / 2 bands of 1024 frames.
GBitmap* tallColumnsBitmap(U32 rows)
{
   GBitmap* bitmap = new GBitmap(2048, rows, false, RGB);
   for (U32 y = 0; y < rows; y++)
      for (U32 x = 0; x < 2048; x++)
      {
         const bool separator = y == 0 || (x == 0 ? y % 2 == 0 : x % 2 == 1 && y % 2 == 1);
         U8* pixel = bitmap->getAddress(S32(x), S32(y));
         pixel[0] = separator ? 255 : 40, pixel[1] = 0, pixel[2] = separator ? 255 : 40;
      }
   return bitmap;
}

// Each frame's column used to be walked to the bottom afresh: 2048 x 2048 took 1.4 s before the
// frame count ran out, 8192 x 8192 twelve (2048 x 4096 here: about 4 s). Each column now keeps the
// separator it found, so the scan reads each pixel a bounded number of times (a few tens of
// milliseconds, and well under a second with the sanitizers).
TEST_F(ImageFrames, KeyScanOverTallColumnsIsLinearInThePixels)
{
   const struct
   {
      U32 rows;
      U32 error;
      U32 frames;
   } cases[] = {{512, h2dImageMapOk, h2dMostImageMapFrames}, {4096, h2dImageMapTooManyFrames, 0}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.rows);
      std::unique_ptr<GBitmap> bitmap(tallColumnsBitmap(c.rows));
      Vector<h2dSourceFrame> frames;
      const auto start = std::chrono::steady_clock::now();
      consoleOutputOf([&] { EXPECT_EQ(h2dFindKeyFrames(*bitmap, "columns.png", frames), c.error); });
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(InstrumentedSlowdown));
      ASSERT_EQ(frames.size(), c.frames);
      for (const h2dSourceFrame& frame : frames)
      {
         EXPECT_EQ(frame.width, 1);
         ASSERT_EQ(frame.height, frame.x == 0 ? 1 : S32(c.rows) - frame.y) << frame.index;
      }
      // The frames (9 MB at the most) as their list grows, which the sanitizers' quarantine keeps.
      EXPECT_PEAK_MEMORY_WITHIN(64 << 20, [&] {
         Vector<h2dSourceFrame> inChild;
         h2dFindKeyFrames(*bitmap, "columns.png", inChild);
      });
   }
}

// The frames as the separator rule defines them, found the plain way: every frame's sides are
// walked from its corner.
std::vector<Rect> plainKeyFrames(const GBitmap& bitmap)
{
   const S32 width = S32(bitmap.getWidth()), height = S32(bitmap.getHeight());
   const auto separator = [&](S32 x, S32 y) { return std::memcmp(bitmap.getAddress(x, y), bitmap.getAddress(0, 0), 3) == 0; };
   std::vector<Rect> out;
   for (S32 y = 0; y < height;)
   {
      if (separator(0, y))
      {
         y++;
         continue;
      }
      for (S32 x = 0; x < width;)
      {
         if (separator(x, y))
         {
            x++;
            continue;
         }
         S32 right = x, bottom = y;
         while (right < width && !separator(right, y))
            right++;
         while (bottom < height && !separator(x, bottom))
            bottom++;
         out.push_back({x, y, right - x, bottom - y});
         x = right;
      }
      S32 next = y + 1;
      while (next < height && !separator(0, next))
         next++;
      y = next;
   }
   return out;
}

// Sheets of random rectangles, some overlapping, some touching the edges, with stray separator
// texels inside them: the scan finds what the plain walk finds.
TEST_F(ImageFrames, KeyScanFindsWhatThePlainWalkFinds)
{
   U32 state = 12345;
   const auto next = [&](U32 below) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % below;
   };
   for (U32 sheet = 0; sheet < 40; sheet++)
   {
      SCOPED_TRACE(sheet);
      const U32 width = 8 + next(120), height = 8 + next(120);
      std::vector<Rect> painted;
      for (U32 i = next(30); i > 0; i--)
      {
         const S32 x = S32(next(width)), y = S32(next(height));
         painted.push_back({x, y, S32(1 + next(width - U32(x))), S32(1 + next(height - U32(y)))});
      }
      GBitmap bitmap(width, height, false, RGB);
      paintKeyBitmap(bitmap, painted);
      for (U32 i = next(20); i > 0; i--)
      {
         U8* pixel = bitmap.getAddress(S32(next(width)), S32(next(height)));
         pixel[0] = 255, pixel[1] = 0, pixel[2] = 255;
      }
      Vector<h2dSourceFrame> frames;
      ASSERT_EQ(h2dFindKeyFrames(bitmap, "sheet.png", frames), h2dImageMapOk);
      EXPECT_EQ(rects(frames), plainKeyFrames(bitmap));
   }
}

Vector<h2dSourceFrame> sourceFrames(const std::vector<Rect>& sizes, bool filterPad)
{
   Vector<h2dSourceFrame> frames;
   for (const Rect& size : sizes)
      frames.push_back({frames.size(), size.x, size.y, size.width, size.height, 0, 0, 0, 0});
   h2dPadFrames(frames, filterPad);
   return frames;
}

TEST(FramePacker, FullFramesOnTheirPage)
{
   struct Case
   {
      const char* name;
      S32 width, height;
      bool filterPad;
      U32 pageWidth, pageHeight, x, y;
   };
   const Case cases[] = {
      {"200 x 100 with border", 200, 100, true, 256, 128, 1, 1},
      {"256 x 256 without border", 256, 256, false, 256, 256, 0, 0},
      {"30 x 60 with border", 30, 60, true, 32, 64, 1, 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      h2dPackResult result;
      h2dPackFrames(sourceFrames({{0, 0, c.width, c.height}}, c.filterPad), 2048, true, c.filterPad, result);
      ASSERT_EQ(result.pages.size(), 1u);
      EXPECT_EQ(result.pages[0].width, c.pageWidth);
      EXPECT_EQ(result.pages[0].height, c.pageHeight);
      EXPECT_EQ(result.pages[0].frameCount, 1u);
      ASSERT_EQ(result.frames.size(), 1u);
      const h2dOutputFrame& frame = result.frames[0];
      EXPECT_EQ(frame.pageX, c.x);
      EXPECT_EQ(frame.pageY, c.y);
      EXPECT_EQ(frame.pageWidth, U32(c.width));
      EXPECT_EQ(frame.pageHeight, U32(c.height));
      EXPECT_FLOAT_EQ(frame.texLeft, F32(c.x) / F32(c.pageWidth));
      EXPECT_FLOAT_EQ(frame.texTop, F32(c.y) / F32(c.pageHeight));
      EXPECT_FLOAT_EQ(frame.texRight, F32(c.x + U32(c.width)) / F32(c.pageWidth));
      EXPECT_FLOAT_EQ(frame.texBottom, F32(c.y + U32(c.height)) / F32(c.pageHeight));
   }
}

// Every frame is placed once, inside its page, and no two padded cells on a page overlap.
void expectSoundPacking(const h2dPackResult& result, U32 frameCount, bool filterPad)
{
   ASSERT_EQ(result.frames.size(), frameCount);
   const U32 border = filterPad ? 1 : 0;
   for (U32 i = 0; i < result.frames.size(); i++)
   {
      const h2dOutputFrame& a = result.frames[i];
      EXPECT_EQ(a.index, i);
      ASSERT_LT(a.page, result.pages.size());
      EXPECT_LE(a.pageX + a.pageWidth + border, result.pages[a.page].width);
      EXPECT_LE(a.pageY + a.pageHeight + border, result.pages[a.page].height);
      for (U32 j = i + 1; j < result.frames.size(); j++)
      {
         const h2dOutputFrame& b = result.frames[j];
         if (a.page != b.page)
            continue;
         const bool apart = a.pageX + a.pageWidth + border <= b.pageX - border ||
                            b.pageX + b.pageWidth + border <= a.pageX - border ||
                            a.pageY + a.pageHeight + border <= b.pageY - border ||
                            b.pageY + b.pageHeight + border <= a.pageY - border;
         EXPECT_TRUE(apart) << "frames " << i << " and " << j;
      }
   }
}

// Whatever sizes the search picks, every frame lands once, inside its page, apart from the rest.
TEST(FramePacker, ManyFramesPackWithoutOverlap)
{
   std::vector<Rect> sizes;
   for (S32 i = 0; i < 20; i++)
      sizes.push_back({0, 0, 10 + (i * 7) % 30, 8 + (i * 11) % 25});
   for (bool filterPad : {false, true})
      for (bool preferPerf : {false, true})
      {
         SCOPED_TRACE(testing::Message() << "filterPad " << filterPad << " preferPerf " << preferPerf);
         h2dPackResult result;
         h2dPackFrames(sourceFrames(sizes, filterPad), 256, preferPerf, filterPad, result);
         expectSoundPacking(result, 20, filterPad);
      }
}

TEST(FramePacker, FramesBeyondOnePageGoToTheNext)
{
   h2dPackResult result;
   h2dPackFrames(sourceFrames({{0, 0, 64, 64}, {0, 0, 64, 64}, {0, 0, 64, 64}, {0, 0, 40, 30}}, false), 64, true,
                 false, result);
   ASSERT_EQ(result.pages.size(), 4u);
   U64 texels = 0;
   for (const h2dPageLayout& page : result.pages)
   {
      EXPECT_EQ(page.frameCount, 1u);
      texels += U64(page.width) * page.height;
   }
   expectSoundPacking(result, 4, false);
   EXPECT_EQ(result.packedTexels, texels);
}
} // namespace
