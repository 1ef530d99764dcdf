// GuiInspectorDynamicField: the name edit and delete button, reading and applying the value,
// renaming and deleting the field, and the row's script methods. Every command the row writes
// names objects by id only: field names and values travel as arguments, never as script.
#include "gui/editor/guiInspectorDynamicField.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/escapes.h"
#include "gui/controls/buttons/guiIconButtonCtrl.h"
#include "gui/controls/text/guiTextEditCtrl.h"
#include "gui/editor/guiInspectorDynamicGroup.h"
#include "platform/platformString.h"
#include "sim/simFieldDictionary.h"

// Edits one dynamic field through the target's field dictionary, looking the name up afresh for
// each read or write. The base class builds the value edit while the row registers, then this
// class adds the name edit and the delete button and makes room for them. Script commands on those
// controls call back into renameField and deleteField by the row's id. Deleting rebuilds the whole
// group, while renaming only points this row at the new name.
IMPLEMENT_CONSOLE_CLASS(GuiInspectorDynamicField);

namespace
{
// Room the value edit gives up for the delete button.
constexpr S32 DeleteButtonRoom = 20;

// A name that can stand in script as a field name: a letter or '_', then letters, digits, '_'.
bool isIdentifier(const char* name)
{
   // The U8 casts keep characters above 127 from reaching isalpha as negative values, which it
   // does not accept. "speed2" passes; "2speed" and "" fail.
   if (!name || !(isalpha(U8(*name)) || *name == '_'))
      return false;
   for (const char* c = name + 1; *c; c++)
      if (!(isalnum(U8(*c)) || *c == '_'))
         return false;
   return true;
}
} // namespace

GuiInspectorDynamicField::GuiInspectorDynamicField()
{
   mBounds.extent.set(100, 20);
}

GuiInspectorDynamicField::GuiInspectorDynamicField(GuiInspectorDynamicGroup* group, SimObject* target,
                                                   StringTableEntry fieldName)
   : GuiInspectorDynamicField()
{
   // The base class's mField stays null, so its own reading and writing would do nothing here; the
   // overrides work from mFieldName instead. The caption stays empty too, leaving that column to
   // the name edit.
   mGroup = group;
   mTarget = target;
   mFieldName = fieldName;
}

bool GuiInspectorDynamicField::hasField()
{
   // A null value from the dictionary means the field is gone, which is how a row notices that
   // something else removed it.
   DynamicFieldDictionary* fields = mTarget ? mTarget->getFieldDictionary() : nullptr;
   return fields && mFieldName && fields->getFieldValue(mFieldName);
}

bool GuiInspectorDynamicField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The parent's onAdd added the value edit before the name edit and button existed, so its place
   // among the children is settled again here. A row whose name edit could not be made is still
   // added.
   mRenameControl = buildRenameControl();
   if (mEditControl)
      reOrder(mEditControl);
   return true;
}

GuiControl* GuiInspectorDynamicField::buildRenameControl()
{
   GuiTextEditCtrl* nameEdit = new GuiTextEditCtrl;
   useProfile(nameEdit, "GuiInspectorTextEditRightProfile");
   nameEdit->setDataField(StringTable::insert("text"), nullptr, fieldName());
   char text[512];
   // The "_Rename" ending keeps this name apart from that of the value edit, which ends in
   // "_Field".
   strFormat(text, sizeof(text), "IE_%s_%u_%s_Rename", nameEdit->getClassName(), mTarget ? mTarget->getId() : 0,
             fieldName());
   if (!nameEdit->registerObject(text))
   {
      delete nameEdit;
      return nullptr;
   }
   // Written after registration, because the command needs the edit's id. An emptied name edit
   // does nothing, so clearing the name never reaches renameField.
   strFormat(text, sizeof(text), "if( %u.getText() !$= \"\" ) %u.renameField(%u.getText());", nameEdit->getId(),
             getId(), nameEdit->getId());
   nameEdit->setDataField(StringTable::insert("AltCommand"), nullptr, text);
   nameEdit->setDataField(StringTable::insert("Validate"), nullptr, text);
   addObject(nameEdit);

   GuiIconButtonCtrl* deleteButton = new GuiIconButtonCtrl;
   // Beside the add button's icon: a "^" root name would be looked for unchanged, and found
   // nowhere, since the program defines no named roots.
   deleteButton->setIconBitmap("tools/gui/images/iconDelete");
   deleteButton->setText("X");
   deleteButton->setSizing(horizResizeLeft, vertResizeCenter);
   if (deleteButton->registerObject())
   {
      strFormat(text, sizeof(text), "%u.deleteField();", getId());
      deleteButton->setDataField(StringTable::insert("Command"), nullptr, text);
      deleteButton->resize(Point2I(mBounds.point.x + mBounds.extent.x - DeleteButtonRoom, 2),
                           Point2I(16, mBounds.extent.y - 4));
      addObject(deleteButton);
      mDeleteButton = deleteButton;
   }
   else
      delete deleteButton;
   // Must be set before placeNameAndValue, which returns at once without a name edit.
   mRenameControl = nameEdit;
   placeNameAndValue();
   return nameEdit;
}

