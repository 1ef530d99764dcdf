// A scroll control holding a text list on Mesa under a virtual X server: both bars drawn from a
// generated 37-cell skin (arrows red, thumbs green, troughs blue, the corner white), the rows'
// two columns in a real font, the selected row highlighted and an inactive row greyed. The frame
// is saved as a PNG to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/lists/guiTextListCtrl.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
constexpr U32 Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF, Grey = 0x808080,
              Highlight = 0x2850A0;

// The skin's cell colour: arrows red, troughs blue, thumb pieces green, by state (normal,
// highlighted, disabled); the corner white.
char skinColor(S32 cell)
{
   if (cell == GuiScrollCtrl::BitmapCellCount - 1)
      return 'w';
   const S32 group = cell / 3 % 6, state = cell % 3;
   if (group <= 1)
      return "ryw"[state];
   if (group == 5)
      return "byw"[state];
   return "gcg"[state];
}

// The 37 cells of 16 x 16 pixels in one band under a separator row.
GBitmap* scrollSkin()
{
   const S32 cells = GuiScrollCtrl::BitmapCellCount;
   std::vector<std::string> rows(17, std::string(cells * 17 - 1, '#'));
   for (S32 cell = 0; cell < cells; cell++)
      for (S32 y = 1; y <= 16; y++)
         rows[y].replace(cell * 17, 16, 16, skinColor(cell));
   return GuiFixtures::bitmapOf(rows);
}

class GuiScrollTextList : public GuiFontDisplayTest
{
protected:
   // The number of pixels of the rectangle near the colour.
   U32 pixelsNear(const RectI& rect, U32 rgb, S32 tolerance = 8) const
   {
      glFinish();
      U32 count = 0;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            count += pixelNear(x, y, rgb, tolerance);
      return count;
   }
};
} // namespace

TEST_F(GuiScrollTextList, AScrolledTextListShowsBothBarsAndItsRows)
{
   mImages.writeImage("art/scroll.png", scrollSkin());
   GuiControlProfile* scrollProfile = makeProfile("ScrollSkinProfile");
   scrollProfile->setDataField(StringTable::insert("bitmap"), nullptr, "art/scroll");
   scrollProfile->mOpaque = true;
   scrollProfile->mFillColor = ColorI(30, 30, 30);
   scrollProfile->mBorder = 1;
   scrollProfile->mBorderColor = ColorI(128, 128, 128);

   GuiControlProfile* listProfile = textProfile("ListTextProfile", GuiControlProfile::LeftJustify);
   listProfile->mFontColors[1] = ColorI(255, 255, 0);
   listProfile->mFontColors[2] = ColorI(128, 128, 128);
   listProfile->mFillColorHL = ColorI(40, 80, 160);
   listProfile->mBorderColorHL = ColorI(40, 80, 160);

   // Scroll at 20,20, 240 x 160: bars 16 thick with 16-pixel arrows, one-pixel border.
   GuiScrollCtrl* scroll = makeControl<GuiScrollCtrl>(nullptr, RectI(20, 20, 240, 160), scrollProfile);
   GuiTextListCtrl* list = makeControl<GuiTextListCtrl>(scroll, RectI(0, 0, 10, 10), listProfile);
   list->setField("columns", "0 120");
   list->setField("fitParentWidth", "0");
   for (U32 row = 0; row < 30; row++)
   {
      char text[64];
      std::snprintf(text, sizeof(text), "Row %u\tsecond column %u", row, row);
      list->addEntry(row, text);
   }
   mCanvas->addObject(scroll);
   ASSERT_FALSE(listProfile->mFont.isNull());
   ASSERT_EQ(scrollProfile->mBitmapArrayRects.size(), 37u);
   list->setSelectedCell(Point2I(0, 2));
   list->setEntryActive(4, false);
   ASSERT_TRUE(scroll->hasHBar() && scroll->hasVBar());
   ASSERT_TRUE(scroll->isHBarEnabled() && scroll->isVBarEnabled());
   const S32 rowHeight = list->getCellSize().y;
   EXPECT_EQ(rowHeight, S32(listProfile->mFont->getHeight()) + 2);

   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
   saveShot("guiScrollTextList.png");

   // Vertical bar at x 243..258: up arrow, 32-pixel thumb (two caps) at the track's top, trough,
   // down arrow ending at the track end. Horizontal bar at y 162..177 likewise; corner at 243,162.
   expectPixels({
      {250, 28, Red, "up arrow"},
      {250, 45, Green, "vertical thumb's top cap"},
      {250, 62, Green, "vertical thumb's bottom cap"},
      {250, 100, Blue, "vertical trough below the thumb"},
      {250, 152, Red, "down arrow"},
      {28, 170, Red, "left arrow"},
      {100, 170, Green, "horizontal thumb"},
      {233, 170, Red, "right arrow"},
      {250, 170, White, "corner"},
      {20, 100, Grey, "border"},
   });

   // Row 0 holds white text in both columns; the selected row 2 sits in the highlight box with
   // yellow text; the inactive row 4 is grey.
   auto rowRect = [&](S32 row, S32 x, S32 width) { return RectI(21 + x, 21 + row * rowHeight, width, rowHeight); };
   EXPECT_GT(pixelsNear(rowRect(0, 0, 110), White, 40), 10u) << "first column of row 0";
   EXPECT_GT(pixelsNear(rowRect(0, 124, 98), White, 40), 10u) << "second column of row 0";
   EXPECT_GT(pixelsNear(rowRect(2, 0, 222), Highlight), 800u) << "highlight box of row 2";
   EXPECT_GT(pixelsNear(rowRect(2, 0, 222), 0xFFFF00, 40), 10u) << "yellow text of row 2";
   EXPECT_EQ(pixelsNear(rowRect(4, 0, 222), White, 40), 0u) << "no white in the inactive row";
   EXPECT_GT(pixelsNear(rowRect(4, 0, 222), Grey, 24), 10u) << "grey text of the inactive row";

   // Scrolled to the end: the thumb sits at the bottom of the track, the last row in view.
   scroll->scrollToPosition(0, S32_MAX);
   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
   saveShot("guiScrollTextListEnd.png");
   expectPixels({{250, 50, Blue, "trough above the moved thumb"}, {250, 140, Green, "thumb at the track's end"}});
}

