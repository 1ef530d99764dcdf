// GuiInspectorField: binding a row to a field, building and placing its text edit, reading
// and applying the value, drawing the caption, and the row's "apply" method.
#include "gui/editor/guiInspectorField.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "gui/controls/buttons/guiButtonCtrl.h"
#include "gui/controls/menus/guiPopUpCtrl.h"
#include "gui/controls/text/guiTextEditCtrl.h"
#include "gui/core/guiProfile.h"
#include "gui/editor/guiInspector.h"
#include "gui/editor/guiInspectorGroup.h"
#include "gui/editor/guiInspectorPopUpRows.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

// Ties an edit control to a field of the target. A row needs its target and field before it is
// registered, because onAdd builds the edit control, places it and fills it with the current
// value. From then on the control's commands call apply with the new text, which applyValue writes
// to the target and shows again. Derived rows change the kind of control through buildEditControl
// and the source of the value through readValue and applyValue. Group, target and edit control are
// held weakly and checked before use.
IMPLEMENT_CONSOLE_CLASS(GuiInspectorField);

namespace
{
// The caption ends this far left of the column edge.
constexpr S32 CaptionGap = 6;
} // namespace

GuiInspectorField::GuiInspectorField()
{
   // An empty string rather than null, since onRender reads the first character without a null
   // check.
   mCaption = StringTable::insert("");
   mBounds = RectI(0, 0, 100, 18);
   mCanSave = false;
}

GuiInspectorField::GuiInspectorField(GuiInspectorGroup* group, SimObject* target,
                                     const AbstractClassRep::Field* field)
   : GuiInspectorField()
{
   mGroup = group;
   mTarget = target;
   mField = field;
   if (field)
      mCaption = StringTable::insert(field->fieldName);
}

void GuiInspectorField::useProfile(GuiControl* control, const char* profileName)
{
   // A profile name that is not found leaves the control with the profile it has.
   GuiControlProfile* profile = nullptr;
   if (Sim::findObject(profileName, profile))
      control->changeProfile(profile);
}

void GuiInspectorField::attachGroup(GuiInspectorGroup* group)
{
   mGroup = group;
}

void GuiInspectorField::bindField(const AbstractClassRep::Field* field, const char* index)
{
   mField = field;
   if (index)
   {
      mArrayIndex = StringTable::insert(index);
      char caption[256];
      // Field "color" with index "2" gets the caption "color2"; the index is also kept apart,
      // because reads and writes pass it separately.
      strFormat(caption, sizeof(caption), "%s%s", field->fieldName, index);
      mCaption = StringTable::insert(caption);
   }
   else
      mCaption = StringTable::insert(field->fieldName);
}

bool GuiInspectorField::onAdd()
{
   // Registration fails without a target, so attachTarget or the constructor must have supplied
   // one.
   if (!Parent::onAdd() || !mTarget)
      return false;
   GuiControl* edit = buildEditControl();
   if (!edit)
      return false;
   // Stored before the calls below, because placing the control and showing the value both go
   // through mEditControl.
   mEditControl = edit;
   addObject(edit);
   placeEditControl();
   useProfile(this, "GuiInspectorFieldProfile");
   showValue(readValue());
   return true;
}

void GuiInspectorField::placeEditControl()
{
   if (!mEditControl)
      return;
   const S32 column = captionColumn();
   // In a row of 100 by 18 the column is 50, so the edit starts at (51, 1) and measures 45 by 17,
   // leaving 4 pixels at the right.
   mEditControl->resize(Point2I(column + 1, 1), Point2I(mBounds.extent.x - column - 5, mBounds.extent.y - 1));
}

void GuiInspectorField::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   // Children are placed from the row's bounds, so this has to follow the parent's resize.
   placeEditControl();
}

bool GuiInspectorField::nameEditControl(GuiControl* control)
{
   if (!mTarget)
      return control->registerObject();
   char name[512];
   // A text edit for "color2" on object 1234 becomes "IE_GuiTextEditCtrl_1234_color2_Field".
   // Without a target there is no id to build from, and the control is registered unnamed.
   strFormat(name, sizeof(name), "IE_%s_%u_%s_Field", control->getClassName(), mTarget->getId(), mCaption);
   return control->registerObject(name);
}

// The edit must be registered first, as the command is built from its id: row 1500 and edit 1501
// give "1500.apply(1501.getText());". The value itself never enters the script text, so quotes in
// it cannot break the command.
void GuiInspectorField::setApplyCommands(GuiControl* edit)
{
   char command[64];
   strFormat(command, sizeof(command), "%u.apply(%u.getText());", getId(), edit->getId());
   edit->setDataField(StringTable::insert("AltCommand"), nullptr, command);
   edit->setDataField(StringTable::insert("Validate"), nullptr, command);
}

S32 GuiInspectorField::inspectorId() const
{
   GuiInspector* inspector = mGroup ? mGroup->getInspector() : nullptr;
   return inspector ? S32(inspector->getId()) : 0;
}

GuiControl* GuiInspectorField::buildEditControl()
{
   return buildTextEdit();
}

GuiControl* GuiInspectorField::buildTextEdit()
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl;
   useProfile(edit, "GuiInspectorTextEditProfile");
   // Naming also registers the edit, which has to come before setApplyCommands. On failure it is
   // still unregistered and is freed directly.
   if (!nameEditControl(edit))
   {
      delete edit;
      return nullptr;
   }
   setApplyCommands(edit);
   return edit;
}

