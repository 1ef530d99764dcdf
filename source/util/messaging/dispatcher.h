// The message dispatcher: a program-wide registry of named message queues. Listeners join
// queues; a message sent to a queue goes to its listeners in joining order until one of them
// declines it. A message is a pair of texts (event and data) or a Message object.
#pragma once

#include "core/stringTable.h"
#include "core/vector.h"

class Message;

namespace Dispatcher
{
// What listens on queues. Queue names are handed over interned with their own spelling, so
// queues whose names differ only in case stay apart everywhere.
class IMessageListener
{
public:
   IMessageListener() = default;
   // Leaves every queue the listener is on.
   virtual ~IMessageListener();
   IMessageListener(const IMessageListener&) = delete;
   IMessageListener& operator=(const IMessageListener&) = delete;

   // True lets the message go on to the next listener.
   virtual bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) = 0;
   virtual bool onMessageObjectReceived(StringTableEntry queue, Message* msg) = 0;
   // Record and forget the queues the listener is on.
   virtual void onAddToQueue(StringTableEntry queue);
   virtual void onRemoveFromQueue(StringTableEntry queue);

   const Vector<StringTableEntry>& getQueues() const { return mQueues; }

protected:
   // Leaves every queue, first to last; listeners whose callbacks need the whole object call
   // it before they are torn down.
   void leaveAllQueues();

private:
   Vector<StringTableEntry> mQueues;
};

// The deepest one dispatch may run inside another (a listener that dispatches, forwarders
// that send to each other): deeper dispatches are refused, so a forwarding loop ends.
constexpr U32 MaxDispatchDepth = 32;

bool isQueueRegistered(const char* name);
// Nothing when the queue is registered already.
void registerMessageQueue(const char* name);
// Each listener is told (onRemoveFromQueue) and the queue goes.
void unregisterMessageQueue(const char* name);
// Registers the queue when needed; false when the listener is on it already.
bool registerMessageListener(const char* queue, IMessageListener* listener);
void unregisterMessageListener(const char* queue, IMessageListener* listener);

// Calls every listener in joining order, stopping at the first that returns false (and then
// returns false). A queue that is not registered gets an error message and the result true.
// Listeners that leave, or are deleted, while the message is under way are skipped; one that
// drops the queue ends the dispatch.
bool dispatchMessage(const char* queue, const char* event, const char* data);
// The same with a message object, which is registered (with an id from 1027 to 1089) when it
// is not yet, and deleted afterwards unless something else holds a reference on it.
bool dispatchMessageObject(const char* queue, Message* msg);
} // namespace Dispatcher
