// GuiMouseEventCtrl: the mouse operations passed to script, and the modifier constants.
#include "gui/utility/guiMouseEventCtrl.h"

#include <cstdio>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/event.h"

// Forwards left, right and movement mouse events to script methods of the same names. Every
// handler ends in sendMouseEvent, which turns the record into three string arguments. Button
// presses and releases pass through pressButton and releaseButton first, which take and give back
// the mouse lock when the lockMouse field is set. No handler here calls its parent version, so
// script is the sole receiver.
IMPLEMENT_CONSOLE_CLASS(GuiMouseEventCtrl);

void GuiMouseEventCtrl::declareFields()
{
   Parent::declareFields();
   addField("lockMouse", TypeBool, FieldOffset(mLockMouse, GuiMouseEventCtrl));
   defineModifierVariables();
}

void GuiMouseEventCtrl::defineModifierVariables()
{
   // The modifier bits of the records the callbacks pass on, by name for scripts.
   Con::setIntVariable("$EventModifier::LSHIFT", SI_LSHIFT);
   Con::setIntVariable("$EventModifier::RSHIFT", SI_RSHIFT);
   // Holds both side bits, so a script should test it with a bitwise and: the result is nonzero
   // when either shift key is down, while an equality test would need both.
   Con::setIntVariable("$EventModifier::SHIFT", SI_LSHIFT | SI_RSHIFT);
   Con::setIntVariable("$EventModifier::LCTRL", SI_LCTRL);
   Con::setIntVariable("$EventModifier::RCTRL", SI_RCTRL);
   Con::setIntVariable("$EventModifier::CTRL", SI_LCTRL | SI_RCTRL);
   Con::setIntVariable("$EventModifier::LALT", SI_LALT);
   Con::setIntVariable("$EventModifier::RALT", SI_RALT);
   Con::setIntVariable("$EventModifier::ALT", SI_LALT | SI_RALT);
}

void GuiMouseEventCtrl::sendMouseEvent(const char* method, const GuiEventRecord& event)
{
   char modifier[8], point[32], clicks[8];
   std::snprintf(modifier, sizeof(modifier), "%d", event.modifier);
   // Script gets the point as one argument, x and y parted by a space, such as "120 45".
   std::snprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   std::snprintf(clicks, sizeof(clicks), "%d", event.mouseClickCount);
   // The 4 counts the method name and its three arguments.
   Con::executef(this, 4, method, modifier, point, clicks);
}

void GuiMouseEventCtrl::pressButton(const char* method, const GuiEventRecord& event)
{
   // The lock is taken before the callback, so the script handler already runs with the mouse
   // held.
   if (mLockMouse)
      lockMouse();
   sendMouseEvent(method, event);
}

void GuiMouseEventCtrl::releaseButton(const char* method, const GuiEventRecord& event)
{
   // Unlocking comes first here, so the release handler runs with the mouse already free.
   if (mLockMouse)
      unlockMouse();
   sendMouseEvent(method, event);
}

void GuiMouseEventCtrl::onMouseDown(const GuiEventRecord& event)
{
   pressButton("onMouseDown", event);
}

void GuiMouseEventCtrl::onMouseUp(const GuiEventRecord& event)
{
   releaseButton("onMouseUp", event);
}

void GuiMouseEventCtrl::onRightMouseDown(const GuiEventRecord& event)
{
   pressButton("onRightMouseDown", event);
}

void GuiMouseEventCtrl::onRightMouseUp(const GuiEventRecord& event)
{
   releaseButton("onRightMouseUp", event);
}

void GuiMouseEventCtrl::onMouseMove(const GuiEventRecord& event)
{
   sendMouseEvent("onMouseMove", event);
}

void GuiMouseEventCtrl::onMouseDragged(const GuiEventRecord& event)
{
   sendMouseEvent("onMouseDragged", event);
}

void GuiMouseEventCtrl::onMouseEnter(const GuiEventRecord& event)
{
   sendMouseEvent("onMouseEnter", event);
}

void GuiMouseEventCtrl::onMouseLeave(const GuiEventRecord& event)
{
   sendMouseEvent("onMouseLeave", event);
}

void GuiMouseEventCtrl::onRightMouseDragged(const GuiEventRecord& event)
{
   sendMouseEvent("onRightMouseDragged", event);
}
