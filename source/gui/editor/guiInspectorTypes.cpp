// The typed inspector rows: their console-type registration, edit controls and commands. The
// commands name the row and its controls by id; a value reaches script only as the text a
// control hands over at the time, never written into the command.
#include "gui/editor/guiInspectorTypes.h"

#include "console/consoleTypes.h"
#include "gui/controls/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/menus/guiPopUpCtrl.h"
#include "gui/core/guiProfile.h"
#include "gui/editor/guiInspectorPopUpRows.h"
#include "platform/platformString.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

// Supplies the edit controls for enumeration, boolean, profile, file name and colour fields. Each
// declareFields that calls registerRowClass ties a console type to a row class name, which
// GuiInspectorGroup later uses to create the row. buildEditControl then makes the control and
// gives it, or the button beside it, a command that calls the row's apply by id with the text of
// the moment. Profile rows reuse the enumeration row's reading, showing and applying, and the two
// colour rows differ only in their console type and picker function.
IMPLEMENT_CONSOLE_CLASS(GuiInspectorTypeEnum);
IMPLEMENT_CONSOLE_CLASS(GuiInspectorTypeCheckBox);
IMPLEMENT_CONSOLE_CLASS(GuiInspectorTypeGuiProfile);
IMPLEMENT_CONSOLE_CLASS(GuiInspectorTypeFileName);
// The plain colour row is creatable by name but registers itself for no console type; the ColorI
// and ColorF rows do that.
IMPLEMENT_CONSOLE_CLASS(GuiInspectorTypeColor);
IMPLEMENT_CONSOLE_CLASS(GuiInspectorTypeColorI);
IMPLEMENT_CONSOLE_CLASS(GuiInspectorTypeColorF);

namespace
{
// Names the row class as the one the inspector makes for fields of the console type.
void registerRowClass(S32 typeId, const char* rowClass)
{
   // A type id with no console type behind it is skipped quietly.
   if (ConsoleBaseType* type = ConsoleBaseType::getType(typeId))
      type->setInspectorFieldType(rowClass);
}

constexpr S32 CheckBoxIndent = 4;
} // namespace

// ---- Enumerations ----------------------------------------------------------------------------

void GuiInspectorTypeEnum::declareFields()
{
   Parent::declareFields();
   // The string must match the class name exactly, because GuiInspectorGroup::createFieldForType
   // creates the row from it by name.
   registerRowClass(TypeEnum, "GuiInspectorTypeEnum");
}

// Each entry carries the label as its text and the table's own index as its id, which need not
// equal the position in the table. A field without a table leaves the pop-up without entries.
GuiControl* GuiInspectorTypeEnum::buildEditControl()
{
   GuiPopUpMenuCtrl* popUp = buildPopUp(true);
   if (popUp && mField && mField->table)
      for (S32 i = 0; i < mField->table->size; i++)
         popUp->addEntry(mField->table->table[i].label, mField->table->table[i].index, 0);
   return popUp;
}

void GuiInspectorTypeEnum::showValue(const char* text)
{
   // The cast yields null when the edit control is gone or is not a pop-up, and then nothing is
   // shown.
   if (GuiPopUpMenuCtrl* popUp = dynamic_cast<GuiPopUpMenuCtrl*>(mEditControl.getObject()))
      popUp->setText(text);
}

void GuiInspectorTypeEnum::applyValue(const char* text)
{
   if (!mField || !mTarget)
      return;
   mTarget->setDataField(mField->fieldName, nullptr, text);
   // Shows the text that was handed in rather than reading the field back, so a value the target
   // converts or rejects is not reflected here.
   showValue(text);
}

const char* GuiInspectorTypeEnum::readValue()
{
   if (!mField || !mTarget)
      return "";
   return mTarget->getDataField(mField->fieldName, nullptr);
}

// ---- Booleans --------------------------------------------------------------------------------

void GuiInspectorTypeCheckBox::declareFields()
{
   Parent::declareFields();
   registerRowClass(TypeBool, "GuiInspectorTypeCheckBox");
}

