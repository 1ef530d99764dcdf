// The interpreter's object creation: new, newmsg and datablock expressions make the object by
// class name, copy a parent's fields, name it, let the field assignments of the body fill it,
// register it (preloading datablocks) and place it in its group.
#include "component/simComponent.h"
#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleObject.h"
#include "console/interpreter/interpreter.h"
#include "sim/simBase.h"
#include "sim/simDatablock.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "util/messaging/message.h"

using namespace Interpreter;

namespace
{
const char* nameOrEmpty(const char* name)
{
   return name ? name : "";
}

// Where a creation's instruction lies, for its messages: its text is made only when a message
// needs it, as a creation reports nothing when it succeeds (made then, the text is that of the
// place even after script run by registration reused the block's line buffer).
struct CreationPlace
{
   const CodeBlock* block;
   U32 ip;
   const char* text() const { return block->getFileLine(ip); }
};

// Makes object the innermost creation's. The list holds it: script that the creation runs may
// delete it, and its memory then stays until the creation ends, which sees that it was deleted
// instead of using freed memory.
void takeObject(SimObject* object)
{
   object->hold();
   gState.objectsBeingCreated.last() = object;
}

// Ends the innermost creation and lets go of its object, deleting it first when discard is set
// (an unregistered object is simply destroyed).
void closeCreation(bool discard)
{
   SimObject* object = gState.objectsBeingCreated.last();
   gState.objectsBeingCreated.pop_back();
   gState.creationFailIps.pop_back();
   if (!object)
      return;
   if (discard)
      object->deleteObject();
   // A deleted object's memory goes with the list's hold: the field registers must not keep
   // selecting it after that.
   if (discard || object->isDeleted())
   {
      if (gState.regs.curObject == object)
         gState.regs.curObject = nullptr;
      if (gState.regs.prevObject == object)
         gState.regs.prevObject = nullptr;
   }
   object->release();
}

// Ends the innermost creation as failed; its object is deleted.
U32 failCreation(U32 failIp)
{
   closeCreation(true);
   return failIp;
}

// Destroys what the class registry made when it is not what the expression needs.
U32 refuse(ConsoleObject* made, U32 failIp)
{
   delete made;
   return failCreation(failIp);
}

// Ends the runs when creation code would take the integer stack out of its bounds or work on a
// creation that is not there. The verifier lets no such code run; this holds whatever the code.
bool creationRefused(bool refused, U32 ip, const Run& run, const char* reason)
{
   if (refused)
      abortRuns(run.block->getFileLine(ip - 1), reason);
   return refused;
}

// Every top-level object reads $instantGroup. What the global table held under the name (its
// entry, or none) is kept with the table's removal and entry counts, and holds while neither
// changes: an entry stays where it is until an entry goes, and an absent variable stays absent
// until one comes.
struct InstantGroupVariable
{
   const Dictionary::HashTable* table = nullptr;
   U32 removals = 0;
   S32 count = 0;
   Dictionary::Entry* entry = nullptr;

