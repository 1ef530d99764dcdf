// The script methods of GuiPopUpMenuCtrl and GuiPopUpMenuCtrlEx. Both classes take the same
// methods (the extended one's setSelected has no notify argument and adds addCategory): each
// method is written once over the shared base and registered under both class names.
#include <string>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/controls/menus/guiPopUpCtrlEx.h"
#include "platform/platformString.h"

namespace
{
// Casts down one class at a time without a runtime check. This holds because the functions below
// are registered only under the two pop-up class names; registering one under another class would
// make the cast undefined.
GuiPopUpMenuBase* popUp(SimObject* object)
{
   return static_cast<GuiPopUpMenuBase*>(static_cast<GuiTextCtrl*>(static_cast<GuiControl*>(object)));
}

// "red green blue" with a missing number read as 0; alpha is 255.
ColorI colorArg(const char* text)
{
   // Missing numbers keep these zeros, so "255 128" gives (255, 128, 0).
   S32 rgb[3] = {0, 0, 0};
   const char* at = text;
   for (S32& channel : rgb)
   {
      // Only spaces separate the numbers, and runs of them count as one separator. A fourth number
      // is never reached, so an alpha in the text has no effect.
      while (*at == ' ')
         at++;
      if (!*at)
         break;
      channel = strToInt(at);
      while (*at && *at != ' ')
         at++;
   }
   // The casts keep the low eight bits and do not clamp: 300 becomes 44 and -1 becomes 255.
   return ColorI(U8(rgb[0]), U8(rgb[1]), U8(rgb[2]), 255);
}

void methodAdd(SimObject* object, S32 argc, const char** argv)
{
   // The script's own arguments start at argv[2], and argc counts the two slots before them. The
   // scheme is therefore present only when argc is 5; without it the entry gets scheme 0.
   popUp(object)->addEntry(argv[2], strToInt(argv[3]), argc > 4 ? U32(strToInt(argv[4])) : 0);
}

void methodAddScheme(SimObject* object, S32, const char** argv)
{
   popUp(object)->addScheme(U32(strToInt(argv[2])), colorArg(argv[3]), colorArg(argv[4]), colorArg(argv[5]));
}

void methodSetText(SimObject* object, S32, const char** argv)
{
   // The qualified name bypasses virtual dispatch and sets the label's text directly, without
   // going through setSelected, so the shown text can differ from the selected entry's.
   popUp(object)->GuiTextCtrl::setText(argv[2]);
}

const char* methodGetText(SimObject* object, S32, const char**)
{
   return popUp(object)->getText();
}

void methodClear(SimObject* object, S32, const char**)
{
   popUp(object)->clear();
}

void methodSort(SimObject* object, S32, const char**)
{
   popUp(object)->sort();
}

void methodSortID(SimObject* object, S32, const char**)
{
   popUp(object)->sortID();
}

void methodForceOnAction(SimObject* object, S32, const char**)
{
   popUp(object)->onAction();
}

void methodForceClose(SimObject* object, S32, const char**)
{
   // Goes through the virtual closePopUp, which does nothing when the list is not open, so a
   // script may call it at any time.
   popUp(object)->closePopUp();
}

S32 methodGetSelected(SimObject* object, S32, const char**)
{
   // An entry whose id is 0 gives the same result as no selection, so scripts that need to tell
   // them apart should number entries from 1.
   return popUp(object)->getSelected();
}

void methodSetSelected(SimObject* object, S32 argc, const char** argv)
{
   // Notification is on unless the script passes a third argument that reads as false.
   popUp(object)->setSelected(strToInt(argv[2]), argc > 3 ? strToBool(argv[3]) : true);
}

void methodSetSelectedEx(SimObject* object, S32, const char** argv)
{
   // Ignores argc and always notifies, which is why this variant is registered with exactly one
   // script argument.
   popUp(object)->setSelected(strToInt(argv[2]), true);
}

void methodSetFirstSelected(SimObject* object, S32, const char**)
{
   popUp(object)->setFirstSelected();
}

void methodSetNoneSelected(SimObject* object, S32, const char**)
{
   popUp(object)->setNoneSelected();
}

const char* methodGetTextById(SimObject* object, S32, const char** argv)
{
   return popUp(object)->getTextById(strToInt(argv[2]));
}

void methodSetEnumContent(SimObject* object, S32, const char** argv)
{
   popUp(object)->setEnumContent(argv[2], argv[3]);
}

S32 methodFindText(SimObject* object, S32, const char** argv)
{
   // Headings are stored as entries of id -1, so finding a heading's text gives the same -1 as
   // finding nothing.
   return popUp(object)->findText(argv[2]);
}

S32 methodSize(SimObject* object, S32, const char**)
{
   // Category headings are included, since addCategory stores them as ordinary entries.
   return S32(popUp(object)->getNumEntries());
}

void methodReplaceText(SimObject* object, S32, const char** argv)
{
   popUp(object)->setReplaceText(strToInt(argv[2]) != 0);
}

void methodAddCategory(SimObject* object, S32, const char** argv)
{
   // This further downcast is valid only for the extended class, so the method is registered under
   // GuiPopUpMenuCtrlEx alone and must stay out of POPUP_METHOD.
   static_cast<GuiPopUpMenuCtrlEx*>(popUp(object))->addCategory(argv[2]);
}
} // namespace

