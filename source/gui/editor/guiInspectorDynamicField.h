// GuiInspectorDynamicField: the inspector row of one dynamic field, its name in an edit control
// of its own (renaming the field), its value in the usual edit control and a button that
// deletes the field. The row knows its field by name, so a field removed behind its back
// leaves a row that reads "" and applies nothing.
#pragma once

#include "gui/editor/guiInspectorField.h"

class GuiInspectorDynamicGroup;

class GuiInspectorDynamicField : public GuiInspectorField
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorDynamicField, GuiInspectorField);

   GuiInspectorDynamicField();
   GuiInspectorDynamicField(GuiInspectorDynamicGroup* group, SimObject* target, StringTableEntry fieldName);

   bool onAdd() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   StringTableEntry fieldName() override;
   // Stores the value edit's text, escapes collapsed, as the field's value ("" removes it).
   void applyValue(const char* text) override;
   const char* readValue() override;

   // Moves the value to the new name, which must be an identifier.
   void renameField(const char* newName);
   // Removes the field and shows the group's fields afresh.
   void deleteField();

   GuiControl* getRenameControl() const { return mRenameControl; }
   GuiControl* getDeleteButton() const { return mDeleteButton; }

private:
   bool hasField();
   GuiControl* buildRenameControl();
   // The name edit left of the column, the value edit narrowed for the delete button.
   void placeNameAndValue();

   SimObjectPtr<GuiControl> mRenameControl;
   SimObjectPtr<GuiControl> mDeleteButton;
   StringTableEntry mFieldName = nullptr;
};
