// The rendering helpers and control drawing on Mesa under a virtual X server: bevelled borders
// line by line, a nine-cell frame from a generated bitmap array, children clipped to their
// parents, and a cursor drawn at its corner. Each test saves its frame as a PNG to look at.
#include <gtest/gtest.h>

#include "gui/core/guiControlRender.h"
#include "gui/core/guiCursor.h"
#include "gui/display/guiPixelProbe.h"

namespace
{
// Draws known colours onto a black background and reads pixels back, so the colour found at a spot
// tells which line, cell or fill reached it. The border, box and bar helpers are called directly
// with a rectangle, while the frame and clipping tests go through the canvas's renderChildren.
// Tests that use a bitmap array share one order: write the image, name it in a profile, set the
// border style, make a control with that profile, then assert the cell count before judging
// pixels.
constexpr U32 Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF,
              Yellow = 0xFFFF00;

class GuiRender : public GuiDisplayTest
{
protected:
   // Gives every colour role its own value, so a line drawn with the wrong role fails by colour
   // even when its position is right.
   GuiControlProfile* bevelProfile(S32 border)
   {
      GuiControlProfile* profile = makeProfile(nullptr);
      profile->mBorder = border;
      profile->mBevelColorHL = ColorI(255, 0, 0);
      profile->mBevelColorLL = ColorI(0, 255, 0);
      profile->mBorderColor = ColorI(255, 255, 0);
      profile->mBorderColorNA = ColorI(0, 0, 255);
      profile->mFillColor = ColorI(255, 255, 255);
      return profile;
   }
};
} // namespace

TEST_F(GuiRender, ABevelBorderDrawsEachLineInItsColour)
{
   // L 20, T 20, R 59, B 49.
   drawProfileBorder(RectI(20, 20, 40, 30), bevelProfile(2));
   saveShot("guiBevelBorder.png");
   // The probes sit halfway along the lines, away from the corners where two colours meet. The
   // inside stays black although the profile's fill is white, because this style draws lines only.
   expectPixels({
      {30, 20, Blue, "top line (L,T)-(R-1,T)"},
      {20, 30, Blue, "left line (L,T+1)-(L,B-1)"},
      {21, 30, Red, "inner left highlight (L+1,T+1)-(L+1,B-2)"},
      {30, 21, Red, "inner top highlight (L+2,T+1)-(R-2,T+1)"},
      {59, 30, Red, "right line (R,T)-(R,B)"},
      {30, 49, Red, "bottom line (L,B)-(R-1,B)"},
      {30, 48, Blue, "inner bottom (L+1,B-1)-(R-1,B-1)"},
      {58, 30, Blue, "inner right (R-1,T+1)-(R-1,B-2)"},
      {30, 30, Black, "inside, untouched"},
      {19, 30, Black, "outside on the left"},
      {60, 30, Black, "outside on the right"},
   });
}

TEST_F(GuiRender, ARaisedBoxFillsThenBevelsItsEdges)
{
   // The border style is 0 here, yet edges are expected: the raised box takes its colours from the
   // profile but does not depend on mBorder.
   drawRaisedBox(RectI(100, 100, 30, 20), bevelProfile(0));
   saveShot("guiRaisedBox.png");
   // L 100, T 100, R 129, B 119.
   expectPixels({
      {100, 110, Red, "left highlight"},
      {110, 100, Red, "top highlight"},
      {110, 119, Green, "bottom lowlight"},
      {129, 110, Green, "right lowlight"},
      {110, 118, Yellow, "inner bottom border"},
      {128, 110, Yellow, "inner right border"},
      {110, 110, White, "fill"},
   });
}

TEST_F(GuiRender, BordersWithoutAStyleDrawNothing)
{
   // The three styles draw over the same rectangle with no clearing between them, so the single
   // count below catches a stray pixel from any of them.
   for (S32 border : {0, 6, -4})
      drawProfileBorder(RectI(10, 10, 50, 50), bevelProfile(border));
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, 80, 80), Black), 0u);
}

namespace
{
// Nine 4 x 4 cells in three bands, one colour each.
GBitmap* nineCellBitmap()
{
   // The '#' rows and columns are separators and belong to no cell: 3 x 4 + 2 gives the width of
   // 14, and three bands, each under its own separator row, give the height of 15. Six colours
   // serve nine cells, so red, green and blue each appear twice and only their position tells the
   // copies apart.
   return GuiFixtures::bitmapOf({
      "##############",
      "rrrr#gggg#bbbb",
      "rrrr#gggg#bbbb",
      "rrrr#gggg#bbbb",
      "rrrr#gggg#bbbb",
      "##############",
      "yyyy#wwww#cccc",
      "yyyy#wwww#cccc",
      "yyyy#wwww#cccc",
      "yyyy#wwww#cccc",
      "##############",
      "gggg#bbbb#rrrr",
      "gggg#bbbb#rrrr",
      "gggg#bbbb#rrrr",
      "gggg#bbbb#rrrr",
   });
}
} // namespace

