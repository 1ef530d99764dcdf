// GuiInspectorDynamicGroup: the inspector group of the object's dynamic fields, one row per
// field sorted by name, with a button that adds a field under a name not yet taken.
#pragma once

#include "gui/editor/guiInspectorGroup.h"
#include "sim/simFieldDictionary.h"

class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorDynamicGroup, GuiInspectorGroup);

   GuiInspectorDynamicGroup() = default;
   GuiInspectorDynamicGroup(SimObject* target, const char* groupName, GuiInspector* inspector)
      : GuiInspectorGroup(target, groupName, inspector)
   {
   }

   // Rebuilds a row for every dynamic field; the rows it replaces are deleted once the current
   // event is over (a row's own button may be what asked for the refresh).
   bool refreshFields() override;
   bool buildContent() override;

   // The target's dynamic field of that name (ignoring case), or none.
   virtual DynamicFieldDictionary::Entry* findDynamicEntry(const char* name);
   // Adds "dynamicField" (or the first free "dynamicField001" ... "dynamicField099") with the
   // value "defaultValue".
   void addDynamicField();

private:
   // The row that holds the add button; always the content's last child.
   SimObjectPtr<GuiControl> mAddRow;
};
