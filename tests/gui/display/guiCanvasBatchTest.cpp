// The canvas's draw batch on Mesa under a virtual X server: a frame of controls drawn batched
// has exactly the pixels of the same frame drawn with every draw sent to GL at once. The layout
// puts every kind of batched draw where batching could go wrong: captions wider than their
// cells (glyphs cut at the clip rectangle), half-transparent controls over each other (the
// order of overlapping draws), a stretched bitmap cut by its parent, a scrolled text list
// whose rows are cut at the top and bottom, and turned captions (as a tab book's side tabs draw
// them), whose corners lie off whole pixels. A second layout draws lines in hundreds of clip
// rectangles of every size, where whether a line lights the pixel its end lies on turns on the
// last bits of its window coordinates. A third crowds hundreds of half-transparent controls over
// each other, more draws than one batch holds, so that which earlier bucket a draw may join is
// asked among many boxes and the frame is drawn in several batches. A fourth puts controls that
// turn face culling on between batched ones. A fifth frames buttons of every size and place in
// an outline and a fill, opaque or not, where an opaque pair may be drawn as a box under the
// fill instead of the outline's lines. A sixth draws a tree view's drag marker, whose line is
// two pixels wide, after half-transparent outlines. The frames are saved as PNGs to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dgl/dglBatch.h"
#include "dgl/dglText.h"
#include "dgl/viewportArithmetic.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/buttons/guiButtonCtrl.h"
#include "gui/controls/images/guiBitmapCtrl.h"
#include "gui/controls/lists/guiTextListCtrl.h"
#include "gui/controls/lists/guiTreeViewCtrl.h"
#include "gui/controls/text/guiTextCtrl.h"
#include "gui/display/guiFontDisplayTest.h"
#include "gui/guiBitmapFixtures.h"

namespace
{
// Captions turned by a quarter turn each way and by smaller angles, one of them running out of
// the control.
class TurnedCaptionsCtrl : public GuiControl
{
public:
   bool drawsOnlyThroughDgl() const override { return true; }
   void onRender(Point2I offset, const RectI& updateRect) override
   {
      GuiControl::onRender(offset, updateRect);
      const struct
      {
         S32 x, y;
         F32 angle;
      } captions[] = {{16, 4, -90.0f}, {20, 100, 90.0f}, {30, 20, 7.5f}, {40, 60, -33.0f}};
      for (const auto& c : captions)
         dgl::drawText(mProfile->mFont, offset + Point2I(c.x, c.y), reinterpret_cast<const UTF8*>("Turned caption"),
                       mProfile->mFontColors, 9, c.angle);
   }
};

// Lines of every direction inside the control (its outline, an inner outline, a row, a column,
// both diagonals, a shallow and a steep slope) and one running out of it, placed from the
// control's own position so that no two controls draw the same pattern.
class LinePatternCtrl : public GuiControl
{
public:
   bool drawsOnlyThroughDgl() const override { return true; }
   void onRender(Point2I offset, const RectI& updateRect) override
   {
      const Point2I size = mBounds.extent;
      const Point2I last = offset + size - Point2I(1, 1);
      const S32 seed = mBounds.point.x * 7 + mBounds.point.y * 13;
      const Point2I inner(offset.x + seed % size.x, offset.y + seed % size.y);
      dgl::drawRect(RectI(offset, size), ColorI(255, 255, 255));
      dgl::drawRect(RectI(offset + Point2I(1, 1), size - Point2I(2, 2)), ColorI(0, 200, 255));
      dgl::drawLine(offset.x, inner.y, last.x, inner.y, ColorI(255, 80, 0));
      dgl::drawLine(inner.x, last.y, inner.x, offset.y, ColorI(0, 255, 80));
      dgl::drawLine(offset.x, offset.y, last.x, last.y, ColorI(255, 0, 255));
      dgl::drawLine(last.x, offset.y, offset.x, last.y, ColorI(255, 255, 0));
      dgl::drawLine(offset.x, inner.y, last.x, offset.y + (inner.y - offset.y) / 2, ColorI(120, 120, 255));
      dgl::drawLine(inner.x, offset.y, offset.x + (inner.x - offset.x) / 3, last.y, ColorI(255, 120, 120));
      dgl::drawLine(inner.x, inner.y, last.x + 4, inner.y + 3, ColorI(80, 255, 255));
      renderChildren(offset, updateRect);
   }
};

// Turns face culling on for both faces with GL of its own, as a 3D view left by its drawing
// would: a flat draw after it shows only where culling was turned off again.
class CullingCtrl : public GuiControl
{
public:
   void onRender(Point2I, const RectI&) override
   {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT_AND_BACK);
   }
};

