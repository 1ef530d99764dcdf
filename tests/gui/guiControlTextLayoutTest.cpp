// Where text goes: the start of a line aligned in a box, and the tooltip box kept on screen.
#include <gtest/gtest.h>

#include "gui/core/guiControl.h"
#include "gui/core/guiProfile.h"

namespace
{
struct BoxCase
{
   const char* name;
   S32 justify;
   S32 textWidth, fontHeight;
   Point2I expected;
};

// A box at 10 20 of 100 x 30.
const BoxCase BoxCases[] = {
   {"left", GuiControlProfile::LeftJustify, 40, 12, Point2I(10, 29)},
   {"right", GuiControlProfile::RightJustify, 40, 12, Point2I(70, 29)},
   {"center", GuiControlProfile::CenterJustify, 41, 12, Point2I(39, 29)},
   {"right but wider than the box", GuiControlProfile::RightJustify, 140, 12, Point2I(10, 29)},
   {"center but wider than the box", GuiControlProfile::CenterJustify, 101, 12, Point2I(10, 29)},
   {"a font taller than the box rounds toward zero", GuiControlProfile::LeftJustify, 10, 33, Point2I(10, 19)},
};

struct TipCase
{
   const char* name;
   Point2I cursor;
   Point2I expectedCorner;
};

// A 50-pixel text in a 12-pixel font on a 640 x 480 screen; the box is 58 x 16.
const TipCase TipCases[] = {
   {"below and right of the cursor", Point2I(100, 100), Point2I(100, 122)},
   {"pulled in from the right edge", Point2I(600, 100), Point2I(577, 122)},
   {"exactly fitting on the right", Point2I(577, 100), Point2I(577, 122)},
   {"above the cursor near the bottom", Point2I(100, 440), Point2I(100, 419)},
   {"still fitting at the bottom", Point2I(100, 433), Point2I(100, 455)},
};
} // namespace

TEST(GuiTextLayout, ALineStartsByItsJustification)
{
   for (const BoxCase& c : BoxCases)
      EXPECT_EQ(GuiControl::textInBoxStart(Point2I(10, 20), Point2I(100, 30), c.textWidth, c.fontHeight, c.justify),
                c.expected)
         << c.name;
}

TEST(GuiTextLayout, TheTooltipBoxStaysOnScreen)
{
   for (const TipCase& c : TipCases)
   {
      const RectI box = GuiControl::tooltipBox(c.cursor, 50, 12, Point2I(640, 480));
      EXPECT_EQ(box.point, c.expectedCorner) << c.name;
      EXPECT_EQ(box.extent, Point2I(58, 16)) << c.name;
   }
}
