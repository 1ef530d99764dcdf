// The message queues and the dispatch of messages to their listeners.
#include "util/messaging/dispatcher.h"

#include "console/console.h"
#include "core/hashTable.h"
#include "platform/threads/mutex.h"
#include "util/messaging/message.h"

namespace Dispatcher
{
namespace
{
struct Queue
{
   StringTableEntry name;
   Vector<IMessageListener*> listeners; // joining order, not owned
};

// The registry: one Mutex guards the table and every queue's listeners. The platform Mutex is
// recursive, so listeners may register, unregister and dispatch while a dispatch holds it.
class Registry
{
public:
   Registry() : mMutex(createMutex()), mQueues(64, true) {}
   ~Registry()
   {
      mMutex->lock();
      smDestroyed = true;
      mMutex->unlock();
      delete mMutex;
   }

   Mutex* mMutex;
   HashTable<Queue> mQueues; // owns the queues
   // Set at exit: listeners destroyed after the registry find nothing to leave.
   static bool smDestroyed;
};
bool Registry::smDestroyed = false;

Registry& registry()
{
   static Registry instance;
   return instance;
}

bool isAlive()
{
   return !Registry::smDestroyed;
}

// Holds the registry's Mutex for a scope.
class Lock
{
public:
   Lock() { mHandle.lock(registry().mMutex); }

private:
   MutexHandle mHandle;
};

Queue* findQueue(const char* name)
{
   return name ? registry().mQueues.find(name) : nullptr;
}

Queue* addQueue(const char* name)
{
   Queue* queue = new Queue;
   queue->name = StringTable::insert(name, true);
   registry().mQueues.insert(queue, name);
   return queue;
}

// Counts nested dispatches on this thread.
thread_local U32 tDispatchDepth = 0;

class DepthGuard
{
public:
   DepthGuard() { tDispatchDepth++; }
   ~DepthGuard() { tDispatchDepth--; }
};

bool refuseTooDeep(const char* origin, const char* queue)
{
   if (tDispatchDepth < MaxDispatchDepth)
      return false;
   Con::errorf("Dispatcher::%s - messages nest more than %u deep; the message to '%s' is dropped.", origin,
               MaxDispatchDepth, queue);
   return true;
}

// Calls deliver on each listener that was on the queue when the dispatch began and is still
// on it when its turn comes; stops at the first false, or when the queue is gone.
template <class Deliver>
bool deliverToListeners(const char* name, Queue* queue, Deliver deliver)
{
   Vector<IMessageListener*> snapshot = queue->listeners;
   StringTableEntry queueName = queue->name;
   for (IMessageListener* listener : snapshot)
   {
      Queue* current = findQueue(name);
      if (!current)
         break;
      if (!current->listeners.contains(listener))
         continue;
      if (!deliver(listener, queueName))
         return false;
   }
   return true;
}
} // namespace

IMessageListener::~IMessageListener()
{
   leaveAllQueues();
}

void IMessageListener::leaveAllQueues()
{
   // Each unregistration removes its name from the list; a copy keeps the walk steady.
   Vector<StringTableEntry> queues = mQueues;
   for (StringTableEntry queue : queues)
      unregisterMessageListener(queue, this);
   mQueues.clear();
}

void IMessageListener::onAddToQueue(StringTableEntry queue)
{
   mQueues.push_back(queue);
}

void IMessageListener::onRemoveFromQueue(StringTableEntry queue)
{
   S32 index = mQueues.find_next(queue);
   if (index >= 0)
      mQueues.erase(U32(index));
}

bool isQueueRegistered(const char* name)
{
   if (!isAlive())
      return false;
   Lock lock;
   return findQueue(name) != nullptr;
}

void registerMessageQueue(const char* name)
{
   if (!isAlive() || !name)
      return;
   Lock lock;
   if (!findQueue(name))
      addQueue(name);
}

void unregisterMessageQueue(const char* name)
{
   if (!isAlive() || !name)
      return;
   Lock lock;
   Queue* queue = registry().mQueues.remove(name);
   if (!queue)
      return;
   for (IMessageListener* listener : queue->listeners)
      listener->onRemoveFromQueue(queue->name);
   delete queue;
}

bool registerMessageListener(const char* name, IMessageListener* listener)
{
   if (!isAlive() || !name || !listener)
      return false;
   Lock lock;
   Queue* queue = findQueue(name);
   if (!queue)
      queue = addQueue(name);
   if (queue->listeners.contains(listener))
      return false;
   queue->listeners.push_back(listener);
   listener->onAddToQueue(queue->name);
   return true;
}

void unregisterMessageListener(const char* name, IMessageListener* listener)
{
   if (!isAlive())
      return;
   Lock lock;
   Queue* queue = findQueue(name);
   S32 index = queue ? queue->listeners.find_next(listener) : -1;
   if (index < 0)
      return;
   listener->onRemoveFromQueue(queue->name);
   // The callback may have changed the queue: look again.
   queue = findQueue(name);
   index = queue ? queue->listeners.find_next(listener) : -1;
   if (index >= 0)
      queue->listeners.erase(U32(index));
}

bool dispatchMessage(const char* name, const char* event, const char* data)
{
   if (!isAlive())
      return true;
   Lock lock;
   Queue* queue = findQueue(name);
   if (!queue)
   {
      Con::errorf("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", name ? name : "");
      return true;
   }
   if (refuseTooDeep("dispatchMessage", name))
      return false;
   DepthGuard depth;
   return deliverToListeners(name, queue, [&](IMessageListener* listener, StringTableEntry queueName) {
      return listener->onMessageReceived(queueName, event ? event : "", data ? data : "");
   });
}

bool dispatchMessageObject(const char* name, Message* msg)
{
   if (!msg || !isAlive())
      return true;
   // Held for the whole dispatch; a listener that deletes the message outright clears it.
   SimObjectPtr<Message> held(msg);
   msg->addReference();
   Lock lock;
   Queue* queue = findQueue(name);
   if (!queue)
   {
      Con::errorf("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", name ? name : "");
      msg->freeReference();
      return true;
   }
   if (refuseTooDeep("dispatchMessageObject", name))
   {
      msg->freeReference();
      return false;
   }
   if (!msg->isProperlyAdded())
   {
      S32 id = Sim::findFreeMessageId();
      if (id == -1 || !msg->registerObject(U32(id)))
      {
         Con::errorf("dispatchMessageObject: Message was not registered and no more object IDs are available for "
                     "messages");
         msg->freeReference();
         return false;
      }
   }
   bool result;
   {
      DepthGuard depth;
      result = deliverToListeners(name, queue, [&](IMessageListener* listener, StringTableEntry queueName) {
         // A message deleted by a listener goes to nobody else.
         return held.isNull() || listener->onMessageObjectReceived(queueName, held);
      });
   }
   if (!held.isNull())
      held->freeReference();
   return result;
}
} // namespace Dispatcher