class GuiCanvasBatch : public GuiFontDisplayTest
{
protected:
   void TearDown() override
   {
      dgl::setBatchingAllowed(true);
      GuiFontDisplayTest::TearDown();
   }

   // A text profile whose controls fill their box with fill and draw a one-pixel border.
   GuiControlProfile* boxProfile(const char* name, S32 justify, ColorI fill, ColorI border)
   {
      GuiControlProfile* profile = textProfile(name, justify);
      profile->mOpaque = true;
      profile->mFillColor = fill;
      profile->mBorder = 1;
      profile->mBorderColor = border;
      return profile;
   }

   // The frame drawn batched or not, row by row as 0xRRGGBB.
   std::vector<U32> frame(bool batched, const char* shot)
   {
      dgl::setBatchingAllowed(batched);
      render(0.2f);
      saveShot(shot);
      glFinish();
      std::vector<U32> pixels;
      for (S32 y = 0; y < Height; y++)
         for (S32 x = 0; x < Width; x++)
            pixels.push_back(pixel(x, y));
      return pixels;
   }

   // Pixels that differ between the two frames, with the first named where there are any.
   static void expectSameFrames(const std::vector<U32>& batched, const std::vector<U32>& atOnce)
   {
      U32 differing = 0, first = 0;
      for (U32 i = 0; i < batched.size(); i++)
         if (batched[i] != atOnce[i] && differing++ == 0)
            first = i;
      EXPECT_EQ(differing, 0u) << "first at " << first % Width << "," << first / Width << ": batched " << std::hex
                               << batched[first] << ", at once " << atOnce[first];
   }

   // A grid of buttons and labels whose captions do not fit, a half-transparent label over
   // parts of four of them and a button over that.
   void addGrid(GuiControlProfile* profile)
   {
      for (S32 i = 0; i < 40; i++)
      {
         const RectI bounds((i % 8) * 30, (i / 8) * 22, 28, 20);
         GuiControl* control = i % 2 ? static_cast<GuiControl*>(makeControl<GuiTextCtrl>(mCanvas, bounds, profile))
                                     : makeControl<GuiButtonCtrl>(mCanvas, bounds, profile);
         control->setField("text", ("Caption " + std::to_string(i)).c_str());
      }
      GuiControlProfile* glass =
         boxProfile("BatchGlassProfile", GuiControlProfile::CenterJustify, ColorI(200, 40, 40, 128), ColorI(255, 255, 0, 160));
      makeControl<GuiTextCtrl>(mCanvas, RectI(45, 30, 40, 30), glass)->setField("text", "Glass over");
      makeControl<GuiButtonCtrl>(mCanvas, RectI(70, 50, 30, 20), profile)->setField("text", "Top");
   }
};
} // namespace

TEST_F(GuiCanvasBatch, ABatchedFrameHasThePixelsOfDrawingEachControlAtOnce)
{
   GuiControlProfile* profile =
      boxProfile("BatchCellProfile", GuiControlProfile::LeftJustify, ColorI(60, 60, 90, 200), ColorI(150, 150, 220));
   profile->mFillColorHL = ColorI(40, 80, 160);
   profile->mBorderColorHL = ColorI(40, 80, 160);
   addGrid(profile);
   ASSERT_FALSE(profile->mFont.isNull());

   // A stretched bitmap half outside the scroll control that holds it.
   mImages.writeImage("art/stripes.png",
                      GuiFixtures::bitmapOf({"rgbwrgbw", "gbwrgbwr", "bwrgbwrg", "wrgbwrgb", "rgbwrgbw", "gbwrgbwr"}));
   GuiControlProfile* scrollProfile = makeProfile("BatchScrollProfile");
   scrollProfile->mOpaque = true;
   scrollProfile->mFillColor = ColorI(30, 30, 30);
   scrollProfile->mBorder = 1;
   scrollProfile->mBorderColor = ColorI(128, 128, 128);
   GuiScrollCtrl* scroll = makeControl<GuiScrollCtrl>(mCanvas, RectI(150, 120, 160, 110), scrollProfile);
   GuiTextListCtrl* list = makeControl<GuiTextListCtrl>(scroll, RectI(0, 0, 10, 10), profile);
   for (U32 row = 0; row < 40; row++)
      list->addEntry(row, ("Row " + std::to_string(row) + " of the list").c_str());
   list->setSelectedCell(Point2I(0, 20));
   list->scrollCellVisible(Point2I(0, 20));
   GuiBitmapCtrl* bitmap = makeControl<GuiBitmapCtrl>(mCanvas, RectI(10, 150, 120, 80));
   bitmap->setBitmap("art/stripes");
   GuiScrollCtrl* frameScroll = makeControl<GuiScrollCtrl>(mCanvas, RectI(20, 160, 60, 50), scrollProfile);
   makeControl<GuiBitmapCtrl>(frameScroll, RectI(-20, -10, 100, 40))->setBitmap("art/stripes");
   makeControl<TurnedCaptionsCtrl>(mCanvas, RectI(244, 2, 74, 112), profile);

   const std::vector<U32> batched = frame(true, "guiCanvasBatched.png");
   const std::vector<U32> atOnce = frame(false, "guiCanvasUnbatched.png");
   expectSameFrames(batched, atOnce);
   // The frame is drawn: captions, the list's highlight and the stripes show.
   U32 distinct = 0;
   for (U32 rgb : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0x2850A0u, 0xFFFFFFu})
      distinct += std::find(batched.begin(), batched.end(), rgb) != batched.end();
   EXPECT_EQ(distinct, 5u);
}

