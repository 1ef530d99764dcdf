// EventManager: named events with subscribers over one message queue of the dispatcher.
// Scripts register events, subscribe objects to them with a callback method, and post events
// with a data text; each subscriber's callback runs on its object, in subscription order, and
// one that returns false stops the event. Anything dispatched to the queue by name reaches the
// subscribers too, through the manager's embedded listener.
#pragma once

#include "sim/simObject.h"
#include "core/hashTable.h"
#include "core/vector.h"
#include "util/messaging/dispatcher.h"

class EventManager;

class EventManagerListener : public Dispatcher::IMessageListener
{
public:
   struct Subscriber
   {
      SimObject* listener; // not owned: the manager hears of its deletion
      StringTableEntry callback;
      StringTableEntry event;
      bool operator==(const Subscriber& other) const
      {
         return listener == other.listener && callback == other.callback;
      }
   };
   typedef Vector<Subscriber> SubscriberList;

   explicit EventManagerListener(SimObject* manager);

   // Calls each subscriber of the event; false when one of them stopped it.
   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   // Message objects are accepted and ignored.
   bool onMessageObjectReceived(StringTableEntry, Message*) override { return true; }

   SimObject* mManager; // the manager the listener is part of
   // Event names are matched without regard to case, as the manager's registered names are.
   HashTable<SubscriberList> mSubscriptions;
};

class EventManager : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(EventManager, SimObject);

   EventManager();
   ~EventManager() override;
   [[gnu::cold]] static void declareFields();

   // Drops every event and subscription and leaves the old queue (unregistering it); joins the
   // new one unless the name is empty.
   void setMessageQueue(const char* queue);
   StringTableEntry getMessageQueue() const { return mQueue; }

   bool isRegisteredEvent(const char* event) const;
   // False, with a warning, when the event is registered already.
   bool registerEvent(const char* event);
   void unregisterEvent(const char* event);
   // False when no queue is set (nothing is dispatched), else the dispatcher's result.
   bool postEvent(const char* event, const char* data);

   bool subscribe(SimObject* listener, const char* event, const char* callback = nullptr);
   // Removes the object's first subscription to the event.
   void remove(SimObject* listener, const char* event);

   void dumpEvents() const;
   void dumpSubscribers(const char* event) const;
   void dumpSubscribers() const;

   // A subscribed object is being deleted: all of its subscriptions go.
   void onDeleteNotify(SimObject* object) override;

   const EventManagerListener::SubscriberList* getSubscribers(const char* event) const;

private:
   static bool setQueueField(ConsoleObject* object, const char* data);

   StringTableEntry mQueue; // none until set
   Vector<StringTableEntry> mEvents;
   EventManagerListener mListener;
};