   const char* text()
   {
      Dictionary& globals = gEvalState.globalVars;
      const Dictionary::HashTable* current = globals.getHashTable();
      if (table != current || removals != current->removals || (!entry && count != current->count))
      {
         entry = globals.lookup(StringTable::insertLiteral("$instantGroup"));
         table = current;
         removals = current->removals;
         count = current->count;
      }
      if (entry)
         return entry->getStringValue();
      // An absent variable reads as the table reads it, with its warning when warnings are on.
      return gWarnUndefinedScriptVariables ? globals.getVariable(StringTable::insertLiteral("$instantGroup")) : "";
   }
};

SimGroup* instantGroup()
{
   static InstantGroupVariable variable;
   const char* name = variable.text();
   SimGroup* group = nullptr;
   if (name[0] && Sim::findObject(name, group))
      return group;
   return Sim::getRootGroup();
}

void addTo(SimGroup* group, SimObject* object)
{
   if (group)
      group->addObject(object);
}

// Puts a newly registered object in its group: a message in the root group, a sub-object
// with its parent under construction (a component parent takes a component sub-object as a
// component), a top-level object in instantGroup.
void placeObject(SimObject* object, bool placeAtRoot, const CreationPlace& where)
{
   if (consoleCast<Message>(object))
      addTo(Sim::getRootGroup(), object);
   else if (!placeAtRoot)
   {
      SimObject* parent = Sim::findObject(SimObjectId(gState.intStack[gState.intTop]));
      if (SimGroup* group = dynamic_cast<SimGroup*>(parent))
         group->addObject(object);
      else if (SimComponent* owner = dynamic_cast<SimComponent*>(parent))
      {
         SimComponent* component = dynamic_cast<SimComponent*>(object);
         if (component && !owner->addComponent(component))
            Con::errorf("%s: Unable to add component %s, template not loaded?", where.text(),
                        nameOrEmpty(object->getName()));
         addTo(instantGroup(), object);
      }
      else if (SimSet* set = dynamic_cast<SimSet*>(parent))
      {
         set->addObject(object);
         addTo(Sim::getRootGroup(), object);
      }
      else
         addTo(Sim::getRootGroup(), object);
   }
   else
      addTo(instantGroup(), object);
}
} // namespace

SimObject* Interpreter::currentNewObject()
{
   SimObject* object = gState.objectsBeingCreated.size() ? gState.objectsBeingCreated.last() : nullptr;
   return object && !object->isDeleted() ? object : nullptr;
}

void Interpreter::dropCreationsAbove(U32 count)
{
   while (gState.objectsBeingCreated.size() > count)
   {
      SimObject* object = gState.objectsBeingCreated.last();
      closeCreation(object && !object->isProperlyAdded());
   }
}

U32 Interpreter::createObject(const Run& run, U32 ip)
{
   const U32* code = run.code;
   U32 failIp = code[ip + 4];
   // Skipped as a failed creation is, its arguments' frame going with it.
   if (run.noCalls)
   {
      STR.popFrame();
      return failIp;
   }
   StringTableEntry parentName = run.block->getIdent(code[ip]);
   bool isDatablock = code[ip + 1] != 0;
   bool isInternal = code[ip + 2] != 0;
   bool isMessage = code[ip + 3] != 0;
   CreationPlace where{run.block, ip - 1};

   U32 argc;
   const char** argv;
   STR.getArgcArgv(nullptr, &argc, &argv, true);
   gState.objectsBeingCreated.push_back(nullptr);
   gState.creationFailIps.push_back(failIp);
   if (argc < 3)
      return failCreation(failIp);
   const char* className = argv[1];
   const char* objectName = argv[2];

   if (isDatablock && objectName[0])
   {
      SimDataBlockGroup* group = Sim::getDataBlockGroup();
      SimObject* existing = group ? group->findObjectByName(StringTable::insert(objectName)) : nullptr;
      if (existing)
      {
         if (strCompareNoCase(existing->getClassName(), className) != 0)
         {
            Con::errorf(ConsoleLogEntry::General, "Cannot re-declare data block %s with a different class.",
                        objectName);
            closeCreation(false);
            return failIp;
         }
         // The datablock is filled anew by the body.
         takeObject(existing);
         return ip + 5;
      }
   }

   ConsoleObject* made = ConsoleObject::create(className);
   if (!made)
   {
      Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-conobject class %s.", where.text(),
                  className);
      return failCreation(failIp);
   }
   if (isDatablock)
   {
      SimDataBlock* dataBlock = consoleCast<SimDataBlock>(made);
      if (!dataBlock)
      {
         Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-datablock class %s.", where.text(),
                     className);
         return refuse(made, failIp);
      }
      dataBlock->assignId();
   }
   SimObject* object = consoleCast<SimObject>(made);
   if (!object)
   {
      Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-SimObject class %s.", where.text(),
                  className);
      return refuse(made, failIp);
   }
   takeObject(object);

   if (!isMessage && parentName && parentName[0])
   {
      SimObject* parent = Sim::findObject(parentName);
      if (parent)
         object->assignFieldsFrom(parent);
      else
         Con::errorf(ConsoleLogEntry::General, "%s: Unable to find parent object %s for %s.", where.text(), parentName,
                     className);
   }

   if (objectName[0])
   {
      if (isMessage)
      {
         if (!consoleCast<Message>(object))
         {
            Con::errorf(ConsoleLogEntry::General, "%s: Attempting to use newmsg on non-message type %s", where.text(),
                        className);
            return failCreation(failIp);
         }
         object->setClassNamespace(objectName);
         if (parentName && parentName[0])
            object->setSuperClassNamespace(parentName);
      }
      else if (isInternal)
         object->setInternalName(objectName);
      else
         object->assignName(objectName);
   }

   if (!object->processArguments(S32(argc - 3), argv + 3))
      return failCreation(failIp);
   if (!isDatablock)
   {
      object->setModStaticFields(true);
      object->setModDynamicFields(true);
   }
   return ip + 5;
}

