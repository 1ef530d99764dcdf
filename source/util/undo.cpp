// The undo manager, its actions and the script action, with their script methods.
#include "util/undo.h"

#include <initializer_list>

#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "sim/simBase.h"
#include "platform/platformString.h"

// Keeps undoable actions on two stacks per manager and moves them between the stacks as they are
// undone and redone. An action enters through addAction, which also empties the redo stack; undo
// and redo then pop the last entry of one stack and push it onto the other before running the
// action. Each action points back to its manager, and that pointer is cleared whenever the action
// leaves the manager, so deletion started from either side does not come round again. Script
// callbacks can delete objects midway, so SimObjectPtr guards are tested before such objects are
// used again.
IMPLEMENT_CONSOLE_CLASS(UndoAction);
IMPLEMENT_CONSOLE_CLASS(UndoScriptAction);
IMPLEMENT_CONSOLE_CLASS(UndoManager);

// ---- UndoAction ------------------------------------------------------------------------------

UndoAction::UndoAction(const char* actionName, U8 namespaceLinkMask)
   : SimObject(namespaceLinkMask), mActionName(StringTable::insert(actionName ? actionName : ""))
{
   setModStaticFields(true);
   setModDynamicFields(true);
}

UndoAction::~UndoAction()
{
   // Detaches without reporting onRemoveUndo. This covers an action that is deleted without having
   // gone through onRemove.
   if (UndoManager* manager = mUndoManager)
      manager->detach(this);
}

void UndoAction::declareFields()
{
   Parent::declareFields();
   addField("actionName", TypeString, FieldOffset(mActionName, UndoAction),
            "A brief description of the action, for UI representation of this undo/redo action.");
}

UndoManager* UndoAction::getUndoManager() const
{
   return mUndoManager;
}

void UndoAction::onRemove()
{
   if (UndoManager* manager = mUndoManager)
      manager->removeAction(this);
   Parent::onRemove();
}

void UndoAction::addToManager(UndoManager* manager)
{
   // A null manager selects the shared default one, which is itself null only when its
   // registration failed; the action then stays where it was.
   if (!manager)
      manager = UndoManager::getDefaultManager();
   if (!manager)
   {
      Con::errorf("UndoAction::addToManager - no undo manager to add the action to.");
      return;
   }
   manager->addAction(this);
}

// ---- UndoScriptAction ------------------------------------------------------------------------

// Script actions take their methods from the class and superclass names scripts give them.
UndoScriptAction::UndoScriptAction() : UndoAction(" ", LinkClassName | LinkSuperClassName)
{
}

void UndoScriptAction::undo()
{
   Con::executef(this, 1, "undo");
}

void UndoScriptAction::redo()
{
   Con::executef(this, 1, "redo");
}

bool UndoScriptAction::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Script classes may leave out onAdd, so it is looked up first. undo and redo are called
   // without such a test.
   if (isMethod("onAdd"))
      Con::executef(this, 1, "onAdd");
   return true;
}

void UndoScriptAction::onRemove()
{
   // The action leaves its stack before its script onRemove runs, so that method already sees the
   // manager without it. Detaching also clears mUndoManager, which keeps Parent::onRemove from
   // removing it a second time.
   if (UndoManager* manager = mUndoManager)
      manager->removeAction(this);
   if (isMethod("onRemove"))
      Con::executef(this, 1, "onRemove");
   Parent::onRemove();
}

// ---- UndoManager -----------------------------------------------------------------------------

UndoManager::UndoManager(S32 levels) : mNumLevels(levels)
{
   mUndoStack.reserve(10);
   mRedoStack.reserve(10);
}

UndoManager::~UndoManager()
{
   clearStack(mUndoStack);
   clearStack(mRedoStack);
}

void UndoManager::declareFields()
{
   Parent::declareFields();
   addField("numLevels", TypeS32, FieldOffset(mNumLevels, UndoManager), "Number of undo & redo levels.");
}

