// Message listeners and forwarders written in script.
#include "util/messaging/scriptMsgListener.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/platformString.h"
#include "util/messaging/message.h"

// Passes queue callbacks on to script methods and turns their answers into the result that decides
// whether a message goes on. A forwarder sends the message to its own target queue first and then
// behaves like a plain script listener.
IMPLEMENT_CONSOLE_CLASS(ScriptMsgListener);
IMPLEMENT_CONSOLE_CLASS(MessageForwarder);

ScriptMsgListener::ScriptMsgListener() : SimObject(LinkClassName | LinkSuperClassName) {}

void ScriptMsgListener::onRemove()
{
   leaveAllQueues();
   Parent::onRemove();
}

bool ScriptMsgListener::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   return strToBool(Con::executef(this, 4, "onMessageReceived", queue, event, data));
}

bool ScriptMsgListener::onMessageObjectReceived(StringTableEntry queue, Message* msg)
{
   // Room for the largest 32-bit id, 4294967295, with its ten digits and the terminator.
   char id[16];
   strFormat(id, sizeof(id), "%u", msg->getId());
   return strToBool(Con::executef(this, 3, "onMessageObjectReceived", queue, id));
}

void ScriptMsgListener::onAddToQueue(StringTableEntry queue)
{
   // The script hears of the queue before the base class records it.
   Con::executef(this, 2, "onAddToQueue", queue);
   IMessageListener::onAddToQueue(queue);
}

void ScriptMsgListener::onRemoveFromQueue(StringTableEntry queue)
{
   Con::executef(this, 2, "onRemoveFromQueue", queue);
   IMessageListener::onRemoveFromQueue(queue);
}

MessageForwarder::MessageForwarder() : mToQueue(StringTable::insert("")) {}

void MessageForwarder::declareFields()
{
   Parent::declareFields();
   addField("toQueue", TypeString, FieldOffset(mToQueue, MessageForwarder), "Queue to forward to");
}

bool MessageForwarder::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   // The forwarded dispatch's result is dropped: a listener on the target queue cannot stop the
   // message here, only this object's script method can.
   if (mToQueue && *mToQueue)
      Dispatcher::dispatchMessage(mToQueue, event, data);
   return Parent::onMessageReceived(queue, event, data);
}

bool MessageForwarder::onMessageObjectReceived(StringTableEntry queue, Message* msg)
{
   if (mToQueue && *mToQueue)
      Dispatcher::dispatchMessageObject(mToQueue, msg);
   return Parent::onMessageObjectReceived(queue, msg);
}
