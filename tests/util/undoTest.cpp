// Tests of the undo manager: stacks and level limits, undo and redo sequences with their
// callbacks, ownership of the actions, script actions and the default manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "sim/simBase.h"
#include "support/engineStart.h"
#include "util/undo.h"

namespace
{
std::vector<std::string> gCalls;

// Shared by the manager's and the actions' callbacks, so one list shows the order between them. An
// entry is the method name and the object's id, such as "onUndo:" followed by the id.
void record(SimObject* object, S32, const char** argv)
{
   gCalls.push_back(std::string(argv[0]) + ":" + object->getIdString());
}

// An engine action that counts its undo, redo and destruction.
class CountingAction : public UndoAction
{
public:
   // The counter is optional and is raised by the destructor, so it must outlive the action. It
   // lets a test see the deletion of an action whose pointer it may no longer use.
   explicit CountingAction(const char* name, S32* destroyed = nullptr) : UndoAction(name), mDestroyed(destroyed) {}
   ~CountingAction() override
   {
      if (mDestroyed)
         (*mDestroyed)++;
   }
   void undo() override { undone++; }
   void redo() override { redone++; }

   S32 undone = 0;
   S32 redone = 0;

private:
   S32* mDestroyed;
};

class Undo : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      EngineStart::startObjectModel();
      // The manager's callbacks are filed under its object name, while the script actions reach
      // theirs through their class.
      for (const char* callback : {"onAddUndo", "onUndo", "onRedo", "onRemoveUndo", "onClear"})
         Con::addCommand("UndoTestManager", callback, record, "", 2, 2);
      for (const char* method : {"undo", "redo", "onAdd", "onRemove"})
         Con::addCommand("UndoTestAction", method, record, "", 2, 2);
   }

   void SetUp() override { gCalls.clear(); }

   void TearDown() override
   {
      // Looks the managers up by name because a test may already have deleted its own. A leftover
      // default manager would break the test that expects none at its start.
      if (SimObject* manager = Sim::findObject("UndoTestManager"))
         manager->deleteObject();
      if (SimObject* manager = Sim::findObject("DefaultUndoManager"))
         manager->deleteObject();
   }

   static UndoManager* newManager(S32 levels)
   {
      UndoManager* manager = new UndoManager(levels);
      // The name must be set before registering, as the callbacks and the search in TearDown both
      // depend on it.
      manager->assignName("UndoTestManager");
      EXPECT_TRUE(manager->registerObject());
      return manager;
   }

   static UndoScriptAction* newScriptAction(const char* name)
   {
      UndoScriptAction* action = new UndoScriptAction;
      action->setClassNamespace("UndoTestAction");
      action->setDataField(StringTable::insert("actionName"), nullptr, name);
      EXPECT_TRUE(action->registerObject());
      return action;
   }

   // Goes through the script method and not the engine call. Index 0 is the oldest action, so the
   // names come in the order they were added.
   static std::vector<std::string> undoNames(UndoManager* manager)
   {
      std::vector<std::string> names;
      for (U32 i = 0; i < manager->getUndoCount(); i++)
         names.push_back(method(manager, "getUndoName", std::to_string(i).c_str()));
      return names;
   }

   static std::string method(SimObject* object, const char* name, const char* argument = nullptr)
   {
      // The count includes the method name itself, hence 2 with an argument and 1 without. The
      // result is copied into a std::string at once, so it does not hang on the console's own
      // buffer.
      return argument ? Con::executef(object, 2, name, argument) : Con::executef(object, 1, name);
   }

   static std::string id(SimObject* object) { return object->getIdString(); }
};
} // namespace