// Takes 20 pixels off the value edit's current width, so it must run once after each base
// placement; a second run alone would narrow it again. At a row width of 100 the base gives 45
// pixels from x 51, which become 25 and end at 76, short of the delete button at 80.
void GuiInspectorDynamicField::placeNameAndValue()
{
   if (!mRenameControl)
      return;
   const S32 column = captionColumn();
   mRenameControl->resize(Point2I(mBounds.point.x, 0), Point2I(column, mBounds.extent.y));
   if (mEditControl)
      mEditControl->resize(mEditControl->getPosition(),
                           Point2I(mEditControl->getExtent().x - DeleteButtonRoom, mEditControl->getExtent().y));
}

void GuiInspectorDynamicField::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The parent's resize gives the value edit its full width again, so the narrowing that follows
   // does not add up over repeated resizes.
   Parent::resize(newPosition, newExtent);
   placeNameAndValue();
}

StringTableEntry GuiInspectorDynamicField::fieldName()
{
   return mFieldName ? mFieldName : StringTable::insert("");
}

const char* GuiInspectorDynamicField::readValue()
{
   if (!hasField())
      return "";
   return mTarget->getFieldDictionary()->getFieldValue(mFieldName);
}

void GuiInspectorDynamicField::applyValue(const char* text)
{
   // The stored value comes from the edit control, while the argument is only shown again
   // afterwards. Unlike the base version, this sends the target no pre- or post-apply notices.
   if (!hasField())
      return;
   // The whole text, however long: escapes only ever shorten it.
   const char* edited = mEditControl ? mEditControl->getValue() : "";
   std::string value(edited ? edited : "");
   // Works in place on the copy and may leave the string's recorded length too long, so the value
   // is passed on as c_str(), which ends at the new terminator. A typed backslash and n, two
   // characters, become one newline.
   collapseEscape(value.data());
   mTarget->getFieldDictionary()->setFieldValue(mFieldName, value.c_str());
   showValue(text);
}

void GuiInspectorDynamicField::renameField(const char* newName)
{
   if (!mTarget || !hasField() || !mGroup || !mEditControl)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - No target object or dynamic field data found!");
      return;
   }
   // Only identifiers: a field name must stay a name wherever script meets it.
   if (!newName || !*newName || !isIdentifier(newName))
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Invalid field name specified!");
      return;
   }
   // A change of case alone counts as the same name. Going on would write and then clear what may
   // be one and the same field.
   if (!strcasecmp(newName, mFieldName))
      return;
   GuiInspectorDynamicGroup* group = dynamic_cast<GuiInspectorDynamicGroup*>(mGroup.getObject());
   if (!group)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!");
      return;
   }
   // Copied, because the pointer belongs to the dictionary that the next steps change.
   const std::string value = readValue();
   // The new field is written and found before the old one is cleared, so a failed lookup leaves
   // the old field and this row's name as they were. Renaming "speed" with value 5 to "pace" sets
   // pace to 5, clears speed and then points the row at pace.
   mTarget->setDataField(StringTable::insert(newName), nullptr, value.c_str());
   DynamicFieldDictionary::Entry* entry = group->findDynamicEntry(newName);
   if (!entry)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to find new field!");
      return;
   }
   mTarget->setDataField(mFieldName, nullptr, "");
   mFieldName = entry->slotName;
}

void GuiInspectorDynamicField::deleteField()
{
   if (!hasField())
      return;
   // Writing "" removes a dynamic field. The refresh then takes this row out of the group too, but
   // its deletion waits for the end of the event, so the button that called here can finish.
   mTarget->setDataField(mFieldName, nullptr, "");
   if (GuiInspectorDynamicGroup* group = dynamic_cast<GuiInspectorDynamicGroup*>(mGroup.getObject()))
      group->refreshFields();
}

ConsoleMethod(GuiInspectorDynamicField, renameField, void, 3, 3,
              "(newDynamicFieldName) Renames the row's dynamic field.")
{
   object->renameField(argv[2]);
}

ConsoleMethod(GuiInspectorDynamicField, deleteField, void, 2, 2,
              "() Removes the row's dynamic field from the object and shows the fields afresh.")
{
   object->deleteField();
}
