// A tree view on Mesa under a virtual X server: three levels of plain items with the middle
// ones expanded, drawn with a generated bitmap array (connector and button cells in colours of
// their own) and a real font, one item selected in the highlight colour. The frame is saved as a
// PNG to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/lists/guiTreeViewCtrl.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
constexpr U32 Highlight = 0x2850A0, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;
constexpr S32 CellWidth = 16, ItemHeight = 20;

class GuiTreeViewDisplay : public GuiFontDisplayTest
{
protected:
   // The number of pixels of the rectangle within the tolerance of the colour.
   U32 countPixelsNear(const RectI& rect, U32 rgb, S32 tolerance) const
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

TEST_F(GuiTreeViewDisplay, ExpandedItemsAndASelectionAreDrawn)
{
   mImages.writeImage("art/tree.png", GuiFixtures::treeCells(CellWidth, ItemHeight));
   GuiControlProfile* profile = textProfile("TreeTextProfile", GuiControlProfile::LeftJustify);
   profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/tree");
   profile->mFillColorHL = ColorI(40, 80, 160);
   profile->mFontColors[3] = ColorI(255, 255, 0);
   GuiControlProfile* scrollProfile = makeProfile("TreeScrollProfile");
   scrollProfile->mOpaque = true;
   scrollProfile->mFillColor = ColorI(0, 0, 0);
   scrollProfile->mBorderThickness = 0;

   GuiScrollCtrl* scroll = makeControl<GuiScrollCtrl>(nullptr, RectI(20, 20, 300, 200), scrollProfile);
   scroll->setField("hScrollBar", "alwaysOff");
   scroll->setField("vScrollBar", "alwaysOff");
   GuiTreeViewCtrl* tree = makeControl<GuiTreeViewCtrl>(scroll, RectI(0, 0, 300, 20), profile);
   tree->setField("destroyTreeOnSleep", "0");
   mCanvas->addObject(scroll);
   ASSERT_TRUE(tree->isAwake());
   ASSERT_EQ(profile->mBitmapArrayRects.size(), 13u);

   const S32 root = tree->insertItem(0, "Scene", "", nullptr, 0, 0);
   const S32 actors = tree->insertItem(root, "Actors", "", nullptr, 0, 0);
   tree->insertItem(actors, "Player", "", nullptr, 0, 0);
   const S32 enemy = tree->insertItem(actors, "Enemy", "", nullptr, 0, 0);
   const S32 lights = tree->insertItem(root, "Lights", "", nullptr, 0, 0);
   tree->insertItem(lights, "Sun", "", nullptr, 0, 0);
   tree->setItemExpanded(actors, true);
   tree->setItemSelected(enemy, true);
   tree->buildVisibleTree();
   // Scene, Actors, Player, Enemy, Lights (collapsed, so Sun is hidden).
   ASSERT_EQ(tree->getVisibleItems().size(), 5u);

   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
   saveShot("guiTreeViewDisplay.png");

   const S32 left = 20, top = 20, tab = 16;
   auto rowMiddle = [&](S32 row) { return top + row * ItemHeight + ItemHeight / 2; };
   expectPixels({
      {left + 8, rowMiddle(0), Green, "Scene's expanded button (first top-level item)"},
      {left + tab + 8, rowMiddle(1), Green, "Actors' expanded button"},
      {left + 2 * tab + 8, rowMiddle(2), Red, "Player's connector"},
      {left + 2 * tab + 8, rowMiddle(3), Red, "Enemy's connector"},
      {left + tab + 8, rowMiddle(4), Blue, "Lights' collapsed button"},
      {left + 2 * tab + CellWidth + 4, rowMiddle(3), Highlight, "Enemy's selection box"},
   });
   // The selected item's text is drawn in yellow over the highlight; the others in white.
   EXPECT_GT(countPixelsNear(RectI(left + 2 * tab + CellWidth, top + 3 * ItemHeight, 60, ItemHeight), 0xFFFF00, 60), 10u);
   EXPECT_GT(countPixelsNear(RectI(left + 2 * tab + CellWidth, top + 2 * ItemHeight, 60, ItemHeight), 0xFFFFFF, 60), 10u);
   EXPECT_EQ(countPixelsNear(RectI(left + 2 * tab + CellWidth, top + 2 * ItemHeight, 60, ItemHeight), Highlight, 8), 0u);
}
