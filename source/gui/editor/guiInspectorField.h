// GuiInspectorField: one row of the inspector, a caption left of the middle and an edit control
// right of it, bound to one persistent field (or one element of an array field) of the
// inspected object. Edited values come back through the row's "apply" method, so the edit
// controls stay ordinary controls whose commands name the row and themselves by id only.
#pragma once

#include "console/consoleObject.h"
#include "gui/core/guiControl.h"

class GuiInspectorGroup;
class GuiPopUpMenuCtrl;

class GuiInspectorField : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorField, GuiControl);

   GuiInspectorField();
   GuiInspectorField(GuiInspectorGroup* group, SimObject* target, const AbstractClassRep::Field* field);

   bool onAdd() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   virtual void attachTarget(SimObject* object) { mTarget = object; }
   virtual void attachGroup(GuiInspectorGroup* group);
   // Binds the field; with an index the row edits that element and its caption ends with it.
   virtual void bindField(const AbstractClassRep::Field* field, const char* index);
   virtual GuiControl* buildEditControl();
   virtual void showValue(const char* text);
   // The field name with the element index after it, the field name alone, or "".
   virtual StringTableEntry fieldName();
   // Writes the text into the target's field between its pre- and post-apply notices.
   virtual void applyValue(const char* text);
   virtual const char* readValue();

   GuiControl* getEditControl() const { return mEditControl; }
   StringTableEntry getCaption() const { return mCaption; }
   SimObject* getTarget() const { return mTarget; }
   // Where the caption column ends and the edit control begins: half the row's width.
   S32 captionColumn() const { return mBounds.extent.x >> 1; }

   // Sets the control's profile to the profile object of that name when there is one.
   static void useProfile(GuiControl* control, const char* profileName);

protected:
   // The plain row's text edit: named, its commands handing its text to this row's apply.
   GuiControl* buildTextEdit();
   // The text edit with a "..." button at the row's right end (the button held in button);
   // the text edit alone when the button cannot be made.
   GuiControl* buildTextEditWithButton(SimObjectPtr<GuiControl>& button);
   // The pop-up showing the field's value, named, whose command hands the chosen text to this
   // row's apply and then, with reinspect, inspects the target again so that every row shows
   // what the choice changed; null when it cannot be named. The caller adds the entries.
   GuiPopUpMenuCtrl* buildPopUp(bool reinspect);
   // Narrows the edit control to leave room for the button and places the button.
   void placeBesideButton(GuiControl* button);
   // Registers the edit control, named after its class, the target's id and the caption.
   bool nameEditControl(GuiControl* control);
   // Places the edit control right of the caption column.
   void placeEditControl();
   // Sets the text edit's commands to hand its text to this row's apply.
   void setApplyCommands(GuiControl* edit);
   // The id of the inspector the row's group belongs to, 0 without one.
   S32 inspectorId() const;

   StringTableEntry mCaption;
   SimObjectPtr<GuiInspectorGroup> mGroup;
   SimObjectPtr<SimObject> mTarget;
   const AbstractClassRep::Field* mField = nullptr;
   StringTableEntry mArrayIndex = nullptr;
   SimObjectPtr<GuiControl> mEditControl;
};
