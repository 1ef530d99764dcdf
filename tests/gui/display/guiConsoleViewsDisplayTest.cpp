// The console log view and the debugger's file view drawn with a real font: log lines in the
// colour of their level, and a file line with its break mark, execution arrow and found range.
// Each test saves its frame as a PNG to look at.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/console/dbgFileView.h"
#include "gui/controls/console/guiConsole.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
// Blue equals the 0, 0, 0xC0 that levelProfile sets as mFillColorHL, so it marks the found range;
// the other three are text colours.
constexpr U32 White = 0xFFFFFF, Yellow = 0xFFFF00, Red = 0xFF0000, Blue = 0x0000C0;

class GuiConsoleViewsDisplay : public GuiFontDisplayTest
{
protected:
   // The number of pixels of the rectangle near the colour.
   U32 pixelsNear(const RectI& rect, U32 rgb, S32 tolerance = 60) const
   {
      // Drawing commands may still be queued, so they are finished before the pixels are read.
      glFinish();
      U32 count = 0;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            count += pixelNear(x, y, rgb, tolerance);
      return count;
   }

   // Font colour 1 serves both tests: the console view draws warnings in it, the file view the
   // text of a line with a break point. Colour 0 stays as textProfile left it and is expected to
   // be white.
   GuiControlProfile* levelProfile(const char* name)
   {
      GuiControlProfile* profile = textProfile(name, GuiControlProfile::LeftJustify);
      profile->mFontColors[1] = ColorI(255, 255, 0);
      profile->mFontColors[2] = ColorI(255, 0, 0);
      profile->mFillColorHL = ColorI(0, 0, 0xC0);
      return profile;
   }
};
} // namespace

TEST_F(GuiConsoleViewsDisplay, LogLinesTakeTheColourOfTheirLevel)
{
   GuiConsole* view = makeControl<GuiConsole>(mCanvas, RectI(10, 10, 64, 64), levelProfile("LogShotProfile"));
   // Emptying the log just before the three messages makes row 0, 1 and 2 the normal, warning and
   // error line, which the size check and the loop below rely on.
   Con::cls();
   Con::printf("normal line");
   Con::warnf("warning line");
   Con::errorf("error line");
   view->preRender();
   ASSERT_EQ(view->getSize().y, 3);
   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, 320, 240));
   saveShot("guiConsoleLevels.png");
   const S32 row = view->getCellSize().y;
   const U32 colours[] = {White, Yellow, Red};
   for (S32 level = 0; level < 3; level++)
   {
      // Rows stack down from the view's top at y 10: with 14-pixel cells, level 2 covers y 38 to
      // 51.
      const RectI line(10, 10 + level * row, view->getCellSize().x, row);
      EXPECT_GT(pixelsNear(line, colours[level]), 10u) << "level " << level;
      for (S32 other = 0; other < 3; other++)
      {
         if (other == level)
            continue;
         // The tolerance is half the default 60, so fewer blended glyph edges can pass for another
         // level's colour.
         EXPECT_EQ(pixelsNear(line, colours[other], 30), 0u) << "level " << level << " in colour " << other;
      }
   }
}

TEST_F(GuiConsoleViewsDisplay, AFileLineShowsItsBreakMarkArrowAndFoundRange)
{
   DbgFileView* view = makeControl<DbgFileView>(mCanvas, RectI(0, 0, 300, 100), levelProfile("FileShotProfile"));
   const std::string text = "first line\nfind the word here\nlast\n";
   view->setText(text.c_str(), U32(text.size()));
   view->setBreak(2);
   view->setCurrentLine(2, true);
   ASSERT_TRUE(view->findString("word"));
   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, 320, 240));
   saveShot("guiDbgFileView.png");

   const S32 row = view->getCellSize().y;
   GFont* font = view->getControlProfile()->mFont;
   // The word's edges are the widths of the text up to its start and up to its end, in the view's
   // own font.
   const S32 wordLeft = DbgFileView::TextOffset + S32(font->getStrWidth("find the "));
   const S32 wordRight = DbgFileView::TextOffset + S32(font->getStrWidth("find the word"));
   EXPECT_GT(pixelsNear(RectI(DbgFileView::BreakMarkX, row, 8, row), Yellow), 3u) << "the break mark";
   EXPECT_GT(pixelsNear(RectI(DbgFileView::ArrowX, row, 20, row), Yellow), 3u) << "the execution arrow";
   // Only two pixel rows near the cell's top are sampled, one column inside each end of the word:
   // edges at 100 and 130 give x 101 to 128.
   EXPECT_GT(pixelsNear(RectI(wordLeft + 1, row + 1, wordRight - wordLeft - 2, 2), Blue, 20), 10u)
      << "the found word's highlight";
   EXPECT_EQ(pixelsNear(RectI(DbgFileView::TextOffset, row + 1, wordLeft - DbgFileView::TextOffset - 2, 2), Blue, 20), 0u)
      << "no highlight before the word";
   EXPECT_GT(pixelsNear(RectI(DbgFileView::TextOffset, row, wordLeft - DbgFileView::TextOffset, row), Yellow), 10u)
      << "a line with a break point is drawn in the highlight colour";
   EXPECT_GT(pixelsNear(RectI(DbgFileView::TextOffset, 0, 60, row), White), 10u) << "the first line in white";
}
