// GuiInspectorGroup: building the content stack, walking the class's field list for the
// fields that belong to the group, and making or refreshing their rows.
#include "gui/editor/guiInspectorGroup.h"

#include <strings.h>

#include "console/consoleTypes.h"
#include "gui/containers/guiStackControl.h"
#include "gui/editor/guiInspector.h"
#include "gui/editor/guiInspectorDatablockField.h"
#include "gui/editor/guiInspectorField.h"
#include "platform/platformString.h"

// Turns the field list of one SimObject into a stack of editing rows. onAdd builds the content
// stack and then calls refreshFields, which walks the target's fields, picks those that belong to
// the caption's group and either rereads an existing row or makes a new one. A new row goes from
// makeRow through createFieldForType, which chooses the row class by console type, to addRow,
// which registers it and puts it in the stack. Rows are looked up by name, so refreshFields can be
// called again to update values.
IMPLEMENT_CONSOLE_CLASS(GuiInspectorGroup);

GuiInspectorGroup::GuiInspectorGroup()
{
   mBounds = RectI(0, 0, 200, 20);
   mCanSave = false;
}

GuiInspectorGroup::GuiInspectorGroup(SimObject* target, const char* groupName, GuiInspector* inspector)
   : GuiInspectorGroup()
{
   mTarget = target;
   mInspector = inspector;
   setCaption(groupName);
}

void GuiInspectorGroup::declareFields()
{
   Parent::declareFields();
   addField("Caption", TypeString, FieldOffset(mCaption, GuiInspectorGroup));
}

GuiInspector* GuiInspectorGroup::getInspector() const
{
   // The pointer is held as a plain SimObject, so this cast relies on the constructor storing
   // nothing but a GuiInspector; null stays null.
   return static_cast<GuiInspector*>(mInspector.getObject());
}

GuiStackControl* GuiInspectorGroup::getContent() const
{
   return static_cast<GuiStackControl*>(mContent.getObject());
}

Vector<GuiInspectorField*> GuiInspectorGroup::getFields() const
{
   Vector<GuiInspectorField*> fields;
   if (GuiStackControl* content = getContent())
      for (SimObject* child : *content)
         if (GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(child))
            fields.push_back(row);
   return fields;
}

bool GuiInspectorGroup::onAdd()
{
   GuiInspectorField::useProfile(this, "GuiInspectorGroupProfile");
   if (!Parent::onAdd() || !buildContent())
      return false;
   // The result is ignored, so a group without a target still registers, just with no rows.
   refreshFields();
   return true;
}

bool GuiInspectorGroup::buildContent()
{
   GuiStackControl* content = new GuiStackControl;
   GuiInspectorField::useProfile(content, "GuiTransparentProfile");
   if (!content->registerObject())
   {
      delete content;
      return false;
   }
   addObject(content);
   content->setPadding(0);
   mContent = content;
   return true;
}

GuiInspectorField* GuiInspectorGroup::createFieldForType(S32 typeId)
{
   ConsoleBaseType* type = ConsoleBaseType::getType(typeId);
   if (!type)
      return nullptr;
   if (type->isDatablock())
      return new GuiInspectorDatablockField(type->getTypeClassName());
   const char* rowClass = type->getInspectorFieldType();
   if (!rowClass || !*rowClass)
      return nullptr;
   ConsoleObject* object = ConsoleObject::create(rowClass);
   if (GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(object))
      return row;
   // The named class exists but is not an inspector row, or nothing was created; deleting null is
   // harmless.
   delete object;
   return nullptr;
}

GuiInspectorField* GuiInspectorGroup::findField(const char* name)
{
   for (GuiInspectorField* row : getFields())
   {
      StringTableEntry rowName = row->fieldName();
      if (rowName && *rowName && !strcasecmp(rowName, name))
         return row;
   }
   return nullptr;
}

bool GuiInspectorGroup::addRow(GuiInspectorField* row)
{
   if (!row->registerObject())
   {
      delete row;
      return false;
   }
   // The content is used unchecked here, so callers must have made sure that it exists, as
   // refreshFields does.
   getContent()->addObject(row);
   return true;
}

// A typed row is created knowing nothing but its type, so target, group and field are attached
// here, while the plain row gets all three in its constructor. Either kind is then bound to its
// element when an index is given, and binding is complete before addRow registers the row.
GuiInspectorField* GuiInspectorGroup::makeRow(const AbstractClassRep::Field& field, const char* index)
{
   GuiInspectorField* row = createFieldForType(field.type);
   if (row)
   {
      row->attachTarget(mTarget);
      row->attachGroup(this);
      if (!index)
         row->bindField(&field, nullptr);
   }
   else
      row = new GuiInspectorField(this, mTarget, &field);
   if (index)
      row->bindField(&field, index);
   return addRow(row) ? row : nullptr;
}

bool GuiInspectorGroup::refreshFields()
{
   GuiStackControl* content = getContent();
   if (!mTarget || !content)
      return false;
   content->setStacking(true);
   const bool general = !strcasecmp(mCaption, "General");
   bool inGroup = false;
   bool madeRow = false;
   const AbstractClassRep::FieldList& list = mTarget->getFieldList();
   for (U32 i = 0; i < list.size(); i++)
   {
      const AbstractClassRep::Field& field = list[i];
      if (field.type == AbstractClassRep::StartGroupFieldType || field.type == AbstractClassRep::EndGroupFieldType)
      {
         if (general || !strcasecmp(field.groupName, mCaption))
            inGroup = field.type == AbstractClassRep::StartGroupFieldType;
         continue;
      }
      // For "General" every group marker switches inGroup, and fields are taken while it is false;
      // for a named group only its own markers count, and fields are taken while it is true. So a
      // field is skipped exactly when the two flags are equal.
      if (field.type == AbstractClassRep::DeprecatedFieldType || general == inGroup)
         continue;
      if (field.elementCount < 2)
      {
         // makeRow stands on the left of the "or" below because short-circuiting would otherwise
         // stop creating rows after the first success.
         if (GuiInspectorField* row = findField(field.fieldName))
            row->showValue(row->readValue());
         else
            madeRow = makeRow(field, nullptr) || madeRow;
         continue;
      }
      // An array field gets one row per element, looked up by name plus index: a field "skin" with
      // three elements looks for skin0, skin1 and skin2.
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char index[16], rowName[256];
         strFormat(index, sizeof(index), "%d", element);
         strFormat(rowName, sizeof(rowName), "%s%s", field.fieldName, index);
         if (GuiInspectorField* row = findField(rowName))
            row->showValue(row->readValue());
         else
            madeRow = makeRow(field, index) || madeRow;
      }
   }
   content->setStacking(false);
   content->updateStack();
   // The group is resized when a row was added or when it has none at all; a pass that only
   // refreshed values leaves its size alone.
   if (madeRow || getFields().empty())
   {
      sizeToContents();
      markDirty();
   }
   return true;
}

void GuiInspectorGroup::expandToFit()
{
   calculateHeights();
   animateTo(empty() ? getHeaderRect().extent.y : getExpandedRect().extent.y);
}