TEST_F(GuiRender, ANineCellFrameStretchesItsEdgesAndCentreBetweenTheCorners)
{
   mImages.writeImage("art/frame.png", nineCellBitmap());
   GuiControlProfile* profile = makeProfile("FrameProfile");
   profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/frame");
   // Selects the nine-cell frame; the other bitmap tests use -1 for eight cells and -3 for a
   // three-cell bar.
   profile->mBorder = -2;
   GuiControl* control = makeControl(mCanvas, RectI(100, 50, 60, 40), profile);
   // No explicit buildBitmapArray call is made here: the cells are already split once the control
   // exists under the canvas.
   ASSERT_EQ(profile->mBitmapArrayRects.size(), 9u);

   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
   saveShot("guiNineCellFrame.png");
   // The frame spans x 100..159 and y 50..89; corners are 4 x 4.
   EXPECT_EQ(pixelsDifferingIn(RectI(100, 50, 4, 4), Red), 0u) << "top-left corner";
   // The corners keep their 4 pixels, so the edge gets 60 - 4 - 4 = 52 columns starting at 100 +
   // 4.
   EXPECT_EQ(pixelsDifferingIn(RectI(104, 50, 52, 4), Green), 0u) << "top edge";
   EXPECT_EQ(pixelsDifferingIn(RectI(156, 50, 4, 4), Blue), 0u) << "top-right corner";
   // Likewise vertically: 40 - 4 - 4 = 32 rows starting at 50 + 4.
   EXPECT_EQ(pixelsDifferingIn(RectI(100, 54, 4, 32), Yellow), 0u) << "left edge";
   EXPECT_EQ(pixelsDifferingIn(RectI(104, 54, 52, 32), White), 0u) << "centre";
   EXPECT_EQ(pixelsDifferingIn(RectI(156, 54, 4, 32), 0x00FFFF), 0u) << "right edge";
   EXPECT_EQ(pixelsDifferingIn(RectI(100, 86, 4, 4), Green), 0u) << "bottom-left corner";
   EXPECT_EQ(pixelsDifferingIn(RectI(104, 86, 52, 4), Blue), 0u) << "bottom edge";
   EXPECT_EQ(pixelsDifferingIn(RectI(156, 86, 4, 4), Red), 0u) << "bottom-right corner";
   expectPixels({{99, 70, Black, "left of the frame"}, {160, 70, Black, "right of the frame"},
                 {130, 49, Black, "above the frame"}, {130, 90, Black, "below the frame"}});
   EXPECT_TRUE(control->isAwake());
}

TEST_F(GuiRender, ChildrenDrawOnlyInsideTheirParentsAndTheUpdateRegion)
{
   GuiControlProfile* fill = makeProfile("FillProfile");
   fill->mOpaque = true;
   fill->mFillColor = ColorI(0, 0, 255);
   GuiControlProfile* child = makeProfile("ChildProfile");
   child->mOpaque = true;
   child->mFillColor = ColorI(255, 0, 0);
   child->mBorder = 1;
   child->mBorderColor = ColorI(0, 255, 0);
   // The parent covers x 20..119 and y 20..99. The child's local (60, 10) becomes canvas (80, 30),
   // so unclipped it would reach x 179.
   GuiControl* parent = makeControl(mCanvas, RectI(20, 20, 100, 80), fill);
   // The child runs past the parent's right edge.
   makeControl(parent, RectI(60, 10, 100, 30), child);

   // The update region ends at x 199, beyond the child, so the black probe at x 150 can only come
   // from clipping to the parent.
   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, 200, Height));
   saveShot("guiClippedChildren.png");
   // Column 119 must be red, not green: clipping cuts the child off without resizing it, so its
   // right border at x 179 is simply not seen.
   expectPixels({
      {30, 70, Blue, "parent fill"},
      {80, 30, Green, "child's left border"},
      {100, 40, Red, "child fill"},
      {119, 40, Red, "child fill at the parent's last column"},
      {120, 40, Black, "child clipped at the parent's edge"},
      {150, 40, Black, "child clipped well past the parent"},
   });
}

