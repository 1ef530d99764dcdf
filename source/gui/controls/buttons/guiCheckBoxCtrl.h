// GuiCheckBoxCtrl: a toggle drawn as a cell of its profile's bitmap array beside its label,
// which may use a third, inactive state that a click still reaches (inactive, on, off,
// inactive again). GuiRadioCtrl: the same as a radio button.
#pragma once

#include "gui/controls/buttons/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
public:
   GUI_DRAWS_ONLY_ITS_STATE(GuiCheckBoxCtrl)
   DECLARE_CONSOLE_CLASS(GuiCheckBoxCtrl, GuiButtonBaseCtrl);

   GuiCheckBoxCtrl();

   [[gnu::cold]] static void declareFields();

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onAction() override;
   const char* getValue() override;

   // Below 0 makes the box inactive (with the inactive state in use); 0 and above make it
   // active, then off or on.
   void setStateOn(S32 state);
   // How far the check bitmap sits from the left edge.
   void setIndent(S32 indent) { mIndent = indent; }

protected:
   S32 mIndent = 0;
   bool mUseInactiveState = false;
};

class GuiRadioCtrl : public GuiCheckBoxCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiRadioCtrl, GuiCheckBoxCtrl);

   GuiRadioCtrl();
};
