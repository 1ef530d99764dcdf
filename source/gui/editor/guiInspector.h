// GuiInspector: a stack of collapsible groups showing the fields of one object, "General" for
// the fields outside every field group, one group per field group of the class, and a group
// for the object's dynamic fields. Inspecting the same object again refreshes the rows.
#pragma once

#include "gui/containers/guiStackControl.h"

class GuiInspectorGroup;

class GuiInspector : public GuiStackControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspector, GuiStackControl);

   GuiInspector();

   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;

   void inspectObject(SimObject* object);
   // Forgets the target and deletes every group.
   void clearGroups();
   SimObject* getInspectObject() const { return mTarget; }
   // The groups, in display order.
   Vector<GuiInspectorGroup*> getGroups() const;

private:
   // The group of that name (ignoring case), or none.
   GuiInspectorGroup* findGroup(const char* name) const;
   // Registers the group (which fills it) and adds it; a group that refuses is deleted.
   void addGroup(GuiInspectorGroup* group);

   SimObjectPtr<SimObject> mTarget;
};