TEST_F(Undo, LevelLimitKeepsTheNewestAndDeletesTheTrimmedAction)
{
   UndoManager* manager = newManager(2);
   UndoScriptAction* a = newScriptAction("a");
   // The id is saved now because the action is deleted before the callbacks are compared.
   std::string aId = id(a);
   SimObjectPtr<UndoScriptAction> first(a);
   S32 destroyed = 0;
   manager->addAction(a);
   manager->addAction(new CountingAction("b", &destroyed));
   gCalls.clear();
   // The third action exceeds the limit of 2, so the oldest one, "a", is trimmed. Its own onRemove
   // comes before the manager's onAddUndo.
   manager->addAction(new CountingAction("c", &destroyed));

   EXPECT_EQ(undoNames(manager), (std::vector<std::string>{"b", "c"}));
   EXPECT_TRUE(first.isNull()) << "the trimmed script action is deleted";
   // It leaves without a removal report from the manager; the add is reported.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"onRemove:" + aId, "onAddUndo:" + id(manager)}));

   manager->addAction(new CountingAction("d", &destroyed));
   // The counter stands at 1 for "b" alone; "c" and "d" are still on the stack.
   EXPECT_EQ(destroyed, 1) << "the trimmed engine action is destroyed";
   EXPECT_EQ(undoNames(manager), (std::vector<std::string>{"c", "d"}));
}

TEST_F(Undo, UndoAndRedoMoveActionsBetweenTheStacks)
{
   UndoManager* manager = newManager(10);
   CountingAction* a = new CountingAction("a");
   CountingAction* b = new CountingAction("b");
   UndoScriptAction* c = newScriptAction("c");
   manager->addAction(a);
   manager->addAction(b);
   manager->addAction(c);
   gCalls.clear();

   method(manager, "undo");
   // The newest action is undone first, and the manager reports the undo before the action's own
   // method runs.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"onUndo:" + id(manager), "undo:" + id(c)}));
   method(manager, "undo");
   EXPECT_EQ(b->undone, 1);
   EXPECT_EQ(method(manager, "getUndoCount"), "1");
   EXPECT_EQ(method(manager, "getRedoCount"), "2");
   // Redo index 0 is the action undone last, the next to be redone. Here that is "b", with "c"
   // behind it, and an index past the end gives an empty name.
   EXPECT_EQ(method(manager, "getRedoName", "0"), "b") << "the next redo's action comes first";
   EXPECT_EQ(method(manager, "getRedoName", "1"), "c");
   EXPECT_EQ(method(manager, "getRedoName", "2"), "");
   EXPECT_EQ(method(manager, "getNextRedoName"), "b");
   EXPECT_EQ(method(manager, "getNextUndoName"), "a");

   gCalls.clear();
   method(manager, "redo");
   method(manager, "redo");
   EXPECT_EQ(b->redone, 1);
   // "b" is an engine action and shows up in its counter only, so the list holds two manager
   // reports but a single "redo" entry.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"onRedo:" + id(manager), "onRedo:" + id(manager), "redo:" + id(c)}));
   EXPECT_EQ(undoNames(manager), (std::vector<std::string>{"a", "b", "c"}));
   EXPECT_EQ(method(manager, "getRedoCount"), "0");
   EXPECT_EQ(method(manager, "getNextRedoName"), "");
   EXPECT_EQ(a->undone + a->redone, 0);
}

TEST_F(Undo, AddingAfterAnUndoDeletesTheRedoActions)
{
   UndoManager* manager = newManager(10);
   S32 destroyed = 0;
   manager->addAction(new CountingAction("a", &destroyed));
   manager->addAction(new CountingAction("b", &destroyed));
   UndoScriptAction* scripted = newScriptAction("s");
   SimObjectPtr<UndoScriptAction> watch(scripted);
   manager->addAction(scripted);
   // Two undos put "s" and "b" on the redo stack and leave "a" to be undone.
   manager->undo();
   manager->undo();
   ASSERT_EQ(manager->getRedoCount(), 2u);
   manager->addAction(new CountingAction("c", &destroyed));
   EXPECT_EQ(manager->getRedoCount(), 0u);
   // The new action makes the undone ones unreachable, so they are deleted: "b" through the
   // counter, "s" through the pointer that turns null. The undo stack keeps "a".
   EXPECT_EQ(destroyed, 1);
   EXPECT_TRUE(watch.isNull());
   EXPECT_EQ(undoNames(manager), (std::vector<std::string>{"a", "c"}));
}