TEST_F(GuiCanvasBatch, LinesInClipRectanglesOfEverySizeLightThePixelsOfDrawingEachAtOnce)
{
   // Rows of controls 1 to 29 pixels wide and high at every offset, the lower half inside
   // parents that cut some of them.
   S32 size = 1;
   for (S32 y = 0; y < Height / 2; y += 30)
      for (S32 x = 0; x + 30 <= Width; x += 31)
      {
         size = size % 29 + 1;
         makeControl<LinePatternCtrl>(mCanvas, RectI(x + size % 3, y + size % 2, size, 30 - size));
      }
   for (S32 x = 0; x + 60 <= Width; x += 61)
   {
      GuiControl* parent = makeControl<GuiControl>(mCanvas, RectI(x + 3, Height / 2 + 5, 57, Height / 2 - 10));
      for (S32 y = -7; y < Height / 2; y += 17)
      {
         size = size % 29 + 1;
         makeControl<LinePatternCtrl>(parent, RectI(size % 11 - 5, y, size + 20, 16));
      }
   }

   const std::vector<U32> batched = frame(true, "guiCanvasLinesBatched.png");
   const std::vector<U32> atOnce = frame(false, "guiCanvasLinesUnbatched.png");
   expectSameFrames(batched, atOnce);
   // The lines are drawn.
   EXPECT_NE(std::find(batched.begin(), batched.end(), 0xFFFFFFu), batched.end());
   EXPECT_NE(std::find(batched.begin(), batched.end(), 0xFF00FFu), batched.end());
}

TEST_F(GuiCanvasBatch, ACrowdOfOverlappingControlsOverManyBatchesHasThePixelsOfDrawingEachAtOnce)
{
   GuiControlProfile* profile =
      boxProfile("BatchCrowdProfile", GuiControlProfile::CenterJustify, ColorI(40, 160, 90, 110), ColorI(230, 230, 60, 140));
   profile->mFillColorHL = ColorI(200, 80, 40, 150);
   // Controls 4 to 43 pixels wide and 4 to 27 high at scattered places, some past the window's
   // edges, some inside parents that cut them.
   U32 seed = 12345;
   const auto next = [&seed](U32 below) {
      seed = seed * 1103515245u + 12345u;
      return S32((seed >> 8) % below);
   };
   std::vector<GuiControl*> parents = {mCanvas};
   for (S32 i = 0; i < 6; i++)
      parents.push_back(makeControl<GuiControl>(mCanvas, RectI(next(Width - 60), next(Height - 40), 60, 40)));
   for (S32 i = 0; i < 600; i++)
   {
      GuiControl* parent = parents[i % 5 == 0 ? 1 + i % 6 : 0];
      const Point2I extent = parent == mCanvas ? Point2I(Width, Height) : parent->getExtent();
      const RectI bounds(next(U32(extent.x + 20)) - 10, next(U32(extent.y + 20)) - 10, 4 + next(40), 4 + next(24));
      GuiControl* control = i % 2 ? static_cast<GuiControl*>(makeControl<GuiTextCtrl>(parent, bounds, profile))
                                  : makeControl<GuiButtonCtrl>(parent, bounds, profile);
      control->setField("text", std::to_string(i).c_str());
   }
   ASSERT_FALSE(profile->mFont.isNull());

   const std::vector<U32> batched = frame(true, "guiCanvasCrowdBatched.png");
   const std::vector<U32> atOnce = frame(false, "guiCanvasCrowdUnbatched.png");
   expectSameFrames(batched, atOnce);
   // Overlapping fills mix: a pixel under two of them is neither the clear colour nor one fill.
   std::vector<U32> colours(batched);
   std::sort(colours.begin(), colours.end());
   EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 20);
}