void UndoManager::callback(const char* name)
{
   if (isProperlyAdded())
      Con::executef(this, 1, name);
}

void UndoManager::discard(UndoAction* action)
{
   // The link is cleared before the deletion, so the action's onRemove and destructor find no
   // manager: trimming and clearing do not report onRemoveUndo.
   action->mUndoManager = nullptr;
   if (action->isDeleted())
      return;
   // A registered action has to go through deleteObject so that it is unregistered; one that was
   // never registered is simply deleted.
   if (action->isProperlyAdded())
      action->deleteObject();
   else
      delete action;
}

bool UndoManager::detach(UndoAction* action)
{
   for (Vector<UndoAction*>* stack : {&mUndoStack, &mRedoStack})
   {
      S32 index = stack->find_next(action);
      if (index >= 0)
      {
         stack->erase(U32(index));
         action->mUndoManager = nullptr;
         return true;
      }
   }
   return false;
}

void UndoManager::pushTrimmed(Vector<UndoAction*>& stack, UndoAction* action)
{
   stack.push_back(action);
   // A negative level count acts as 0. With a limit of 2, pushing C onto A, B gives three entries,
   // so A is discarded and B, C remain. A limit of 0 discards the action just pushed. The loop
   // also catches up after the limit has been lowered, which by itself trims nothing.
   S32 limit = mNumLevels > 0 ? mNumLevels : 0;
   while (S32(stack.size()) > limit)
   {
      UndoAction* oldest = stack[0];
      // Erased before it is discarded, so code run by the deletion no longer finds it on the
      // stack.
      stack.erase(U32(0));
      discard(oldest);
   }
}

void UndoManager::clearStack(Vector<UndoAction*>& stack)
{
   // One entry at a time from the bottom: deleting an action may run script code that
   // changes the stacks.
   while (!stack.empty())
   {
      UndoAction* action = stack[0];
      stack.erase(U32(0));
      discard(action);
   }
}

void UndoManager::addAction(UndoAction* action)
{
   if (!action)
      return;
   // Adding an action again, even to the same manager, moves it to the top of the undo stack
   // instead of listing it twice.
   if (UndoManager* previous = action->mUndoManager)
      previous->detach(action);
   action->mUndoManager = this;
   // onAddUndo may delete this manager, so the redo stack is touched only if it still exists. The
   // action may be gone by then too, so callers should not rely on it after this call.
   SimObjectPtr<UndoManager> self(this);
   pushTrimmed(mUndoStack, action);
   callback("onAddUndo");
   if (self)
      clearStack(mRedoStack);
}

void UndoManager::undo()
{
   if (mUndoStack.empty())
      return;
   // Trimming or the onUndo script may delete the action; the guarded pointer then reads null and
   // nothing is undone. The action is already on the redo stack when its own undo runs.
   SimObjectPtr<UndoAction> action(mUndoStack.last());
   mUndoStack.pop_back();
   pushTrimmed(mRedoStack, action);
   callback("onUndo");
   if (action)
      action->undo();
}

void UndoManager::redo()
{
   if (mRedoStack.empty())
      return;
   SimObjectPtr<UndoAction> action(mRedoStack.last());
   mRedoStack.pop_back();
   pushTrimmed(mUndoStack, action);
   callback("onRedo");
   if (action)
      action->redo();
}

void UndoManager::removeAction(UndoAction* action)
{
   if (!action || !detach(action))
      return;
   // For an action already in its own removal, discarding is skipped because that removal finishes
   // the job.
   if (!dynamic_cast<UndoScriptAction*>(action) && !action->isRemoved())
      discard(action);
   callback("onRemoveUndo");
}

void UndoManager::clearAll()
{
   // Deleting actions can run script code that deletes the manager, so its survival is checked
   // after each stack.
   SimObjectPtr<UndoManager> self(this);
   clearStack(mUndoStack);
   if (!self)
      return;
   clearStack(mRedoStack);
   if (self)
      callback("onClear");
}

