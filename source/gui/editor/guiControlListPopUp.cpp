// GuiControlListPopUp: fills itself with the control classes, leaving out the canvas and the
// input-capture control (and what derives from them), which cannot be placed in a screen.
#include "gui/editor/guiControlListPopUp.h"

#include "gui/core/guiCanvas.h"
#include "gui/utility/guiInputCtrl.h"

IMPLEMENT_CONSOLE_CLASS(GuiControlListPopUp);

bool GuiControlListPopUp::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clear();
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (rep->isClass(GuiControl::getStaticClassRep()) && !rep->isClass(GuiCanvas::getStaticClassRep()) &&
          !rep->isClass(GuiInputCtrl::getStaticClassRep()))
         addEntry(rep->getClassName(), 0, 0);
   sort();
   return true;
}
