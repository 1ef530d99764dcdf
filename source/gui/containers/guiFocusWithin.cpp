// Tab focus kept inside one container.
#include "gui/containers/guiFocusWithin.h"

#include "gui/core/guiControl.h"

GuiControl* focusableWithin(GuiControl* container, GuiControl* current, bool firstCall, bool previous)
{
   if (firstCall)
      GuiControl::resetFocusSearch();
   if (!container->containsControl(current))
      return nullptr;
   for (SimObject* object : *container)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      GuiControl* found = previous ? child->prevFocusable(current, false) : child->nextFocusable(current, false);
      if (found)
      {
         container->rememberFirstResponder(found);
         return found;
      }
   }
   // Nothing after (before) the current control: wrap around inside the container.
   GuiControl* wrapped = previous ? container->lastFocusable() : container->firstFocusable();
   container->rememberFirstResponder(wrapped);
   return wrapped;
}