TEST_F(Undo, UndoOrRedoOnEmptyStacksDoesNothing)
{
   UndoManager* manager = newManager(10);
   method(manager, "undo");
   method(manager, "redo");
   // With nothing to undo or redo, the manager must not report anything either.
   EXPECT_TRUE(gCalls.empty());
   EXPECT_EQ(method(manager, "getNextUndoName"), "");
   // A negative index is answered with an empty name, like one past the end.
   EXPECT_EQ(method(manager, "getUndoName", "-1"), "");
}

TEST_F(Undo, DeletingAScriptActionTakesItOffTheStack)
{
   UndoManager* manager = newManager(10);
   manager->addAction(new CountingAction("a"));
   UndoScriptAction* scripted = newScriptAction("s");
   manager->addAction(scripted);
   std::string scriptedId = id(scripted);
   gCalls.clear();
   scripted->deleteObject();
   // The manager lets go of the action and reports it first; the action's own onRemove follows.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"onRemoveUndo:" + id(manager), "onRemove:" + scriptedId}));
   EXPECT_EQ(undoNames(manager), (std::vector<std::string>{"a"}));
}

TEST_F(Undo, DeletingARegisteredEngineActionTakesItOffTheStack)
{
   UndoManager* manager = newManager(10);
   S32 destroyed = 0;
   CountingAction* action = new CountingAction("a", &destroyed);
   // Actions can be added without being registered. This one is registered so that it can be
   // deleted as an object, behind the manager's back.
   ASSERT_TRUE(action->registerObject());
   manager->addAction(action);
   action->deleteObject();
   EXPECT_EQ(destroyed, 1);
   EXPECT_EQ(manager->getUndoCount(), 0u);
   // The stack must be empty by now. If the deleted action were still on it, this call would use a
   // dead object, and "onUndo" would appear in the list below.
   manager->undo();
   EXPECT_EQ(gCalls, (std::vector<std::string>{"onAddUndo:" + id(manager), "onRemoveUndo:" + id(manager)}));
}

TEST_F(Undo, RemoveActionDeletesEngineActionsButNotScriptActions)
{
   UndoManager* manager = newManager(10);
   S32 destroyed = 0;
   CountingAction* engineAction = new CountingAction("a", &destroyed);
   UndoScriptAction* scripted = newScriptAction("s");
   manager->addAction(engineAction);
   manager->addAction(scripted);
   gCalls.clear();
   // The manager deletes the engine action here, so its pointer must not be used again.
   manager->removeAction(engineAction);
   manager->removeAction(scripted);
   EXPECT_EQ(destroyed, 1);
   EXPECT_EQ(manager->getUndoCount(), 0u);
   // A script action survives its removal and forgets its manager. It then belongs to no stack, so
   // the test has to delete it itself.
   EXPECT_EQ(scripted->getUndoManager(), nullptr);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"onRemoveUndo:" + id(manager), "onRemoveUndo:" + id(manager)}));
   scripted->deleteObject();
}

TEST_F(Undo, ClearAllDeletesEverythingAndReports)
{
   UndoManager* manager = newManager(10);
   S32 destroyed = 0;
   manager->addAction(new CountingAction("a", &destroyed));
   manager->addAction(new CountingAction("b", &destroyed));
   UndoScriptAction* scripted = newScriptAction("s");
   SimObjectPtr<UndoScriptAction> watch(scripted);
   manager->addAction(scripted);
   // Moves the script action to the redo stack, so that clearing has to empty both stacks.
   manager->undo();
   gCalls.clear();
   method(manager, "clearAll");
   EXPECT_EQ(destroyed, 2);
   EXPECT_TRUE(watch.isNull());
   EXPECT_EQ(manager->getUndoCount() + manager->getRedoCount(), 0u);
   // Only the last entry is checked, because the deleted script action writes its own onRemove
   // before the clear is reported.
   EXPECT_EQ(gCalls.back(), "onClear:" + id(manager));
}

