// The script methods of EventManager.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/simBase.h"
#include "util/messaging/eventManager.h"

// Bridges script calls on an EventManager to its C++ methods, which do the checking and print the
// warnings. Script arguments start at argv[2], after the method name and the object, so limits of
// 3, 3 mean exactly one argument. Listeners are looked up here by name or id, and optional
// arguments left out are replaced before the call.
ConsoleMethod(EventManager, registerEvent, bool, 3, 3,
              "( String event )\nRegister an event with the event manager.\n@param event The event's name.\n"
              "@return False when the event was registered already.")
{
   return object->registerEvent(argv[2]);
}

ConsoleMethod(EventManager, unregisterEvent, void, 3, 3,
              "( String event )\nRemove an event and its subscriptions from the event manager.\n"
              "@param event The event's name.")
{
   object->unregisterEvent(argv[2]);
}

ConsoleMethod(EventManager, isRegisteredEvent, bool, 3, 3,
              "( String event )\nRegisters the event as registerEvent does, with its result.\n"
              "@param event The event's name.")
{
   return object->registerEvent(argv[2]);
}

ConsoleMethod(EventManager, postEvent, bool, 3, 4,
              "( String event, String data )\nTrigger an event.\n@param event The event's name.\n"
              "@param data The data handed to each subscriber.\n@return False when a subscriber stopped the event "
              "or no queue is set.")
{
   // With argc at 3 there is no argv[3] to read, so the data defaults to an empty text.
   return object->postEvent(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(EventManager, subscribe, bool, 4, 5,
              "( SimObject listener, String event, String callback )\nSubscribe a listener to an event.\n"
              "@param callback The method called on the listener; \"on\" and the event's name when absent.")
{
   // An unknown listener arrives as null, which subscribe answers with a warning and false. A null
   // callback makes it build the default name.
   return object->subscribe(Sim::findObject(argv[2]), argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(EventManager, remove, void, 4, 4,
              "( SimObject listener, String event )\nRemove a listener's first subscription to an event.")
{
   // Here an unknown listener is ignored without a warning.
   object->remove(Sim::findObject(argv[2]), argv[3]);
}

ConsoleMethod(EventManager, dumpEvents, void, 2, 2, "()\nPrint all registered events to the console.")
{
   object->dumpEvents();
}

ConsoleMethod(EventManager, dumpSubscribers, void, 2, 3,
              "( String event )\nPrint the subscribers of an event, or of every event, to the console.")
{
   if (argc > 2)
      object->dumpSubscribers(argv[2]);
   else
      object->dumpSubscribers();
}