TEST_F(GuiRender, ACursorIsDrawnAtThePointMovedBackByItsRenderOffset)
{
   // Width and height differ so that an offset applied to the wrong axis would show.
   mImages.writeImage("art/pointer.png", GuiFixtures::solidBitmap(8, 6, 'y'));
   GuiCursor* cursor = new GuiCursor;
   ASSERT_TRUE(cursor->registerObject());
   cursor->setDataField(StringTable::insert("bitmapName"), nullptr, "art/pointer");
   // The offset is a fraction of the bitmap's size, not pixels: 100 - 0.5 x 8 = 96 and 100 - 0.5 x
   // 6 = 97.
   cursor->setDataField(StringTable::insert("renderOffset"), nullptr, "0.5 0.5");
   cursor->render(Point2I(100, 100));
   saveShot("guiCursor.png");
   // Half of 8 x 6 back from the point.
   EXPECT_EQ(pixelsDifferingIn(RectI(96, 97, 8, 6), Yellow), 0u);
   expectPixels({{95, 100, Black, "left of the cursor"}, {104, 100, Black, "right of the cursor"}});
}

TEST_F(GuiRender, AThreeCellBarStretchesItsMiddleBetweenTheCapsOfItsState)
{
   // Two states of three cells: caps 3 wide, middles 5 wide.
   mImages.writeImage("art/bar.png", GuiFixtures::bitmapOf({
                                        "#############",
                                        "rrr#ggggg#bbb",
                                        "rrr#ggggg#bbb",
                                        "#############",
                                        "yyy#wwwww#ccc",
                                        "yyy#wwwww#ccc",
                                     }));
   GuiControlProfile* profile = makeProfile("BarProfile");
   profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/bar");
   profile->mBorder = -3;
   // This control is never rendered; it only puts the profile to use before the cells are counted
   // and the bars drawn directly.
   makeControl(mCanvas, RectI(40, 40, 100, 20), profile);
   ASSERT_EQ(profile->buildBitmapArray(), 6);

   // States count from 1, three cells to a state: state 1 takes the first band and state 2 the
   // second.
   drawThreeCellBar(RectI(40, 40, 100, 20), 1, profile);
   drawThreeCellBar(RectI(40, 80, 100, 20), 2, profile);
   saveShot("guiThreeCellBars.png");
   EXPECT_EQ(pixelsDifferingIn(RectI(40, 40, 3, 2), Red), 0u) << "left cap of state 1";
   // The middle is stretched from 5 pixels to 100 - 3 - 3 = 94, covering x 43..136, and the right
   // cap starts at 137.
   EXPECT_EQ(pixelsDifferingIn(RectI(43, 40, 94, 2), Green), 0u) << "middle of state 1";
   EXPECT_EQ(pixelsDifferingIn(RectI(137, 40, 3, 2), Blue), 0u) << "right cap of state 1";
   EXPECT_EQ(pixelsDifferingIn(RectI(40, 80, 3, 2), Yellow), 0u) << "left cap of state 2";
   EXPECT_EQ(pixelsDifferingIn(RectI(43, 80, 94, 2), White), 0u) << "middle of state 2";
   EXPECT_EQ(pixelsDifferingIn(RectI(137, 80, 3, 2), 0x00FFFF), 0u) << "right cap of state 2";
   // Cells are only as high as the bitmap's; nothing below them, and state 3 has no cells.
   drawThreeCellBar(RectI(40, 120, 100, 20), 3, profile);
   // The box is 20 high but the cells only 2, so the remaining 18 rows from y 42 must stay black.
   EXPECT_EQ(pixelsDifferingIn(RectI(40, 42, 100, 18), Black), 0u);
   EXPECT_EQ(pixelsDifferingIn(RectI(40, 120, 100, 20), Black), 0u);
}

TEST_F(GuiRender, AnEightCellBorderNeedsEightCells)
{
   // Seven 3 x 3 cells in one band.
   mImages.writeImage("art/seven.png", GuiFixtures::bitmapOf({
                                          "###########################",
                                          "rrr#ggg#bbb#yyy#www#ccc#rrr",
                                          "rrr#ggg#bbb#yyy#www#ccc#rrr",
                                          "rrr#ggg#bbb#yyy#www#ccc#rrr",
                                       }));
   GuiControlProfile* profile = makeProfile("SevenProfile");
   profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/seven");
   profile->mBorder = -1;
   makeControl(mCanvas, RectI(40, 40, 60, 60), profile);
   // Seven cells prove that the image was loaded and split, so the empty result below comes from
   // the missing eighth cell and not from a missing bitmap.
   ASSERT_EQ(profile->mBitmapArrayRects.size(), 7u);
   drawProfileBorder(RectI(40, 40, 60, 60), profile);
   // The area extends 10 pixels beyond the box on every side, so drawing outside it would be
   // counted too.
   EXPECT_EQ(pixelsDifferingIn(RectI(30, 30, 80, 80), Black), 0u);
}