TEST_F(GuiCanvasBatch, ControlsAfterOneThatTurnsCullingOnDrawTheirFills)
{
   GuiControlProfile* profile =
      boxProfile("BatchCullProfile", GuiControlProfile::LeftJustify, ColorI(200, 40, 40), ColorI(255, 255, 255));
   // Batched fills before and after each of two controls of GL of their own: those after one
   // show only where the batch begun again after it turns culling off once more.
   const S32 lefts[] = {10, 50, 110, 150};
   makeControl<GuiButtonCtrl>(mCanvas, RectI(lefts[0], 10, 30, 20), profile);
   makeControl<GuiButtonCtrl>(mCanvas, RectI(lefts[1], 10, 30, 20), profile);
   makeControl<CullingCtrl>(mCanvas, RectI(90, 10, 10, 10));
   makeControl<GuiButtonCtrl>(mCanvas, RectI(lefts[2], 10, 30, 20), profile);
   makeControl<CullingCtrl>(mCanvas, RectI(140, 10, 5, 5));
   makeControl<GuiButtonCtrl>(mCanvas, RectI(lefts[3], 10, 30, 20), profile);

   for (const bool batched : {true, false})
   {
      const std::vector<U32> pixels = frame(batched, batched ? "guiCanvasCullBatched.png" : "guiCanvasCullUnbatched.png");
      for (const S32 left : lefts)
         EXPECT_EQ(pixels[20 * Width + left + 15], 0xC82828u) << "fill at " << left << (batched ? ", batched" : "");
   }
   glCullFace(GL_BACK);
   glDisable(GL_CULL_FACE);
}

TEST_F(GuiCanvasBatch, OpaqueFillsCoverWhatLiesUnderThemAndHalfTransparentOnesStillMix)
{
   GuiControlProfile* solid =
      boxProfile("BatchSolidProfile", GuiControlProfile::LeftJustify, ColorI(200, 40, 40), ColorI(255, 255, 255));
   GuiControlProfile* glass =
      boxProfile("BatchMixProfile", GuiControlProfile::LeftJustify, ColorI(40, 40, 200, 128), ColorI(255, 255, 0, 128));
   // Half-transparent under solid under half-transparent.
   makeControl<GuiButtonCtrl>(mCanvas, RectI(10, 10, 40, 20), glass);
   makeControl<GuiButtonCtrl>(mCanvas, RectI(30, 15, 40, 20), solid);
   makeControl<GuiButtonCtrl>(mCanvas, RectI(60, 20, 40, 20), glass);

   const std::vector<U32> batched = frame(true, "guiCanvasSolidBatched.png");
   const std::vector<U32> atOnce = frame(false, "guiCanvasSolidUnbatched.png");
   expectSameFrames(batched, atOnce);
   const auto at = [&batched](S32 x, S32 y) { return batched[y * Width + x]; };
   EXPECT_EQ(at(40, 25), 0xC82828u) << "solid over half-transparent";
   EXPECT_NE(at(64, 30), 0xC82828u) << "half-transparent over solid";
   EXPECT_NE(at(64, 30), 0x2828C8u) << "half-transparent over solid";
   EXPECT_NE(at(90, 30), at(64, 30)) << "half-transparent over the background and over solid";
}

