// The menu bar on Mesa under a virtual X server: a bar with its File menu open, showing the
// open title's highlight box, the rows in a real font, a separator row and a submenu arrow; and
// the submenu opened beside it. The frames are saved as PNGs to look at.
#include <gtest/gtest.h>

#include "console/console.h"
#include "gui/controls/menus/guiMenuBar.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
// Builds a menu bar by script, then drives it by passing mouse events straight to the bar and its
// list instead of through the canvas. The press creates the item list, and hovering over a row of
// that list creates the submenu, so the steps must run in this order. Row positions are worked out
// from the list's origin and cell size, because they depend on the font. The colours repeat those
// of the bar's profile: 80 is 0x50 and (40, 80, 160) is 0x2850A0.
constexpr U32 BarFill = 0x000050, OpenBox = 0x2850A0, OpenFrame = 0xFFFF00, Grey = 0x808080, White = 0xFFFFFF;

class GuiMenuBarDisplay : public GuiFontDisplayTest
{
protected:
   GuiMenuBar* makeBar()
   {
      GuiControlProfile* profile = textProfile("MenuBarProfile", GuiControlProfile::LeftJustify);
      profile->mOpaque = true;
      profile->mModal = true;
      profile->mFillColor = ColorI(0, 0, 80);
      profile->mFillColorHL = ColorI(40, 80, 160);
      profile->mBorderColorHL = ColorI(255, 255, 0);
      profile->mFontColors[1] = ColorI(255, 255, 0);
      GuiMenuBar* bar = new GuiMenuBar;
      bar->changeProfile(profile);
      // The script below finds the bar by this name, so registration comes first. EXPECT is used
      // because gtest's ASSERT macros cannot return from a function that has a return value.
      EXPECT_TRUE(bar->registerObject("DisplayBar"));
      bar->resize(Point2I(0, 0), Point2I(320, 24));
      mCanvas->pushDialog(bar);
      // The order of the items fixes the rows the test computes with: Open is 0, the separator 1,
      // Recent 2 and Exit 3.
      Con::evaluate("DisplayBar.addMenu(\"File\", 1);"
                    "DisplayBar.addMenuItem(File, \"Open\", 10, \"ctrl o\");"
                    "DisplayBar.addMenuItem(File, \"-\", 11);"
                    "DisplayBar.addMenuItem(File, \"Recent\", 12);"
                    "DisplayBar.setMenuItemSubmenuState(File, Recent, true);"
                    "DisplayBar.addSubmenuItem(File, Recent, \"First game\", 20);"
                    "DisplayBar.addSubmenuItem(File, Recent, \"Second game\", 21);"
                    "DisplayBar.addMenuItem(File, \"Exit\", 13);"
                    "DisplayBar.addMenu(\"Edit\", 2);"
                    "DisplayBar.addMenuItem(Edit, \"Undo\", 30);");
      // Called by hand because draw() goes straight to renderChildren, and the test presses a
      // title before the first draw.
      bar->preRender();
      return bar;
   }

   void draw(const char* shot)
   {
      mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
      saveShot(shot);
   }
};
} // namespace

TEST_F(GuiMenuBarDisplay, AnOpenMenuShowsItsRowsBelowTheHighlightedTitle)
{
   GuiMenuBar* bar = makeBar();
   GuiEventRecord press;
   press.mousePoint = Point2I(8, 8);
   bar->onMouseDown(press);
   GuiMenuTextListCtrl* list = bar->getItemList();
   ASSERT_NE(list, nullptr);
   const GuiMenuBar::Menu* file = bar->findMenu("File");
   const Point2I origin = list->localToCanvas(Point2I(0, 0));
   const Point2I cell = list->getCellSize();
   // The bar sits at the canvas origin, so the title's height is also the y at which the list's
   // parent must begin.
   EXPECT_EQ(list->getParent()->getPosition(), Point2I(0, file->bounds.extent.y));
   draw("guiMenuBarOpen.png");

   // Middle of row 1: with a list at y 24 and cells 18 high, 24 + 18 + 9 = 51.
   const S32 separatorY = origin.y + cell.y + cell.y / 2;
   expectPixels({
      {300, 12, BarFill, "bar fill right of the titles"},
      {1, 5, OpenFrame, "open title's frame"},
      {3, 5, OpenBox, "open title's highlight box"},
      {origin.x + 4, separatorY, Grey, "separator line"},
      {origin.x + 4, separatorY + 1, White, "separator's light line"},
      {origin.x + cell.x - 10, origin.y + 2 * cell.y + cell.y / 2, White, "submenu arrow"},
      {origin.x + cell.x - 2, origin.y + 3 * cell.y + cell.y / 2, BarFill, "row fill right of the text"},
   });
   // Row 0 holds "Open" and its key text in white.
   U32 textPixels = 0;
   glFinish();
   // Each match adds 1. The tolerance of 60 lets in slightly blended glyph edges, and row 0 has
   // neither separator nor arrow, so the white comes from text.
   for (S32 x = origin.x; x < origin.x + cell.x; x++)
      for (S32 y = origin.y; y < origin.y + cell.y; y++)
         textPixels += pixelNear(x, y, White, 60);
   EXPECT_GT(textPixels, 20u);

   // Hovering over Recent opens the submenu to the right of the list.
   GuiEventRecord hover;
   // Four pixels into the list and halfway down row 2, in canvas coordinates like the press.
   hover.mousePoint = origin + Point2I(4, 2 * cell.y + cell.y / 2);
   list->onMouseMove(hover);
   GuiMenuTextListCtrl* submenu = bar->getSubmenuList();
   ASSERT_NE(submenu, nullptr);
   const Point2I subOrigin = submenu->localToCanvas(Point2I(0, 0));
   // Only overlap is ruled out; a gap between list and submenu would pass.
   EXPECT_GE(subOrigin.x, origin.x + list->getExtent().x);
   draw("guiMenuBarSubmenu.png");
   U32 subText = 0;
   glFinish();
   for (S32 x = subOrigin.x; x < subOrigin.x + submenu->getExtent().x; x++)
      for (S32 y = subOrigin.y; y < subOrigin.y + submenu->getCellSize().y; y++)
         subText += pixelNear(x, y, White, 60);
   EXPECT_GT(subText, 20u) << "text of the submenu's first row";
   // Closes the menus while the bar and canvas still exist, before the fixture's TearDown.
   bar->cancelMenu();
}
