// GuiCanvas: the top-level controls. The content control lies at the bottom and dialogs lie
// above it sorted by layer; a control leaving the canvas goes back to "GuiGroup", asleep.
#include "gui/core/guiCanvas.h"

#include "gui/core/guiProfile.h"
#include "platformWin32/cursorManager.h"
#include "sim/simManager.h"

namespace
{
GuiControl* childAt(const SimSet& set, U32 index)
{
   return static_cast<GuiControl*>(set.at(index));
}

bool isModal(const GuiControl* control)
{
   return control->getControlProfile() && control->getControlProfile()->mModal;
}

// The control leaves its parent (which puts it to sleep) and returns to "GuiGroup".
void returnToGuiGroup(GuiControl* control)
{
   if (SimGroup* parent = control->getGroup())
      parent->removeObject(control);
   Sim::getGuiGroup()->addObject(control);
}
} // namespace

GuiControl* GuiCanvas::getContent()
{
   return empty() ? nullptr : childAt(*this, 0);
}

void GuiCanvas::rebuildAccelerators(bool allChildren)
{
   mAcceleratorMap.clear();
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      GuiControl* child = childAt(*this, U32(i));
      child->registerAccelerators();
      if (!allChildren || isModal(child))
         break;
   }
}

void GuiCanvas::afterLayersChanged(bool allChildrenRegister)
{
   resetDirtyRects();
   rebuildAccelerators(allChildrenRegister);
   refreshHoverControl();
}

void GuiCanvas::setContent(GuiControl* control)
{
   requestRedraw();
   if (!control || (!empty() && childAt(*this, 0) == control))
      return;

   // Other layer-0 children leave; dialogs of other layers stay above the new content.
   Vector<GuiControl*> leaving;
   for (SimObject* object : *this)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      if (child != control && child->getLayer() == 0)
         leaving.push_back(child);
   }
   for (GuiControl* child : leaving)
      returnToGuiGroup(child);

   if (GuiControl* focus = control->firstFocusable())
      focus->setFirstResponder();

   if (empty() || childAt(*this, 0) != control)
   {
      addObject(control);
      if (size() >= 2)
         reOrder(control, first());
   }

   afterLayersChanged(true);
   resizeToWindow();
}

void GuiCanvas::pushDialog(GuiControl* control, S32 layer)
{
   requestRedraw();
   control->setLayer(layer);
   addObject(control);
   // Children stay sorted by layer; a new dialog lies above the others of its layer.
   for (SimObject* object : *this)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      if (child->getLayer() > layer)
      {
         reOrder(control, child);
         break;
      }
   }

   control->onDialogPush();
   if (GuiControl* focus = control->firstFocusable())
      focus->setFirstResponder();

   afterLayersChanged(false);
   if (isModal(control) && mCursorEnabled)
      Input::pushCursor(0);
}

void GuiCanvas::popDialog(GuiControl* control)
{
   requestRedraw();
   if (empty())
      return;
   if (control)
   {
      if (isModal(control) && mCursorEnabled)
         Input::popCursor();
      if (control->getGroup() != this)
         return;
   }
   else
      control = static_cast<GuiControl*>(last());

   control->onDialogPop();
   returnToGuiGroup(control);

   if (empty())
      setFirstResponder(nullptr);
   else if (GuiControl* focus = static_cast<GuiControl*>(last())->getFirstResponder())
      focus->setFirstResponder();

   afterLayersChanged(false);
}

void GuiCanvas::popLayer(S32 layer)
{
   if (empty())
      return;
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      GuiControl* child = childAt(*this, U32(i));
      if (child->getLayer() == layer)
      {
         popDialog(child);
         return;
      }
   }
   popDialog(childAt(*this, 0));
}