TEST_F(GuiScrollTextList, TheCellWidthFollowsTheWidestRowAsRowsComeAndGo)
{
   GuiControlProfile* listProfile = textProfile("WidthTextProfile", GuiControlProfile::LeftJustify);
   GuiTextListCtrl* list = makeControl<GuiTextListCtrl>(nullptr, RectI(0, 0, 10, 10), listProfile);
   list->setField("fitParentWidth", "0");
   mCanvas->addObject(list);
   ASSERT_FALSE(listProfile->mFont.isNull());
   // The width every row needs, measured afresh.
   auto widest = [&] {
      U32 width = 1;
      for (U32 row = 0; row < list->getNumEntries(); row++)
         width = std::max(width, list->getRowWidth(list->getEntry(row)));
      return S32(width) + 8;
   };
   struct
   {
      const char* what;
      std::function<void()> change;
   } steps[] = {
      {"rows added", [&] { for (U32 id = 0; id < 5; id++) list->addEntry(id, "short"); }},
      {"a wide row added", [&] { list->addEntry(10, "a much wider row than the others"); }},
      {"the wide row shortened", [&] { list->setEntry(10, "tiny"); }},
      {"a wide row inserted", [&] { list->insertEntry(11, "another rather wide row", 2); }},
      {"the wide row removed", [&] { list->removeEntry(11); }},
      {"a second column shown", [&] { list->setField("columns", "0 200"); list->addEntry(12, "x\ty"); }},
      {"every row cleared", [&] { list->clear(); }},
   };
   for (const auto& step : steps)
   {
      step.change();
      EXPECT_EQ(list->getCellSize().x, widest()) << "after " << step.what;
   }
}

TEST_F(GuiScrollTextList, WithoutTheSkinCellsTheBarsArePlainBoxes)
{
   // A skin of only three cells cannot supply the bar pieces.
   mImages.writeImage("art/short.png", GuiFixtures::bitmapOf({"##############", "rrrr#gggg#bbbb", "rrrr#gggg#bbbb"}));
   GuiControlProfile* profile = makeProfile("ShortSkinProfile");
   profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/short");
   profile->mBorderColor = ColorI(255, 0, 0);
   profile->mFillColorNA = ColorI(0, 0, 255);
   GuiScrollCtrl* scroll = makeControl<GuiScrollCtrl>(nullptr, RectI(20, 20, 200, 150), profile);
   makeControl(scroll, RectI(0, 0, 100, 1000));
   mCanvas->addObject(scroll);
   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
   saveShot("guiScrollPlainBars.png");
   // Vertical bar at x 203..218: arrows and the thumb in the border colour, the trough in the
   // inactive fill colour.
   expectPixels({{210, 28, Red, "up arrow"}, {210, 45, Red, "thumb"}, {210, 120, Blue, "trough"}});
}
