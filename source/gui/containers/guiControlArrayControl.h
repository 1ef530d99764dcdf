// GuiControlArrayControl: a container that lays its children out in a grid of columns with
// their own widths (-1 takes the rest of the width) and rows of one fixed height.
#pragma once

#include "gui/core/guiControl.h"

class GuiControlArrayControl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiControlArrayControl, GuiControl);

   GuiControlArrayControl();

   [[gnu::cold]] static void declareFields();

   void inspectPostApply() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;

private:
   S32 mColCount = 0;
   Vector<S32> mColumnSizes;
   S32 mRowSize = 30;
   S32 mRowSpacing = 2;
   S32 mColSpacing = 0;
};
