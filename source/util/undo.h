// The undo manager: two stacks of undo actions (undo and redo) with a level limit, actions
// whose undo and redo engine code or script code supplies, and the shared default manager
// named "DefaultUndoManager".
#pragma once

#include "sim/simObject.h"
#include "core/vector.h"

class UndoManager;

class UndoAction : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(UndoAction, SimObject);

   explicit UndoAction(const char* actionName = nullptr, U8 namespaceLinkMask = 0);
   // An action still on a manager's stack leaves it.
   ~UndoAction() override;

   [[gnu::cold]] static void declareFields();

   virtual void undo() {}
   virtual void redo() {}

   // A registered action that is removed leaves its manager's stacks first (the manager then
   // reports onRemoveUndo), so no stack keeps a pointer to it.
   void onRemove() override;

   // Adds the action to the manager, or to the default manager when none is given.
   void addToManager(UndoManager* manager = nullptr);
   UndoManager* getUndoManager() const;
   StringTableEntry getActionName() const { return mActionName ? mActionName : ""; }

protected:
   friend class UndoManager;

   // Cleared by itself when the manager is deleted.
   SimObjectPtr<UndoManager> mUndoManager;
   StringTableEntry mActionName;
};

// An action whose undo and redo are the script methods "undo" and "redo" of the object.
class UndoScriptAction : public UndoAction
{
public:
   DECLARE_CONSOLE_CLASS(UndoScriptAction, UndoAction);

   UndoScriptAction();

   void undo() override;
   void redo() override;
   bool onAdd() override;
   void onRemove() override;
};

class UndoManager : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(UndoManager, SimObject);

   explicit UndoManager(S32 levels = 100);
   // Clears both stacks.
   ~UndoManager() override;

   [[gnu::cold]] static void declareFields();

   // Pushes the action (taking it off any manager it was on), trims the undo stack to the
   // level limit, reports onAddUndo and clears the redo stack. The manager owns the action.
   void addAction(UndoAction* action);
   // Moves the top undo action to the redo stack, reports onUndo and undoes the action.
   void undo();
   // Moves the top redo action to the undo stack, reports onRedo and redoes the action.
   void redo();
   // Takes the action off whichever stack holds it and reports onRemoveUndo. It is deleted
   // unless it is a script action (deleted by its own removal) or is being removed already.
   void removeAction(UndoAction* action);
   // Deletes every action of both stacks and reports onClear.
   void clearAll();

   U32 getUndoCount() const { return mUndoStack.size(); }
   U32 getRedoCount() const { return mRedoStack.size(); }
   // The action at index from the bottom of the undo stack, or from the top of the redo stack;
   // none outside the stack.
   UndoAction* getUndoAction(S32 index) const;
   UndoAction* getRedoAction(S32 index) const;
   S32 getNumLevels() const { return mNumLevels; }
   void setNumLevels(S32 levels) { mNumLevels = levels; }

   // The object named "DefaultUndoManager", created with 100 levels and registered when it
   // does not exist; none when it cannot be registered.
   static UndoManager* getDefaultManager();

private:
   friend class UndoAction;

   // Takes the action off the stacks without deleting it; true when it was on one.
   bool detach(UndoAction* action);
   // Pushes onto a stack and deletes what falls off its bottom at the level limit.
   void pushTrimmed(Vector<UndoAction*>& stack, UndoAction* action);
   // Deletes every entry, from the bottom up.
   void clearStack(Vector<UndoAction*>& stack);
   // An action leaving for good: detached from its manager and deleted the way it was made.
   static void discard(UndoAction* action);
   // Calls a script callback on the manager while it is registered.
   void callback(const char* name);

   Vector<UndoAction*> mUndoStack;
   Vector<UndoAction*> mRedoStack;
   S32 mNumLevels;
};
