// GuiInspectorDynamicGroup: the add button's row, the sorted rows of the dynamic fields, the
// new field's free name, and the group's script methods.
#include "gui/editor/guiInspectorDynamicGroup.h"

#include <strings.h>

#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/containers/guiStackControl.h"
#include "gui/controls/buttons/guiIconButtonCtrl.h"
#include "gui/controls/menus/guiDeferredDelete.h"
#include "gui/editor/guiInspectorDynamicField.h"
#include "platform/platformString.h"
#include "sim/simManager.h"

// Shows a target's dynamic fields as sorted rows above a row with an add button. buildContent
// makes the button row once, and each refresh sets it aside, discards the field rows, builds new
// ones from the dictionary and puts the button row back at the end. Adding a field writes it to
// the target first and then refreshes, so the rows come from the dictionary alone.
IMPLEMENT_CONSOLE_CLASS(GuiInspectorDynamicGroup);

namespace
{
// New fields are tried as "dynamicField", then numbered up to this bound.
constexpr S32 NewFieldNameLimit = 100;
} // namespace

bool GuiInspectorDynamicGroup::buildContent()
{
   // The parent goes first, since the button row is added to the content at the end.
   if (!Parent::buildContent())
      return false;
   GuiIconButtonCtrl* addButton = new GuiIconButtonCtrl;
   addButton->setIconBitmap("tools/gui/images/iconAdd");
   GuiInspectorField::useProfile(addButton, "EditorButton");
   addButton->setSizing(horizResizeLeft, vertResizeCenter);
   if (!addButton->registerObject("zAddButton"))
   {
      delete addButton;
      return false;
   }
   char command[64];
   strFormat(command, sizeof(command), "%u.addDynamicField();", getId());
   addButton->setDataField(StringTable::insert("command"), nullptr, command);
   // At a width of 100 the button spans x 80 to 96, leaving 4 pixels at the right.
   addButton->resize(Point2I(mBounds.extent.x - 20, 2), Point2I(16, 16));

   GuiControl* addRow = new GuiControl;
   GuiInspectorField::useProfile(addRow, "GuiTransparentProfile");
   if (!addRow->registerObject())
   {
      delete addRow;
      // The button is already registered, so it goes through deleteObject, while the unregistered
      // row is freed with plain delete. Until the row adopts the button, nothing else would clean
      // it up.
      addButton->deleteObject();
      return false;
   }
   addRow->resize(Point2I(0, 0), Point2I(mBounds.extent.x, 28));
   addRow->addObject(addButton);
   mAddRow = addRow;
   getContent()->addObject(addRow);
   return true;
}

// Walks the dictionary and compares without case, so "Speed" finds "speed". The entry still
// belongs to the dictionary.
DynamicFieldDictionary::Entry* GuiInspectorDynamicGroup::findDynamicEntry(const char* name)
{
   DynamicFieldDictionary* fields = mTarget ? mTarget->getFieldDictionary() : nullptr;
   if (!fields)
      return nullptr;
   for (DynamicFieldIterator entry(fields); *entry; ++entry)
      if (!strcasecmp(entry->slotName, name))
         return *entry;
   return nullptr;
}

bool GuiInspectorDynamicGroup::refreshFields()
{
   GuiStackControl* content = getContent();
   if (!mTarget || !content)
      return false;
   // Moved to the GUI group before the content is emptied, or the loop below would delete the add
   // button's row along with the field rows.
   if (mAddRow)
      Sim::getGuiGroup()->addObject(mAddRow);
   while (!content->empty())
   {
      SimObject* row = content->last();
      // Taken out at once so that the loop ends and the new rows start from an empty stack, but
      // deleted later, since a row's own button may be running this call.
      content->removeObject(row);
      deleteAfterCurrentEvent(row);
   }

   Vector<StringTableEntry> names;
   if (DynamicFieldDictionary* fields = mTarget->getFieldDictionary())
      for (DynamicFieldIterator entry(fields); *entry; ++entry)
         names.push_back(entry->slotName);
   // Sorting ignores case, so "alpha" comes before "Beta".
   std::stable_sort(names.begin(), names.end(),
                    [](StringTableEntry a, StringTableEntry b) { return strcasecmp(a, b) < 0; });
   for (StringTableEntry name : names)
      addRow(new GuiInspectorDynamicField(this, mTarget, name));

   // Added after the field rows to stay the last child.
   if (mAddRow)
      content->addObject(mAddRow);
   markDirty();
   return true;
}

void GuiInspectorDynamicGroup::addDynamicField()
{
   if (!mTarget || !getContent())
   {
      Con::warnf("GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a dynamic field to.");
      return;
   }
   char name[32] = "dynamicField";
   // Stops at the first free name: with "dynamicField" and "dynamicField001" taken, i = 1 yields
   // the taken 001, and i = 2 yields "dynamicField002", which ends the loop.
   for (S32 i = 1; findDynamicEntry(name) && i < NewFieldNameLimit; i++)
      strFormat(name, sizeof(name), "dynamicField%03d", i);
   mTarget->setDataField(StringTable::insert(name), nullptr, "defaultValue");
   // The new row must exist before expandToFit, so that the group's height can take it in.
   refreshFields();
   expandToFit();
}

ConsoleMethod(GuiInspectorDynamicGroup, inspectGroup, bool, 2, 2,
              "() Shows the object's dynamic fields afresh\n@return False without an inspected object.")
{
   return object->refreshFields();
}

ConsoleMethod(GuiInspectorDynamicGroup, addDynamicField, void, 2, 2,
              "() Adds a new dynamic field to the inspected object.")
{
   object->addDynamicField();
}
