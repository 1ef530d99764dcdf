// The pop-up selector on Mesa under a virtual X server: the control open with its chosen
// entry's colour box and arrow, and below it the list of rows with their colour boxes, the
// selected row in grey. The frame is saved as a PNG to look at.
#include <gtest/gtest.h>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/menus/guiPopUpCtrl.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
constexpr U32 Fill = 0x000050, Red = 0xFF0000, Green = 0x00FF00, Grey = 0x808080, White = 0xFFFFFF, Black = 0x000000;

class GuiPopUpDisplay : public GuiFontDisplayTest
{
};
} // namespace

TEST_F(GuiPopUpDisplay, AnOpenPopUpShowsItsRowsWithColourBoxesBelowTheControl)
{
   GuiControlProfile* profile = textProfile("PopUpProfile", GuiControlProfile::LeftJustify);
   profile->mOpaque = true;
   profile->mModal = true;
   profile->mFillColor = ColorI(0, 0, 80);
   profile->mFillColorNA = ColorI(0, 0, 80);
   profile->mTextOffset = Point2I(4, 0);
   profile->mFontColors[2] = ColorI(255, 255, 255);
   profile->mFontColors[3] = ColorI(255, 255, 0);
   GuiPopUpMenuCtrl* popUp = new GuiPopUpMenuCtrl;
   popUp->changeProfile(profile);
   ASSERT_TRUE(popUp->registerObject("DisplayPopUp"));
   popUp->resize(Point2I(20, 20), Point2I(160, 22));
   GuiControl* root = makeControl(nullptr, RectI(0, 0, Width, Height));
   root->addObject(popUp);
   mCanvas->pushDialog(root);
   Con::evaluate("DisplayPopUp.add(\"Red|255|0|0\", 1);"
                 "DisplayPopUp.add(\"Green|0|255|0\", 2);"
                 "DisplayPopUp.add(\"Plain\", 3);"
                 "DisplayPopUp.setSelected(1, false);");
   popUp->onAction();
   GuiPopupTextListCtrl* list = popUp->getList();
   ASSERT_NE(list, nullptr);
   const Point2I origin = list->localToCanvas(Point2I(0, 0));
   const Point2I cell = list->getCellSize();
   // The list's scroll control starts right under the control.
   EXPECT_EQ(popUp->getScroll()->getPosition().y, 42);

   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
   saveShot("guiPopUpOpen.png");
   expectPixels({
      {100, 20, White, "control's lit top edge"},
      {100, 30, Fill, "control fill"},
      {20 + 4 + 7, 20 + 6 + 5, Red, "control's colour box"},
      {20 + 4, 20 + 6, Black, "control's colour box outline"},
      {20 + 160 - 12 + 4, 20 + 11 - 4 + 2, White, "arrow"},
      {origin.x + 4 + 7, origin.y + 2 + 5, Red, "first row's colour box"},
      {origin.x + 4 + 7, origin.y + cell.y + 2 + 5, Green, "second row's colour box"},
      {origin.x + cell.x - 3, origin.y + cell.y / 2, Grey, "selected row's grey fill"},
   });
   // The plain row's text is drawn in the profile's colour for rows neither selected nor hovered.
   U32 textPixels = 0;
   glFinish();
   for (S32 x = origin.x; x < origin.x + cell.x; x++)
      for (S32 y = origin.y + 2 * cell.y; y < origin.y + 3 * cell.y; y++)
         textPixels += pixelNear(x, y, White, 60);
   EXPECT_GT(textPixels, 20u) << "text of the plain row";
   popUp->closePopUp();
}
