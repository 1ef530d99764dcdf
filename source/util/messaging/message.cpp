// The dispatcher's message object and the ids of unregistered messages.
#include "util/messaging/message.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/simBase.h"

// Gives messages their script callbacks, type name and lifetime, and finds spare ids for them. The
// reference count starts at 0, so a holder calls addReference first and pairs it with one
// freeReference.
IMPLEMENT_CONSOLE_CLASS(Message);

Message::Message() : SimObject(LinkClassName | LinkSuperClassName), mRefCount(0) {}

bool Message::onAdd()
{
   // The parent links the namespaces, so the script's own onAdd is found.
   if (!Parent::onAdd())
      return false;
   Con::executef(this, 1, "onAdd");
   return true;
}

void Message::onRemove()
{
   // Runs before the parent's removal, while the script can still use the object.
   Con::executef(this, 1, "onRemove");
   Parent::onRemove();
}

const char* Message::getType() const
{
   StringTableEntry scriptClass = getClassNamespace();
   return scriptClass && *scriptClass ? scriptClass : getClassName();
}

void Message::freeReference()
{
   // From 2 the count drops to 1 and the message stays; from 1, or from an untouched 0, it is
   // deleted.
   if (--mRefCount > 0)
      return;
   if (isProperlyAdded())
      deleteObject();
   else
      delete this;
}

S32 Sim::findFreeMessageId()
{
   // With 1027 and 1028 taken the result is 1029. The id is not reserved, so it should be used
   // before other objects are registered.
   for (SimObjectId id = MessageObjectIdFirst; id <= MessageObjectIdLast; id++)
      if (!Sim::findObject(id))
         return S32(id);
   return -1;
}

ConsoleMethod(Message, getType, const char*, 2, 2,
              "() Get message type (script class name or C++ class name if no script defined class)")
{
   return object->getType();
}

ConsoleMethod(Message, addReference, void, 2, 2, "() Increment the reference count for this message")
{
   object->addReference();
}

ConsoleMethod(Message, freeReference, void, 2, 2, "() Decrement the reference count for this message")
{
   object->freeReference();
}
