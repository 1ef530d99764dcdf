// GuiConsole: the console's log as a list, one printed line a row, coloured by level. It grows as
// lines arrive and follows the newest line while its scroll view shows the bottom.
#pragma once

#include "gui/controls/lists/guiArrayCtrl.h"

class GuiConsole : public GuiArrayCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiConsole, GuiArrayCtrl);

   GuiConsole();

   // Takes in the lines printed since the last frame.
   void preRender() override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   const Point2I& getCellSize() const { return mCellSize; }

private:
   // The widest of the log lines [first, end) in the font, plus the margins; 0 for none.
   S32 widestLine(S32 first, S32 end);
};
