// GuiInspectorDatablockField: the inspector row of a datablock reference, a pop-up of the
// names of the datablocks of the field's class.
#pragma once

#include "gui/editor/guiInspectorField.h"

class GuiInspectorDatablockField : public GuiInspectorField
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorDatablockField, GuiInspectorField);

   GuiInspectorDatablockField() = default;
   explicit GuiInspectorDatablockField(const char* className) { setClassName(className); }

   // Offers the datablocks of the class of that name (ignoring case) and of its subclasses.
   void setClassName(const char* className);
   GuiControl* buildEditControl() override;

private:
   AbstractClassRep* mDatablockClass = nullptr;
};