// One method under both class names.
#define POPUP_METHOD(name, function, minArgs, maxArgs, usage)                                                   \
   static ConsoleConstructor popUp_##name("GuiPopUpMenuCtrl", #name, function, usage, minArgs, maxArgs);      \
   static ConsoleConstructor popUpEx_##name("GuiPopUpMenuCtrlEx", #name, function, usage, minArgs, maxArgs)

// Both limits include the two leading argv slots: 4 to 5 here means two required script arguments
// and one optional. The functions read argv up to the minimum without checking argc, so a minimum
// must not drop below the highest index read unconditionally plus one.
POPUP_METHOD(add, methodAdd, 4, 5, "(string name, int idNum, int scheme=0) Appends an entry.");
// Exactly four script arguments, read as argv[2] to argv[5]; each colour must be passed as one
// quoted string, not as three numbers.
POPUP_METHOD(addScheme, methodAddScheme, 6, 6,
             "(int id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL) Adds a colour scheme.");
POPUP_METHOD(setText, methodSetText, 3, 3, "(string text) Sets the shown text.");
POPUP_METHOD(getText, methodGetText, 2, 2, "() The shown text.");
POPUP_METHOD(clear, methodClear, 2, 2, "() Removes every entry; the schemes stay.");
POPUP_METHOD(sort, methodSort, 2, 2, "() Orders the entries by text, ignoring case.");
POPUP_METHOD(sortID, methodSortID, 2, 2, "() Orders the entries by id.");
POPUP_METHOD(forceOnAction, methodForceOnAction, 2, 2, "() Opens the list.");
POPUP_METHOD(forceClose, methodForceClose, 2, 2, "() Closes the list.");
POPUP_METHOD(getSelected, methodGetSelected, 2, 2, "() The selected entry's id, 0 for none.");
POPUP_METHOD(setFirstSelected, methodSetFirstSelected, 2, 2, "() Selects the first entry.");
POPUP_METHOD(setNoneSelected, methodSetNoneSelected, 2, 2, "() Selects nothing, without a callback.");
POPUP_METHOD(getTextById, methodGetTextById, 3, 3, "(int id) The text of the entry of that id.");
POPUP_METHOD(setEnumContent, methodSetEnumContent, 4, 4,
             "(string class, string enum) Adds the values of a class's enumeration field.");
POPUP_METHOD(findText, methodFindText, 3, 3, "(string text) The id of the entry of exactly that text, or -1.");
POPUP_METHOD(size, methodSize, 2, 2, "() The number of entries.");
POPUP_METHOD(replaceText, methodReplaceText, 3, 3, "(bool doReplaceText) Whether a choice copies its text.");

// The two setSelected registrations are written out because the macro gives both classes the same
// function and limits, and here they differ.
static ConsoleConstructor popUp_setSelected("GuiPopUpMenuCtrl", "setSelected", methodSetSelected,
                                            "(int id, bool notify=true) Selects the entry of that id.", 3, 4);
static ConsoleConstructor popUpEx_setSelected("GuiPopUpMenuCtrlEx", "setSelected", methodSetSelectedEx,
                                              "(int id) Selects the entry of that id.", 3, 3);
static ConsoleConstructor popUpEx_addCategory("GuiPopUpMenuCtrlEx", "addCategory", methodAddCategory,
                                              "(string text) Adds a category heading.", 3, 3);
