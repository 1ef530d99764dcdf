// GuiInspectorGroup: one collapsible group of inspector rows, "General" for the fields outside
// every field group or a field group's name; its content is a stack of rows, one per field (one
// per element of an array field), typed rows chosen through the fields' console types.
#pragma once

#include "console/consoleObject.h"
#include "gui/containers/guiRolloutCtrl.h"

class GuiInspector;
class GuiInspectorField;
class GuiStackControl;

class GuiInspectorGroup : public GuiRolloutCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorGroup, GuiRolloutCtrl);

   GuiInspectorGroup();
   GuiInspectorGroup(SimObject* target, const char* groupName, GuiInspector* inspector);
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;

   // The typed row for a console type, or none for the plain text row.
   virtual GuiInspectorField* createFieldForType(S32 typeId);
   // The first row whose field name equals the name, ignoring case.
   virtual GuiInspectorField* findField(const char* name);
   // Refreshes the rows that exist and makes the missing ones; false without a target.
   virtual bool refreshFields();
   // Animates to the height that shows every row (the header alone without content).
   virtual void expandToFit();
   virtual bool buildContent();

   GuiInspector* getInspector() const;
   SimObject* getTarget() const { return mTarget; }
   GuiStackControl* getContent() const;
   // The rows, in display order.
   Vector<GuiInspectorField*> getFields() const;

protected:
   // Registers the row and adds it to the content; a row that refuses is deleted.
   bool addRow(GuiInspectorField* row);
   // A row for a field (or one element of it), typed when its console type names a row class.
   GuiInspectorField* makeRow(const AbstractClassRep::Field& field, const char* index);

   SimObjectPtr<SimObject> mTarget;
   SimObjectPtr<SimObject> mInspector;
   SimObjectPtr<SimObject> mContent;
};
