// The separator's bevel, the filter's curve and knots and the graph's plots drawn on Mesa
// under a virtual X server; the frame is saved as a PNG to look at.
#include <gtest/gtest.h>

#include "gui/controls/decor/guiSeparatorCtrl.h"
#include "gui/controls/values/guiFilterCtrl.h"
#include "gui/controls/values/guiGraphCtrl.h"
#include "gui/display/guiPixelProbe.h"

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

class GuiToolControlsDisplay : public GuiDisplayTest
{
protected:};
} // namespace

TEST_F(GuiToolControlsDisplay, TheSeparatorFilterAndGraphDrawTheirParts)
{
   GuiControlProfile* bevel = makeProfile("BevelProfile");
   bevel->mFillColor = ColorI(0, 0, 255);
   bevel->mBorderColor = ColorI(255, 0, 0);
   bevel->mBevelColorHL = ColorI(0, 255, 0);
   GuiSeparatorCtrl* vertical = makeControl<GuiSeparatorCtrl>(nullptr, RectI(10, 10, 12, 35), bevel);
   mCanvas->addObject(vertical);
   GuiSeparatorCtrl* horizontal = makeControl<GuiSeparatorCtrl>(nullptr, RectI(40, 10, 100, 20), bevel);
   horizontal->setField("Type", "Horizontal");
   mCanvas->addObject(horizontal);
   GuiSeparatorCtrl* hidden = makeControl<GuiSeparatorCtrl>(nullptr, RectI(150, 10, 12, 35), bevel);
   hidden->setField("Invisible", "1");
   mCanvas->addObject(hidden);

   GuiFilterCtrl* filter = makeControl<GuiFilterCtrl>(mCanvas, RectI(10, 60, 124, 104));
   filter->setField("filter", "0 0.5 1");
   filter->setField("controlPoints", "3");

   GuiGraphCtrl* graph = makeControl<GuiGraphCtrl>(mCanvas, RectI(150, 60, 160, 100));
   graph->setGraphType(1, "Bar");
   for (S32 i = 0; i < 200; i++)
      graph->addDatum(1, 1.0f);

   mCanvas->preRenderControls();
   render();
   saveShot("guiToolControls.png");
   // The vertical bevel: x 10 + 6, from y 10 + 2, 31 long; its left edge red, its right green.
   // The horizontal one: from x 40 + 2 at y 10 + 10, 96 long, 2 high: top red, bottom green.
   expectPixels({
      {16, 20, Red, "vertical bevel's left edge"},
      {17, 20, Green, "vertical bevel's right edge"},
      {16, 11, Black, "nothing above the vertical bevel"},
      {16, 42, Green, "vertical bevel's last row"},
      {16, 43, Black, "nothing below the vertical bevel"},
      {60, 20, Red, "horizontal bevel's top"},
      {60, 21, Green, "horizontal bevel's bottom"},
      {41, 20, Black, "the horizontal bevel starts after its margin"},
      {156, 20, Black, "an invisible separator draws nothing"},
      {10, 60, Black, "filter's outline"},
      {20, 70, White, "filter's fill"},
      {12 - 2 + 2, 60 + 2 + 100 - 2 + 2, Red, "filter's first knot at the bottom left"},
      {12 + 60, 60 + 2 + 50, Red, "filter's middle knot"},
      {200, 155, Red, "graph's bar plot"},
   });
}
