// The script methods of GuiEditCtrl: the root and add set, the selection, lining up and
// reordering, deleting and nudging, the selection file, and the owned objects' ids.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/editor/guiEditCtrl.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
// The control a script argument names by name or id, or none.
GuiControl* controlNamed(const char* text)
{
   // A failed lookup leaves this null, which is what the callers test for.
   GuiControl* control = nullptr;
   Sim::findObject(text, control);
   return control;
}
} // namespace

// The argument counts include the method's name and the object, so 3, 3 means one script argument,
// found in argv[2], and 2, 2 means none. A root that can't be found is ignored without a message,
// and the present root stays.
ConsoleMethod(GuiEditCtrl, setRoot, void, 3, 3, "(GuiControl root) Sets the given control as root\n@return No return value.")
{
   if (GuiControl* root = controlNamed(argv[2]))
      object->setRoot(root);
}

ConsoleMethod(GuiEditCtrl, addNewCtrl, void, 3, 3,
              "(GuiControl ctrl) Adds the given control to the current add set and selects it\n@return No return value.")
{
   if (GuiControl* control = controlNamed(argv[2]))
      object->addNewControl(control);
}

// The argument is turned into a number before the lookup, so unlike setRoot this does not find a
// control by its name. An id that matches no control changes nothing.
ConsoleMethod(GuiEditCtrl, addSelection, void, 3, 3,
              "(ctrlID) Adds the control of that id to the selection\n@return No return value.")
{
   GuiControl* control = nullptr;
   if (Sim::findObject(SimObjectId(strToInt(argv[2])), control))
      object->addSelection(control);
}

ConsoleMethod(GuiEditCtrl, removeSelection, void, 3, 3,
              "(ctrlID) Takes the control of that id out of the selection\n@return No return value.")
{
   GuiControl* control = nullptr;
   if (Sim::findObject(SimObjectId(strToInt(argv[2])), control))
      object->removeSelection(control);
}

ConsoleMethod(GuiEditCtrl, clearSelection, void, 2, 2, "() Empties the selection\n@return No return value.")
{
   object->clearSelection();
}

ConsoleMethod(GuiEditCtrl, select, void, 3, 3, "(GuiControl ctrl) Selects the control alone\n@return No return value.")
{
   if (GuiControl* control = controlNamed(argv[2]))
      object->selectInAddSet(control, false);
}

// Unlike the other lookups here, a failed one is reported on the console; the add set is then left
// as it was.
ConsoleMethod(GuiEditCtrl, setCurrentAddSet, void, 3, 3,
              "(GuiControl ctrl) Sets the container new controls are added to\n@return No return value.")
{
   GuiControl* control = controlNamed(argv[2]);
   if (!control)
   {
      Con::printf("%s(): Invalid control: %s", argv[0], argv[2]);
      return;
   }
   object->setCurrentAddSet(control);
}

// The add set may be unset, since the editor fills it in lazily on the first press or load. The
// root stands in for it until then, and 0 tells the script that there is no root either.
ConsoleMethod(GuiEditCtrl, getCurrentAddSet, S32, 2, 2,
              "() The container new controls are added to\n@return The id of the add set, else of the root, else 0.")
{
   if (GuiControl* addSet = object->getCurrentAddSet())
      return S32(addSet->getId());
   return object->getEditRoot() ? S32(object->getEditRoot()->getId()) : 0;
}

// Derives the new state from isActive, so repeated calls alternate whatever switched the editor
// last.
ConsoleMethod(GuiEditCtrl, toggle, void, 2, 2, "() Switches editing on or off\n@return No return value.")
{
   object->setEditMode(!object->isActive());
}

ConsoleMethod(GuiEditCtrl, justify, void, 3, 3,
              "(int mode) Lines the selection up: 0 left, 1 centre, 2 right, 3 top, 4 bottom, 5 even vertical "
              "spacing, 6 even horizontal spacing\n@return No return value.")
{
   object->justifySelection(strToInt(argv[2]));
}

ConsoleMethod(GuiEditCtrl, bringToFront, void, 2, 2, "() Draws the one selected control last\n@return No return value.")
{
   object->bringToFront();
}

ConsoleMethod(GuiEditCtrl, pushToBack, void, 2, 2, "() Draws the one selected control first\n@return No return value.")
{
   object->pushToBack();
}

// Uses the same trashSelection as the delete keys, but the onDelete callback is sent by onKeyDown
// itself, not from here.
ConsoleMethod(GuiEditCtrl, deleteSelection, void, 2, 2,
              "() Moves the selected controls into the trash group\n@return No return value.")
{
   object->trashSelection();
}

// The two numbers are an offset, not a destination: 5 and -3 ask for 5 pixels right and 3 up,
// since y grows downwards.
ConsoleMethod(GuiEditCtrl, moveSelection, void, 4, 4,
              "(int deltax, int deltay) Moves selection to given (relative to current position) point\n@param "
              "deltax,deltay The change in coordinates.\n@return No return value")
{
   object->nudgeSelection(Point2I(strToInt(argv[2]), strToInt(argv[3])));
}

// With nothing selected the method returns before opening the file, so an earlier saved selection
// is not overwritten by an empty one.
ConsoleMethod(GuiEditCtrl, saveSelection, void, 3, 3,
              "(string fileName) Writes the selection as script to the file in the preference folder\n@return No "
              "return value.")
{
   object->saveSelection(argv[2]);
}

// The loaded controls go into the current add set, or into the root if none is set. The old
// selection is cleared only once the script has produced a set with members, so a missing file
// leaves it alone.
ConsoleMethod(GuiEditCtrl, loadSelection, void, 3, 3,
              "(string fileName) Runs the selection file saved in the preference folder and selects its "
              "controls\n@return No return value.")
{
   object->loadSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, selectAll, void, 2, 2,
              "() Selects every child of the current add set\n@return No return value.")
{
   object->selectAll();
}

// Hands back the id of a set, not a list of ids; the script reads the members through that object.
ConsoleMethod(GuiEditCtrl, getSelected, S32, 2, 2, "() The selected controls\n@return The id of the selection set.")
{
   return object->getSelectedSetId();
}

// Lets a script reach the controls that deleteSelection moved away.
ConsoleMethod(GuiEditCtrl, getTrash, S32, 2, 2, "() The group deleted controls go to\n@return The id of the trash group.")
{
   return object->getTrashId();
}

ConsoleMethod(GuiEditCtrl, getUndoManager, S32, 2, 2, "() The editor's undo manager\n@return Its id.")
{
   return object->getUndoManagerId();
}

ConsoleMethod(GuiEditCtrl, setSnapToGrid, void, 3, 3,
              "(gridsize) Set the size of the snap-to grid.\n@return No return value.")
{
   object->setSnapToGrid(strToInt(argv[2]));
}