TEST_F(Undo, DeletingTheManagerDeletesItsActions)
{
   UndoManager* manager = newManager(10);
   S32 destroyed = 0;
   manager->addAction(new CountingAction("a", &destroyed));
   UndoScriptAction* scripted = newScriptAction("s");
   SimObjectPtr<UndoScriptAction> watch(scripted);
   manager->addAction(scripted);
   manager->deleteObject();
   // The manager owns what is on its stack, so engine and script actions go with it.
   EXPECT_EQ(destroyed, 1);
   EXPECT_TRUE(watch.isNull());
}

TEST_F(Undo, AddingToAnotherManagerMovesTheAction)
{
   UndoManager* first = newManager(10);
   // This manager is never registered, so actions can be moved to a manager that exists only as a
   // plain C++ object.
   UndoManager second(10);
   CountingAction* action = new CountingAction("a");
   first->addAction(action);
   // Adding must take the action off its former stack first. Otherwise two managers would own the
   // same object and both would delete it.
   second.addAction(action);
   EXPECT_EQ(first->getUndoCount(), 0u);
   EXPECT_EQ(second.getUndoCount(), 1u);
   EXPECT_EQ(action->getUndoManager(), &second);
   second.addAction(action);
   EXPECT_EQ(second.getUndoCount(), 1u) << "an action is never on a stack twice";
}

TEST_F(Undo, AddToManagerWithoutAManagerUsesOneDefaultManager)
{
   // A default manager left from elsewhere would make the checks on its creation and on its names
   // meaningless.
   ASSERT_EQ(Sim::findObject("DefaultUndoManager"), nullptr);
   UndoScriptAction* first = newScriptAction("first");
   // The first call without a manager creates the default one and registers it under its name, so
   // the search below can find it. The second action must land in the same manager.
   method(first, "addToManager");
   UndoManager* defaultManager;
   ASSERT_TRUE(Sim::findObject("DefaultUndoManager", defaultManager));
   EXPECT_EQ(defaultManager->getNumLevels(), 100);

   UndoScriptAction* second = newScriptAction("second");
   method(second, "addToManager");
   EXPECT_EQ(UndoManager::getDefaultManager(), defaultManager);
   EXPECT_EQ(undoNames(defaultManager), (std::vector<std::string>{"first", "second"}));

   UndoManager* named = newManager(10);
   UndoScriptAction* third = newScriptAction("third");
   method(third, "addToManager", "UndoTestManager");
   EXPECT_EQ(third->getUndoManager(), named);
   UndoScriptAction* fourth = newScriptAction("fourth");
   method(fourth, "addToManager", "NoSuchManager");
   EXPECT_EQ(fourth->getUndoManager(), defaultManager) << "a name that is no manager means the default";
}

TEST_F(Undo, FieldsAreScriptVisible)
{
   UndoManager* manager = newManager(10);
   // The limit was 10 at construction. The field must take effect for later adds, so of the two
   // actions below only "b" remains.
   manager->setDataField(StringTable::insert("numLevels"), nullptr, "1");
   EXPECT_EQ(manager->getNumLevels(), 1);
   UndoScriptAction* scripted = new UndoScriptAction;
   // An action without a name reports a single space and not an empty string.
   EXPECT_STREQ(scripted->getActionName(), " ");
   // The action was never registered or added to a manager, so a plain delete is the right way to
   // end it.
   delete scripted;
   manager->addAction(new CountingAction("a"));
   manager->addAction(new CountingAction("b"));
   EXPECT_EQ(undoNames(manager), (std::vector<std::string>{"b"}));
}