U32 Interpreter::addObject(const Run& run, U32 ip)
{
   bool placeAtRoot = run.code[ip] != 0;
   CreationPlace where{run.block, ip - 1};
   gState.regs.curFnDocBlock = nullptr;
   gState.regs.curNSDocBlock = nullptr;
   if (creationRefused(gState.objectsBeingCreated.empty(), ip, run, "an object is added with none being created") ||
       creationRefused(placeAtRoot ? gState.intTop == 0 : gState.intTop >= ValueStackSize, ip, run,
                       "an added object's id would leave the integer stack"))
      return ip + 1;
   // An object that script of its body deleted fails the creation.
   SimObject* object = currentNewObject();
   U32 failIp = gState.creationFailIps.last();
   if (!object)
      return failCreation(failIp);

   if (!object->isProperlyAdded())
   {
      bool registered;
      if (consoleCast<Message>(object))
      {
         S32 id = Sim::findFreeMessageId();
         if (id < 0)
            Con::errorf(ConsoleLogEntry::General, "%s: No more object IDs available for messages", where.text());
         registered = id >= 0 && object->registerObject(U32(id));
      }
      else
         registered = object->registerObject();
      if (!registered)
      {
         Con::warnf(ConsoleLogEntry::General, "%s: Register object failed for object %s of class %s.", where.text(),
                    nameOrEmpty(object->getName()), object->getClassName());
         return failCreation(failIp);
      }
      if (SimDataBlock* dataBlock = consoleCast<SimDataBlock>(object))
      {
         char error[256] = "";
         if (!dataBlock->preload(true, error))
         {
            Con::errorf(ConsoleLogEntry::General, "%s: preload failed for %s: %s.", where.text(),
                        nameOrEmpty(object->getName()), error);
            return failCreation(failIp);
         }
      }
      // A script callback of the registration or preload may have deleted it.
      if (object->isDeleted())
         return failCreation(failIp);
   }

   if (!placeAtRoot || !object->getGroup())
      placeObject(object, placeAtRoot, where);

   if (placeAtRoot)
      gState.intStack[gState.intTop] = S64(object->getId());
   else
      gState.intStack[++gState.intTop] = S64(object->getId());
   return ip + 1;
}

U32 Interpreter::endObject(const Run& run, U32 ip)
{
   bool keepsId = run.code[ip] != 0;
   if (creationRefused(gState.objectsBeingCreated.empty(), ip, run, "an object is ended with none being created") ||
       creationRefused(!keepsId && gState.intTop == 0, ip, run, "an ended object's id is not on the integer stack"))
      return ip + 1;
   if (!keepsId)
      gState.intTop--;
   closeCreation(false);
   return ip + 1;
}
