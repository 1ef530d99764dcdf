// Events with subscribers over a message queue.
#include "util/messaging/eventManager.h"

#include <cstring>

#include "console/console.h"
#include "console/consoleNamespace.h"
#include "console/consoleTypes.h"
#include "core/memory.h"
#include "platform/platformString.h"

// Turns a message arriving on a queue into script calls on the objects subscribed to its event.
// postEvent sends the event through the dispatcher, which calls the embedded listener's
// onMessageReceived, and that walks the event's subscriber list. An event is held twice, as an
// interned name in mEvents and as a heap-allocated list in mSubscriptions, and the two must change
// together. Subscribers are raw object pointers, kept valid by the delete notification that
// subscribe asks for.
IMPLEMENT_CONSOLE_CLASS(EventManager);

namespace
{
// A subscriber list is still in place and still holds the subscriber: checked before each
// call, since callbacks may unsubscribe, unregister events or delete objects.
bool stillSubscribed(const HashTable<EventManagerListener::SubscriberList>& table, const char* event,
                     const EventManagerListener::Subscriber& subscriber)
{
   // Looked up afresh each time, because a callback that unregisters the event deletes the list
   // and would leave a kept pointer dangling.
   const EventManagerListener::SubscriberList* list = table.find(event);
   return list && list->contains(subscriber);
}
} // namespace

EventManagerListener::EventManagerListener(SimObject* manager) : mManager(manager), mSubscriptions(64, false) {}

bool EventManagerListener::onMessageReceived(StringTableEntry, const char* event, const char* data)
{
   SubscriberList* list = mSubscriptions.find(event);
   if (!list)
      return true;
   // The subscribers as the event began, and the data as it came. A callback may delete the
   // manager itself: then nothing of it is touched again.
   SimObjectPtr<SimObject> manager(mManager);
   // A copy, since callbacks may add to or erase from the live list during the loop. Objects
   // subscribed meanwhile are not called until the next message.
   SubscriberList snapshot = *list;
   U32 length = U32(std::strlen(data));
   char* original = static_cast<char*>(Memory::alloc(length + 1));
   char* buffer = static_cast<char*>(Memory::alloc(length + 1));
   std::memcpy(original, data, length + 1);
   bool result = true;
   for (const Subscriber& subscriber : snapshot)
   {
      // The manager is tested first: mSubscriptions is part of it and must not be read once it is
      // gone. Skipping rather than returning lets the loop run out and reach the two frees.
      if (manager.isNull() || !stillSubscribed(mSubscriptions, event, subscriber))
         continue;
      // Each callback gets a fresh copy, so one that writes into its argument cannot change what
      // the next one sees. The comparisons below report such writes.
      std::memcpy(buffer, original, length + 1);
      // Taken before the call, because the callback may delete the listener and the messages below
      // still print its id.
      SimObjectId listenerId = subscriber.listener->getId();
      const char* answer = Con::executef(subscriber.listener, 2, subscriber.callback, buffer);
      if (std::strcmp(buffer, original) != 0)
         Con::errorf("GEM EVENT MISMATCH: (buffer != orgBuffer), listener '%u', callback '%s', event: '%s'",
                     listenerId, subscriber.callback, subscriber.event);
      if (std::strcmp(data, original) != 0)
         Con::errorf("GEM EVENT MISMATCH: (data != orgBuffer), listener '%u', callback '%s', event: '%s'",
                     listenerId, subscriber.callback, subscriber.event);
      // Only a non-empty answer that reads as false stops the event: "0" does, while a callback
      // that returns nothing lets it go on.
      if (answer && *answer && !strToBool(answer))
      {
         Con::warnf("GEM EVENT STOPPED: listener '%u', callback '%s', event: '%s'", listenerId, subscriber.callback,
                    subscriber.event);
         result = false;
         break;
      }
   }
   Memory::free(buffer);
   Memory::free(original);
   return result;
}

EventManager::EventManager() : mQueue(nullptr), mListener(this) {}

EventManager::~EventManager()
{
   // An empty name runs only the leaving half of setMessageQueue. It has to happen here, while
   // mListener and mEvents still exist.
   setMessageQueue("");
}

void EventManager::declareFields()
{
   Parent::declareFields();
   // Script writes go through setQueueField, so assigning the field really moves the manager to
   // another queue instead of just changing the text.
   addProtectedField("queue", TypeString, FieldOffset(mQueue, EventManager), setQueueField, defaultProtectedGetFn,
                     "The message queue the events are posted to.");
}

bool EventManager::setQueueField(ConsoleObject* object, const char* data)
{
   static_cast<EventManager*>(object)->setMessageQueue(data);
   // The field already holds the interned name, or keeps the old one for an empty name.
   return false;
}

void EventManager::setMessageQueue(const char* queue)
{
   if (mQueue && Dispatcher::isQueueRegistered(mQueue))
   {
      // The table hands back the list it held and the manager owns it, so it is deleted here. The
      // names are needed as keys and are therefore cleared only afterwards.
      for (StringTableEntry event : mEvents)
         delete mListener.mSubscriptions.remove(event);
      mEvents.clear();
      Dispatcher::unregisterMessageListener(mQueue, &mListener);
      // The whole queue goes, so other listeners on it are removed too. Setting the name that is
      // already in use also passes through here and loses every event.
      Dispatcher::unregisterMessageQueue(mQueue);
   }
   if (!queue || !*queue)
      return;
   Dispatcher::registerMessageQueue(queue);
   Dispatcher::registerMessageListener(queue, &mListener);
   mQueue = StringTable::insert(queue);
}

