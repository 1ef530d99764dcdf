// GuiScriptNotifyCtrl: the control's layout and focus events, passed on to script.
#include "gui/utility/guiScriptNotifyCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

// Passes layout and focus events to script methods, each behind a boolean field of the same name.
// The overrides that have parent work to do run it first and then call notify, so a script handler
// sees the finished state. Focus gains take an extra step through notifyGainedFocus, which checks
// who really holds the focus.
IMPLEMENT_CONSOLE_CLASS(GuiScriptNotifyCtrl);

void GuiScriptNotifyCtrl::declareFields()
{
   // The switches come first, ahead of the inherited fields.
   addGroup("Callbacks");
   addField("onChildAdded", TypeBool, FieldOffset(mOnChildAdded, GuiScriptNotifyCtrl));
   addField("onChildRemoved", TypeBool, FieldOffset(mOnChildRemoved, GuiScriptNotifyCtrl));
   addField("onChildResized", TypeBool, FieldOffset(mOnChildResized, GuiScriptNotifyCtrl));
   addField("onParentResized", TypeBool, FieldOffset(mOnParentResized, GuiScriptNotifyCtrl));
   addField("onResize", TypeBool, FieldOffset(mOnResize, GuiScriptNotifyCtrl));
   addField("onLoseFirstResponder", TypeBool, FieldOffset(mOnLoseFirstResponder, GuiScriptNotifyCtrl));
   addField("onGainFirstResponder", TypeBool, FieldOffset(mOnGainFirstResponder, GuiScriptNotifyCtrl));
   endGroup("Callbacks");
   Parent::declareFields();
}

void GuiScriptNotifyCtrl::notify(bool flag, const char* method, GuiControl* child)
{
   // An enabled switch without a matching script method is silently ignored.
   if (!flag || !isMethod(method))
      return;
   // The count includes the method name, so a child's id makes it 2.
   if (child)
      Con::executef(this, 2, method, child->getIdString());
   else
      Con::executef(this, 1, method);
}

void GuiScriptNotifyCtrl::notifyGainedFocus()
{
   // Setting the focus may leave another control holding it, for instance the given child, and
   // then nothing is sent. No earlier state is kept, so setting it again on the holder notifies
   // again.
   if (isFirstResponder())
      notify(mOnGainFirstResponder, "onGainFirstResponder");
}

void GuiScriptNotifyCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   // Sent on every call, even when position and extent are unchanged.
   notify(mOnResize, "onResize");
}

void GuiScriptNotifyCtrl::onChildResized(GuiControl* child)
{
   notify(mOnChildResized, "onChildResized", child);
}

void GuiScriptNotifyCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   notify(mOnParentResized, "onParentResized");
}

void GuiScriptNotifyCtrl::onChildRemoved(GuiControl* child)
{
   notify(mOnChildRemoved, "onChildRemoved", child);
}

void GuiScriptNotifyCtrl::onChildAdded(GuiControl* child)
{
   notify(mOnChildAdded, "onChildAdded", child);
}

void GuiScriptNotifyCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
   notifyGainedFocus();
}

void GuiScriptNotifyCtrl::setFirstResponder(GuiControl* child)
{
   Parent::setFirstResponder(child);
   notifyGainedFocus();
}

void GuiScriptNotifyCtrl::onLoseFirstResponder()
{
   Parent::onLoseFirstResponder();
   notify(mOnLoseFirstResponder, "onLoseFirstResponder");
}
