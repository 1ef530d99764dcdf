// The object model's dictionaries, id counter and object lookup, with the script functions
// nameToID and isObject.
#include "sim/simBase.h"

#include "console/consoleConstructor.h"
#include "console/interpreter/receiverCache.h"
#include "sim/simDictionary.h"
#include "sim/simSet.h"
#include "platform/platformString.h"

namespace
{
SimIdDictionary* gIdDictionary = nullptr;
SimManagerNameDictionary* gNameDictionary = nullptr;
SimObjectId gNextObjectId = DynamicObjectIdFirst;

// The leading decimal digits of text as an unsigned 32-bit id; false when they do not fit,
// so that no overlong number wraps around onto another object's id.
bool parseId(const char* text, SimObjectId& id)
{
   U64 value = 0;
   for (; isDigitChar(U8(*text)); text++)
   {
      value = value * 10 + U64(*text - '0');
      if (value > U64(U32_MAX))
         return false;
   }
   id = SimObjectId(value);
   return true;
}

// The rest of a path after its first component, or none when the path ends there.
SimObject* descend(SimObject* object, const char* slash)
{
   if (!object || !slash)
      return object;
   return object->findObject(slash + 1);
}
} // namespace

void Sim::initDictionaries()
{
   if (!gIdDictionary)
      gIdDictionary = new SimIdDictionary;
   if (!gNameDictionary)
      gNameDictionary = new SimManagerNameDictionary;
}

void Sim::shutdownDictionaries()
{
   delete gNameDictionary;
   gNameDictionary = nullptr;
   delete gIdDictionary;
   gIdDictionary = nullptr;
   Interpreter::ReceiverCache::forgetAll();
}

void Sim::enterObjectId(SimObject* object)
{
   gIdDictionary->insert(object);
   Interpreter::ReceiverCache::enter(object, object->getId());
}

void Sim::removeObjectId(SimObject* object)
{
   gIdDictionary->remove(object);
   Interpreter::ReceiverCache::forget(object->getId());
}

SimIdDictionary* Sim::idDictionary()
{
   return gIdDictionary;
}

SimManagerNameDictionary* Sim::nameDictionary()
{
   return gNameDictionary;
}

SimObjectId Sim::getNextObjectId()
{
   return gNextObjectId;
}

void Sim::setNextObjectId(SimObjectId id)
{
   gNextObjectId = id;
}

SimObjectId Sim::takeNextObjectId()
{
   return gNextObjectId++;
}

SimObject* Sim::findObject(SimObjectId id)
{
   return gIdDictionary ? gIdDictionary->find(id) : nullptr;
}

SimObject* Sim::findObject(const char* name)
{
   if (!name || !*name)
      return nullptr;

   if (name[0] == '/')
   {
      SimGroup* root = getRootGroup();
      return root ? root->findObject(name + 1) : nullptr;
   }

   const char* slash = strFindChar(name, '/');
   if (isDigitChar(U8(name[0])))
   {
      SimObjectId id;
      if (!parseId(name, id))
         return nullptr;
      return descend(findObject(id), slash);
   }

   U32 length = slash ? U32(slash - name) : strLength(name);
   if (!gNameDictionary)
      return nullptr;
   return descend(gNameDictionary->findText(name, length), slash);
}

// ---- Script functions ------------------------------------------------------------------------

ConsoleFunctionGroupBegin(SimFunctions, "Functions relating to Sim.");

ConsoleFunction(nameToID, S32, 2, 2,
                "( objectName ) Use the nameToID function to convert an object name into an object ID.\n"
                "This function is a helper for those odd cases where a string will not covert properly, but "
                "generally this can be replaced with a statement like: (\"someName\")\n"
                "@param objectName A string containing the name of an object.\n"
                "@return Returns a positive non-zero value if the name corresponds to an object, or a -1 if it "
                "does not.")
{
   SimObject* object = Sim::findObject(argv[1]);
   return object ? S32(object->getId()) : -1;
}

ConsoleFunction(isObject, bool, 2, 2,
                "( handle ) Use the isObject function to check if the name or ID specified in handle is a valid "
                "object.\n"
                "@param handle A name or ID of a possible object.\n"
                "@return Returns true if handle refers to a valid object, false otherwise")
{
   const char* handle = argv[1];
   // "0" is no object's handle, whatever object has that id.
   if (!*handle || (handle[0] == '0' && !handle[1]))
      return false;
   // Scripts nearly always ask about ids, which the interpreter's receiver cache finds.
   return Interpreter::findReceiver(handle, false) != nullptr;
}

ConsoleFunctionGroupEnd(SimFunctions);