GuiControl* GuiInspectorField::buildTextEditWithButton(SimObjectPtr<GuiControl>& button)
{
   GuiControl* edit = buildTextEdit();
   if (!edit)
      return nullptr;
   GuiButtonCtrl* browse = new GuiButtonCtrl;
   browse->setText("...");
   useProfile(browse, "GuiInspectorTypeFileNameProfile");
   if (!browse->registerObject())
   {
      delete browse;
      // The row stays usable without its button, and the caller's button pointer is left
      // untouched.
      return edit;
   }
   addObject(browse);
   browse->resize(Point2I(mBounds.point.x + mBounds.extent.x - 26, mBounds.point.y + 2),
                  Point2I(20, mBounds.extent.y - 4));
   button = browse;
   // Only the button has been added to the row here; the edit is returned for onAdd to add.
   return edit;
}

GuiPopUpMenuCtrl* GuiInspectorField::buildPopUp(bool reinspect)
{
   GuiPopUpMenuCtrl* popUp = new GuiPopUpMenuCtrl;
   useProfile(popUp, "InspectorTypeEnumProfile");
   // Shows the current value even when it is not among the entries the caller adds.
   popUp->setDataField(StringTable::insert("text"), nullptr, readValue());
   if (!nameEditControl(popUp))
   {
      delete popUp;
      return nullptr;
   }
   // Without reinspect both the inspector and the target id are 0, leaving only this row's id for
   // the command to work with.
   const U32 targetId = reinspect && mTarget ? mTarget->getId() : 0;
   InspectorPopUp::setApplyCommand(popUp, getId(), reinspect ? inspectorId() : 0, targetId);
   return popUp;
}

void GuiInspectorField::placeBesideButton(GuiControl* button)
{
   if (!mEditControl)
      return;
   // At a width of 100, left is 48, so the edit starts at x 49 and is 27 pixels wide.
   const S32 left = captionColumn() - 2;
   mEditControl->resize(Point2I(left + 1, 0), Point2I(mBounds.extent.x - left - 25, mBounds.extent.y));
   if (button)
      button->resize(Point2I(mBounds.point.x + mBounds.extent.x - 26, 2), Point2I(20, mBounds.extent.y - 4));
}

void GuiInspectorField::showValue(const char* text)
{
   // Only a text edit is updated; another kind of control, or one already deleted, is left alone.
   if (GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(mEditControl.getObject()))
      edit->setText(text);
}

StringTableEntry GuiInspectorField::fieldName()
{
   if (!mField)
      return StringTable::insert("");
   if (!mArrayIndex)
      return mField->fieldName;
   char name[256];
   strFormat(name, sizeof(name), "%s%s", mField->fieldName, mArrayIndex);
   return StringTable::insert(name);
}

void GuiInspectorField::applyValue(const char* text)
{
   if (!mField || !mTarget)
      return;
   // The notices bracket the write, so the target hears of the change both before and after its
   // field holds the new text.
   mTarget->inspectPreApply();
   mTarget->setDataField(mField->fieldName, mArrayIndex, text);
   showValue(text);
   // The pre-apply notice may have deleted the target through script.
   if (mTarget)
      mTarget->inspectPostApply();
}

const char* GuiInspectorField::readValue()
{
   if (!mField || !mTarget)
      return "";
   return mTarget->getDataField(mField->fieldName, mArrayIndex);
}

void GuiInspectorField::onRender(Point2I offset, const RectI& updateRect)
{
   if (*mCaption && mProfile && mProfile->mFont)
   {
      const S32 column = captionColumn();
      RectI captionRect(offset, Point2I(column, mBounds.extent.y));
      if (captionRect.intersect(dgl::getClipRect()))
      {
         const RectI previousClip = dgl::getClipRect();
         ColorF previousColor;
         dgl::getBitmapModulation(&previousColor);
         // Clip rectangle and modulation colour are shared drawing state, so both are saved above
         // and put back before the parent draws.
         dgl::setModulationColor(mProfile->mFontColors[0]);
         dgl::setClipRect(RectI(captionRect.point, Point2I(column, captionRect.extent.y)));
         GFont* font = mProfile->mFont;
         // Right-aligns the caption: with a column of 50, a 30 pixel caption starts at 14 and ends
         // 6 short of the column. A 60 pixel one starts at -16, and the clip cuts off its
         // beginning.
         const S32 x = offset.x + column - S32(font->getStrWidth(mCaption)) - CaptionGap;
         // Centres the text vertically, rounding down: a row of 18 and a font of 13 give 2.
         const S32 y = offset.y + S32(mFloorF((mBounds.extent.y - S32(font->getHeight())) * 0.5f));
         dgl::drawText(font, Point2I(x, y), mCaption, mProfile->mFontColors, 9);
         dgl::setBitmapModulation(previousColor);
         dgl::setClipRect(previousClip);
      }
   }
   Parent::onRender(offset, updateRect);
}

// The entry point for the commands set in setApplyCommands. applyValue is virtual, so a dynamic
// field's row stores through its own version.
ConsoleMethod(GuiInspectorField, apply, void, 3, 3, "(newValue) Writes the value into the inspected field.")
{
   object->applyValue(argv[2]);
}
