// GuiStackControl: a container that places its visible children one after another, top to
// bottom or left to right with a gap after each, and grows to hold them.
#pragma once

#include "gui/core/guiControl.h"

class GuiStackControl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiStackControl, GuiControl);

   enum StackingOptions : S32
   {
      horizStackLeft = 0,
      horizStackRight = 1,
      vertStackTop = 2,
      vertStackBottom = 3,
      stackingTypeVert = 4,
      stackingTypeHoriz = 5,
      stackingTypeDyn = 6,
   };

   GuiStackControl();

   [[gnu::cold]] static void declareFields();

   bool reOrder(SimObject* object, SimObject* target = nullptr) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   bool onWake() override;

   // Places the children again by the stacking rule; nothing while stacking is switched off.
   void updateStack();
   // Switches re-stacking off (on = true) so that many children can be added at once; the
   // caller switches it back on and calls updateStack.
   void setStacking(bool on) { mStacking = on; }
   // The gap after each child.
   void setPadding(S32 padding) { mPadding = padding; }

private:
   void stackHorizontal();
   void stackVertical();
   void stackFromBottom();

   bool mStacking = false;
   S32 mPadding = 0;
   S32 mHorizStacking = horizStackLeft;
   S32 mVertStacking = vertStackTop;
   S32 mStackingType = stackingTypeVert;
};
