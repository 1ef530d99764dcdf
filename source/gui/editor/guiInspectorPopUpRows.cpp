// The inspector's pop-up rows: sorted name lists and apply commands that name objects by id.
#include "gui/editor/guiInspectorPopUpRows.h"

#include <strings.h>

#include <algorithm>

#include "gui/controls/menus/guiPopUpCtrl.h"
#include "platform/platformString.h"

// Fills pop-up menus with sorted names and gives them a script command built purely from object
// ids.
void InspectorPopUp::addSortedNames(GuiPopUpMenuCtrl* popUp, Vector<StringTableEntry> names, bool descending)
{
   // The sort is stable, so names that differ only in case keep their incoming order in both
   // directions.
   std::stable_sort(names.begin(), names.end(), [descending](StringTableEntry a, StringTableEntry b) {
      const S32 order = strcasecmp(a, b);
      return descending ? order > 0 : order < 0;
   });
   for (StringTableEntry name : names)
      popUp->addEntry(name, 0, 0);
}

void InspectorPopUp::setApplyCommand(GuiPopUpMenuCtrl* popUp, U32 rowId, S32 inspectorId, U32 targetId)
{
   char command[128];
   // With row 1201, pop-up 1202, inspector 1100 and target 900 the command is
   // "1201.apply(1202.getText());1100.inspect(900);"; an inspector id of 0 drops the second call.
   if (inspectorId)
      strFormat(command, sizeof(command), "%u.apply(%u.getText());%d.inspect(%u);", rowId, popUp->getId(), inspectorId,
                targetId);
   else
      strFormat(command, sizeof(command), "%u.apply(%u.getText());", rowId, popUp->getId());
   popUp->setDataField(StringTable::insert("Command"), nullptr, command);
}
