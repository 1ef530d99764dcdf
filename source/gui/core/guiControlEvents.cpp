// GuiControl's default answers to input: raw events and most mouse buttons are ignored, mouse
// moves, wheel turns and keys travel up to the parent, and the editor's offers are declined.
#include "gui/core/guiControl.h"

// Supplies the answers a control gives when its class overrides nothing. An event that travels
// does so by calling the same handler on getParent, so the first ancestor with its own override
// takes it, and wheel turns and keys that pass the top come back false. Mouse moves and wheel
// turns stop at a hidden or sleeping control; keys climb regardless of either state.
bool GuiControl::onInputEvent(const InputEvent&)
{
   return false;
}

void GuiControl::onMouseUp(const GuiEventRecord&)
{
}

void GuiControl::onMouseDown(const GuiEventRecord&)
{
}

void GuiControl::onMouseMove(const GuiEventRecord& event)
{
   if (!mVisible || !mAwake)
      return;
   if (GuiControl* parent = getParent())
      parent->onMouseMove(event);
}

void GuiControl::onMouseDragged(const GuiEventRecord&)
{
}

void GuiControl::onMouseEnter(const GuiEventRecord&)
{
}

void GuiControl::onMouseLeave(const GuiEventRecord&)
{
}

bool GuiControl::onMouseWheelUp(const GuiEventRecord& event)
{
   // True ends the climb here, so a hidden or sleeping control uses up the turn instead of passing
   // it to its parent.
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelUp(event) : false;
}

bool GuiControl::onMouseWheelDown(const GuiEventRecord& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelDown(event) : false;
}

void GuiControl::onRightMouseDown(const GuiEventRecord&)
{
}

void GuiControl::onRightMouseUp(const GuiEventRecord&)
{
}

void GuiControl::onRightMouseDragged(const GuiEventRecord&)
{
}

void GuiControl::onMiddleMouseDown(const GuiEventRecord&)
{
}

void GuiControl::onMiddleMouseUp(const GuiEventRecord&)
{
}

void GuiControl::onMiddleMouseDragged(const GuiEventRecord&)
{
}

bool GuiControl::editorMouseDown(const GuiEventRecord&, Point2I)
{
   return false;
}

bool GuiControl::editorMouseUp(const GuiEventRecord&, Point2I)
{
   return false;
}

bool GuiControl::editorRightMouseDown(const GuiEventRecord&, Point2I)
{
   return false;
}

bool GuiControl::editorMouseDragged(const GuiEventRecord&, Point2I)
{
   return false;
}

bool GuiControl::onKeyDown(const GuiEventRecord& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onKeyDown(event) : false;
}

bool GuiControl::onKeyUp(const GuiEventRecord& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onKeyUp(event) : false;
}

bool GuiControl::onKeyRepeat(const GuiEventRecord& event)
{
   // The call is virtual: a class that overrides only onKeyDown gets repeats there too. Without an
   // override the repeat climbs as a key down, so an ancestor's onKeyRepeat is not called.
   return onKeyDown(event);
}