UndoAction* UndoManager::getUndoAction(S32 index) const
{
   if (index < 0 || U32(index) >= mUndoStack.size())
      return nullptr;
   return mUndoStack[U32(index)];
}

UndoAction* UndoManager::getRedoAction(S32 index) const
{
   if (index < 0 || U32(index) >= mRedoStack.size())
      return nullptr;
   // Index 0 is the next action to redo: with three entries it maps to 3 - 1 - 0 = 2, the last one
   // pushed.
   return mRedoStack[mRedoStack.size() - 1 - U32(index)];
}

UndoManager* UndoManager::getDefaultManager()
{
   UndoManager* manager;
   if (Sim::findObject("DefaultUndoManager", manager))
      return manager;
   manager = new UndoManager(100);
   // Named before registration, as later calls find the manager by this name.
   manager->assignName("DefaultUndoManager");
   if (!manager->registerObject())
   {
      delete manager;
      return nullptr;
   }
   return manager;
}

// ---- Script methods --------------------------------------------------------------------------

ConsoleMethod(UndoManager, clearAll, void, 2, 2, "Clears the undo manager.@return No Return Value")
{
   object->clearAll();
}

ConsoleMethod(UndoManager, getUndoCount, S32, 2, 2,
              "() \n @return Returns the number of UndoActions stored as an integer")
{
   return S32(object->getUndoCount());
}

ConsoleMethod(UndoManager, getUndoName, const char*, 3, 3,
              "( S32 index ) Gets the name of the UndoAction at given index.\n @param index An integer index value "
              "for the desired undo\n@return The name as a string")
{
   UndoAction* action = object->getUndoAction(strToInt(argv[2]));
   return action ? action->getActionName() : "";
}

ConsoleMethod(UndoManager, getRedoCount, S32, 2, 2,
              "() \n @return Returns the number of redo Actions stored as an integer")
{
   return S32(object->getRedoCount());
}

ConsoleMethod(UndoManager, getRedoName, const char*, 3, 3,
              "( S32 index ) Gets the name of the Action at given index.\n @param index An integer index value for "
              "the desired redo\n@return The name as a string")
{
   UndoAction* action = object->getRedoAction(strToInt(argv[2]));
   return action ? action->getActionName() : "";
}

ConsoleMethod(UndoManager, undo, void, 2, 2,
              "UndoManager.undo(); Pops the top undo action off the stack, resolves it, and then pushes it onto the "
              "redo stack")
{
   object->undo();
}

ConsoleMethod(UndoManager, redo, void, 2, 2,
              "UndoManager.redo(); Pops the top redo action off the stack, resolves it, and then pushes it onto the "
              "undo stack")
{
   object->redo();
}

ConsoleMethod(UndoManager, getNextUndoName, const char*, 2, 2,
              "UndoManager.getNextUndoName(); Gets the name of the action at the top of the undo stack\n@return The "
              "name of the top action on the undo stack")
{
   // An empty stack gives index -1, which getUndoAction answers with null, so the name is empty.
   UndoAction* action = object->getUndoAction(S32(object->getUndoCount()) - 1);
   return action ? Con::getReturnCopy(action->getActionName()) : "";
}

ConsoleMethod(UndoManager, getNextRedoName, const char*, 2, 2,
              "UndoManager.getNextRedoName(); Gets the name of the action at the top of the undo stack\n@return The "
              "name of the top action on the redo stack")
{
   UndoAction* action = object->getRedoAction(0);
   return action ? Con::getReturnCopy(action->getActionName()) : "";
}

ConsoleMethod(UndoAction, addToManager, void, 2, 3,
              "action.addToManager([undoManager]) Adds an UndoAction to the manager@param undoManager The manager "
              "to add the object to (default NULL)\n@return No Return Value")
{
   UndoManager* manager = nullptr;
   // Without the optional argument the manager stays null and addToManager picks the default one.
   if (argc > 2)
      Sim::findObject(argv[2], manager);
   object->addToManager(manager);
}