TEST_F(GuiCanvasBatch, FramedButtonsOfEverySizeAndPlaceHaveThePixelsOfDrawingEachAtOnce)
{
   // Opaque outline and fill (drawn as the whole box in the outline's colour under the inside
   // where the outline's lines light its whole ring), an opaque outline over a half-transparent
   // fill and a half-transparent outline over an opaque fill (drawn as lines).
   GuiControlProfile* profiles[] = {
      boxProfile("FramedSolidProfile", GuiControlProfile::LeftJustify, ColorI(30, 90, 200), ColorI(250, 220, 40)),
      boxProfile("FramedGlassFillProfile", GuiControlProfile::LeftJustify, ColorI(30, 90, 200, 120), ColorI(250, 220, 40)),
      boxProfile("FramedGlassRingProfile", GuiControlProfile::LeftJustify, ColorI(30, 90, 200), ColorI(250, 220, 40, 120))};
   // Buttons 1 to 23 pixels wide and high at every offset across the window, the lower part
   // inside parents that cut some of them at each side.
   std::vector<RectI> placed;
   S32 size = 0;
   for (S32 y = 0; y + 26 <= Height / 2; y += 26)
      for (S32 x = 0; x + 26 <= Width; x += 26)
      {
         size = size % 23 + 1;
         const RectI bounds(x + size % 3, y + size % 4, size, 24 - size);
         placed.push_back(bounds);
         makeControl<GuiButtonCtrl>(mCanvas, bounds, profiles[placed.size() % 7 == 0 ? 1 + placed.size() % 2 : 0]);
      }
   for (S32 x = 0; x + 50 <= Width; x += 53)
   {
      GuiControl* parent = makeControl<GuiControl>(mCanvas, RectI(x + 2, Height / 2 + 4, 49, Height / 2 - 8));
      for (S32 y = -9; y < Height / 2; y += 15)
      {
         size = size % 23 + 1;
         GuiControlProfile* profile = profiles[size % 5 == 0 ? 1 + size % 2 : 0];
         makeControl<GuiButtonCtrl>(parent, RectI(size % 9 - 4, y, size + 30, 14), profile);
      }
   }

   const std::vector<U32> batched = frame(true, "guiCanvasFramedBatched.png");
   const std::vector<U32> atOnce = frame(false, "guiCanvasFramedUnbatched.png");
   expectSameFrames(batched, atOnce);
   // The outlines and fills show, and a good share of the canvas's own buttons had their
   // outline drawn as a box under the fill.
   EXPECT_NE(std::find(batched.begin(), batched.end(), 0xFADC28u), batched.end());
   EXPECT_NE(std::find(batched.begin(), batched.end(), 0x1E5AC8u), batched.end());
   if (dglViewportArithmetic::sharedViewport().extent.x == 0)
      return;
   dgl::setBatchingAllowed(true);
   dgl::beginBatching();
   dgl::setClipRect(RectI(0, 0, Width, Height));
   const auto ringLightsWhole = [](const RectI& bounds) { return dglBatch::ringLightsWhole(bounds); };
   const auto whole = std::count_if(placed.begin(), placed.end(), ringLightsWhole);
   dgl::endBatching();
   EXPECT_GT(whole * 4, S64(placed.size()));
}

TEST_F(GuiCanvasBatch, ATreeViewsWideDragMarkerLeavesTheOutlinesDrawnBeforeItOnePixelWide)
{
   // Half-transparent outlines are drawn as lines, which wait in the batch when the tree view
   // widens GL's lines for its marker.
   GuiControlProfile* glass =
      boxProfile("BatchOutlineProfile", GuiControlProfile::LeftJustify, ColorI(40, 40, 200, 128), ColorI(255, 255, 0, 160));
   for (S32 i = 0; i < 6; i++)
      makeControl<GuiButtonCtrl>(mCanvas, RectI(10 + i * 40, 10, 30, 20), glass);
   mImages.writeImage("art/tree.png", GuiFixtures::treeCells(16, 20));
   GuiControlProfile* treeProfile = textProfile("BatchTreeProfile", GuiControlProfile::LeftJustify);
   treeProfile->setDataField(StringTable::insert("bitmap"), nullptr, "art/tree");
   GuiTreeViewCtrl* tree = makeControl<GuiTreeViewCtrl>(mCanvas, RectI(10, 60, 260, 100), treeProfile);
   for (const char* name : {"First", "Second", "Third", "Fourth"})
      tree->insertItem(0, name, "", nullptr, 0, 0);
   tree->buildVisibleTree();
   // Pressed on the first row, dragged to the top of the third: the marker goes above it.
   const S32 rowHeight = tree->getItemHeight();
   auto eventAt = [&](S32 y) {
      GuiEventRecord event;
      event.mousePoint = tree->localToCanvas(Point2I(20, y));
      event.mouseClickCount = 1;
      return event;
   };
   tree->onMouseDown(eventAt(rowHeight / 2));
   tree->onMouseDragged(eventAt(2 * rowHeight + 1));

   const std::vector<U32> batched = frame(true, "guiCanvasTreeDragBatched.png");
   const std::vector<U32> atOnce = frame(false, "guiCanvasTreeDragUnbatched.png");
   expectSameFrames(batched, atOnce);
   // The marker is drawn, grey, two pixels high, across the tree's rows above the third.
   const S32 markerTop = 60 + 2 * rowHeight - 1;
   U32 markerPixels = 0;
   for (S32 y = markerTop - 1; y <= markerTop + 2; y++)
      markerPixels += batched[y * Width + 50] == 0x808080u;
   EXPECT_EQ(markerPixels, 2u);
}
