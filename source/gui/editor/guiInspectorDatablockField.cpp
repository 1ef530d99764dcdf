// GuiInspectorDatablockField: the datablock class by name and the pop-up of its datablocks,
// named Z before A.
#include "gui/editor/guiInspectorDatablockField.h"

#include <strings.h>

#include "console/console.h"
#include "gui/controls/menus/guiPopUpCtrl.h"
#include "gui/editor/guiInspectorPopUpRows.h"
#include "sim/simDatablock.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

// Lets a row choose among existing datablocks. The class name is resolved to its class record
// first, and when the row is built that record filters the datablock group down to the names
// offered.
IMPLEMENT_CONSOLE_CLASS(GuiInspectorDatablockField);

void GuiInspectorDatablockField::setClassName(const char* className)
{
   // Reset before the search, so an unknown name leaves no class and an empty list instead of the
   // previous class's datablocks.
   mDatablockClass = nullptr;
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (!strcasecmp(rep->getClassName(), className))
      {
         mDatablockClass = rep;
         return;
      }
   Con::warnf("GuiInspectorDatablockField::setClassName - no class '%s' found!", className);
}

GuiControl* GuiInspectorDatablockField::buildEditControl()
{
   // Passing true makes a choice inspect the target again after it is applied.
   GuiPopUpMenuCtrl* popUp = buildPopUp(true);
   if (!popUp)
      return nullptr;
   Vector<StringTableEntry> names;
   // Datablocks without a name are skipped, since the name is what the list offers.
   if (mDatablockClass)
      for (SimObject* object : *Sim::getDataBlockGroup())
         if (dynamic_cast<SimDataBlock*>(object) && object->getName() && object->getClassRep() &&
             object->getClassRep()->isClass(mDatablockClass))
            names.push_back(object->getName());
   InspectorPopUp::addSortedNames(popUp, names, true);
   return popUp;
}
