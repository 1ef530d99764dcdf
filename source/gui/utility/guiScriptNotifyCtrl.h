// GuiScriptNotifyCtrl: a plain container that reports its own layout and focus events to
// script, each through a callback that a field switches on.
#pragma once

#include "gui/core/guiControl.h"

class GuiScriptNotifyCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiScriptNotifyCtrl, GuiControl);

   [[gnu::cold]] static void declareFields();

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void setFirstResponder() override;
   void setFirstResponder(GuiControl* child) override;
   void onLoseFirstResponder() override;

private:
   // Calls the script method when its flag is set and the namespaces define it, with the
   // child's id when a child is given.
   void notify(bool flag, const char* method, GuiControl* child = nullptr);
   // "onGainFirstResponder" once this control holds the screen's focus.
   void notifyGainedFocus();

   bool mOnChildAdded = false;
   bool mOnChildRemoved = false;
   bool mOnResize = false;
   bool mOnChildResized = false;
   bool mOnParentResized = false;
   bool mOnLoseFirstResponder = false;
   bool mOnGainFirstResponder = false;
};