bool EventManager::isRegisteredEvent(const char* event) const
{
   // Interning gives equal names the same pointer, which is what the search in mEvents compares.
   return event && mEvents.contains(StringTable::insert(event));
}

bool EventManager::registerEvent(const char* event)
{
   if (!event)
      return false;
   if (isRegisteredEvent(event))
   {
      Con::warnf("EventManager::registerEvent - event %s already registered", event);
      return false;
   }
   StringTableEntry name = StringTable::insert(event);
   mEvents.push_back(name);
   // The list starts empty and belongs to the manager; unregisterEvent or setMessageQueue deletes
   // it.
   mListener.mSubscriptions.insert(new EventManagerListener::SubscriberList, name);
   return true;
}

void EventManager::unregisterEvent(const char* event)
{
   if (!isRegisteredEvent(event))
      return;
   StringTableEntry name = StringTable::insert(event);
   // The order of mEvents carries no meaning beyond that of the dumps, so it need not be kept.
   mEvents.eraseUnordered(U32(mEvents.find_next(name)));
   delete mListener.mSubscriptions.remove(name);
}

bool EventManager::postEvent(const char* event, const char* data)
{
   // Without a queue nothing is dispatched.
   if (!mQueue)
      return false;
   // Null data becomes an empty text, because onMessageReceived measures it with strlen. The event
   // name is not checked here: an unregistered one is still dispatched and simply finds no
   // subscribers.
   return Dispatcher::dispatchMessage(mQueue, event, data ? data : "");
}

// Nothing guards against duplicates: an object subscribed twice with the same callback is called
// twice per event.
bool EventManager::subscribe(SimObject* listener, const char* event, const char* callback)
{
   if (!listener)
   {
      Con::warnf("EventManager::subscribe - Invalid listener.");
      return false;
   }
   EventManagerListener::SubscriberList* list = event ? mListener.mSubscriptions.find(event) : nullptr;
   if (!isRegisteredEvent(event) || !list)
   {
      Con::warnf("EventManager::subscribe - %s is not a registered event.", event ? event : "");
      return false;
   }
   char defaultCallback[256];
   if (!callback || !*callback)
   {
      // An event named "Hit" gives the callback "onHit".
      strFormat(defaultCallback, sizeof(defaultCallback), "on%s", event);
      callback = defaultCallback;
   }
   // Both names are interned because the list outlives the caller's texts and the local buffer.
   list->push_back({listener, StringTable::insert(callback), StringTable::insert(event)});
   // Makes the object's deletion reach onDeleteNotify, without which the list would keep a
   // dangling pointer.
   deleteNotify(listener);
   return true;
}

void EventManager::remove(SimObject* listener, const char* event)
{
   EventManagerListener::SubscriberList* list = event ? mListener.mSubscriptions.find(event) : nullptr;
   if (!listener || !list || !isRegisteredEvent(event))
      return;
   // The callback is not compared: an object subscribed with "onHit" and then "onHurt" loses
   // "onHit" first and needs a second call for the other.
   for (U32 i = 0; i < list->size(); i++)
      if ((*list)[i].listener == listener)
      {
         list->erase(i);
         return;
      }
}

void EventManager::onDeleteNotify(SimObject* object)
{
   // The notice does not say which events the object was on, so every list is searched. Going
   // backwards keeps the indices still to visit right after an erase: for A, B, A it erases 2,
   // keeps 1 and erases 0, leaving B.
   for (StringTableEntry event : mEvents)
      if (EventManagerListener::SubscriberList* list = mListener.mSubscriptions.find(event))
         for (U32 i = list->size(); i-- > 0;)
            if ((*list)[i].listener == object)
               list->erase(i);
   Parent::onDeleteNotify(object);
}

const EventManagerListener::SubscriberList* EventManager::getSubscribers(const char* event) const
{
   // The pointer stays good only until the event is unregistered or the queue is changed.
   return event ? mListener.mSubscriptions.find(event) : nullptr;
}

void EventManager::dumpEvents() const
{
   Con::printf("%s Events", mQueue ? mQueue : "");
   for (StringTableEntry event : mEvents)
      Con::printf("   %s", event);
}

void EventManager::dumpSubscribers(const char* event) const
{
   const EventManagerListener::SubscriberList* list = getSubscribers(event);
   if (!list)
   {
      Con::warnf("EventManager::dumpSubscriber - %s is not a valid event.", event ? event : "");
      return;
   }
   Con::printf("%s Subscribers", event);
   for (const EventManagerListener::Subscriber& subscriber : *list)
   {
      Namespace* ns = subscriber.listener->getNamespace();
      Con::printf("   %s -> %s", ns && ns->mName ? ns->mName : "", subscriber.callback);
   }
}

void EventManager::dumpSubscribers() const
{
   Con::printf("%s Events", mQueue ? mQueue : "");
   for (StringTableEntry event : mEvents)
      dumpSubscribers(event);
}