GuiControl* GuiInspectorTypeCheckBox::buildEditControl()
{
   GuiCheckBoxCtrl* checkBox = new GuiCheckBoxCtrl;
   useProfile(checkBox, "InspectorTypeCheckboxProfile");
   checkBox->setText("");
   checkBox->setIndent(CheckBoxIndent);
   // The value is set before the command exists, so this first assignment cannot run apply on the
   // target.
   checkBox->setValue(readValue());
   // A control that could not be named is still owned here, so it is deleted and the row is left
   // without an edit control.
   if (!nameEditControl(checkBox))
   {
      delete checkBox;
      return nullptr;
   }
   char command[64];
   // For row 1201 and check box 1202 this gives "1201.apply(1202.getValue());".
   strFormat(command, sizeof(command), "%u.apply(%u.getValue());", getId(), checkBox->getId());
   checkBox->setDataField(StringTable::insert("Command"), nullptr, command);
   return checkBox;
}

// ---- Profiles --------------------------------------------------------------------------------

void GuiInspectorTypeGuiProfile::declareFields()
{
   Parent::declareFields();
   registerRowClass(TypeGuiProfile, "GuiInspectorTypeGuiProfile");
}

GuiControl* GuiInspectorTypeGuiProfile::buildEditControl()
{
   GuiPopUpMenuCtrl* popUp = buildPopUp(false);
   if (!popUp)
      return nullptr;
   Vector<StringTableEntry> names;
   // The group may hold objects other than profiles, so each one is checked by type. Unnamed
   // profiles are left out because the list is made of names, and the sort compares them as
   // strings without a null check.
   for (SimObject* object : *Sim::getGuiDataGroup())
      if (dynamic_cast<GuiControlProfile*>(object) && object->getName())
         names.push_back(object->getName());
   InspectorPopUp::addSortedNames(popUp, names, false);
   return popUp;
}

// ---- File names ------------------------------------------------------------------------------

void GuiInspectorTypeFileName::declareFields()
{
   Parent::declareFields();
   registerRowClass(TypeFilename, "GuiInspectorTypeFileName");
}

GuiControl* GuiInspectorTypeFileName::buildEditControl()
{
   GuiControl* edit = buildTextEditWithButton(mBrowseButton);
   if (edit && mBrowseButton)
   {
      // The file picker starts from the text the edit holds when the button is pressed.
      char command[128];
      // The picker receives the row's apply as a quoted callback name, while the current text is
      // an expression evaluated on the click: getLoadFilename("*.*", "1201.apply",
      // 1202.getText()); for row 1201 and text box 1202.
      strFormat(command, sizeof(command), "getLoadFilename(\"*.*\", \"%u.apply\", %u.getText());", getId(),
                edit->getId());
      mBrowseButton->setDataField(StringTable::insert("Command"), nullptr, command);
   }
   return edit;
}

void GuiInspectorTypeFileName::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The parent lays out the row for its new size first; the button is then placed within that
   // result.
   Parent::resize(newPosition, newExtent);
   placeBesideButton(mBrowseButton);
}

// ---- Colours ---------------------------------------------------------------------------------

void GuiInspectorTypeColorI::declareFields()
{
   Parent::declareFields();
   registerRowClass(TypeColorI, "GuiInspectorTypeColorI");
}

void GuiInspectorTypeColorF::declareFields()
{
   Parent::declareFields();
   registerRowClass(TypeColorF, "GuiInspectorTypeColorF");
}

GuiControl* GuiInspectorTypeColor::buildEditControl()
{
   GuiControl* edit = buildTextEditWithButton(mBrowseButton);
   // Without a picker function (the plain colour row) the button has nothing to call.
   if (edit && mBrowseButton && *mPickerFunction)
   {
      char command[160];
      // The text comes first and the callback second, the reverse of the file picker: for a ColorI
      // row 1201 with text box 1202 it is getColorI(1202.getText(), "1201.apply");.
      strFormat(command, sizeof(command), "%s(%u.getText(), \"%u.apply\");", mPickerFunction, edit->getId(), getId());
      mBrowseButton->setDataField(StringTable::insert("Command"), nullptr, command);
   }
   return edit;
}

void GuiInspectorTypeColor::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   placeBesideButton(mBrowseButton);
}
