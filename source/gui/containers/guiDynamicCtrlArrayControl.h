// GuiDynamicCtrlArrayControl: a container that lays its visible children out in equal cells,
// as many columns as fit its width, and takes the height of the rows it fills.
#pragma once

#include "gui/core/guiControl.h"

class GuiDynamicCtrlArrayControl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiDynamicCtrlArrayControl, GuiControl);

   GuiDynamicCtrlArrayControl();

   [[gnu::cold]] static void declareFields();

   void inspectPostApply() override;
   void addObject(SimObject* object) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;

   // Places the visible children in their cells again and sets the height to the rows used.
   void refreshLayout();

   S32 getColCount() const { return mColCount; }

private:
   S32 mColCount = 0;
   S32 mRowSize = 64;
   S32 mColSize = 64;
   S32 mRowSpacing = 0;
   S32 mColSpacing = 0;
   bool mArranging = false;
};
