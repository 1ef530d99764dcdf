// The script functions of the message dispatcher.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/simBase.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"

namespace
{
// The listener an object names: engine and script listeners are SimObjects that also
// implement the listener interface.
Dispatcher::IMessageListener* findListener(const char* name)
{
   // A cross-cast between two unrelated bases, which only dynamic_cast can do at run time. It
   // gives null both when no object has the name and when the object is not a listener, so callers
   // need a single check.
   return dynamic_cast<Dispatcher::IMessageListener*>(Sim::findObject(name));
}
} // namespace

// The two numbers bound argc, and argv[0] is the function's own name, so 2, 2 means exactly one
// script argument, found in argv[1].
ConsoleFunction(isQueueRegistered, bool, 2, 2,
                "(queueName) Checks whether message queue is registered\n@param queueName The queue's name.\n"
                "@return True when it is registered.")
{
   return Dispatcher::isQueueRegistered(argv[1]);
}

ConsoleFunction(registerMessageQueue, void, 2, 2,
                "(queueName) Registers given message queue\n@param queueName The queue's name.")
{
   Dispatcher::registerMessageQueue(argv[1]);
}

ConsoleFunction(unregisterMessageQueue, void, 2, 2,
                "(queueName) Unregisters given message queue\n@param queueName The queue's name.")
{
   Dispatcher::unregisterMessageQueue(argv[1]);
}

ConsoleFunction(registerMessageListener, bool, 3, 3,
                "(queueName, listener) Registers a message listener on a message queue\n"
                "@return False when the listener is on the queue already.")
{
   Dispatcher::IMessageListener* listener = findListener(argv[2]);
   if (!listener)
   {
      Con::errorf("registerMessageListener - Unable to find listener object, not an IMessageListener ?!");
      // The same result as for a listener that is on the queue already; only the console error
      // tells the two cases apart.
      return false;
   }
   return Dispatcher::registerMessageListener(argv[1], listener);
}

ConsoleFunction(unregisterMessageListener, void, 3, 3,
                "(queueName, listener) Unregisters the message listener on given message queue")
{
   Dispatcher::IMessageListener* listener = findListener(argv[2]);
   if (!listener)
   {
      Con::errorf("unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return;
   }
   Dispatcher::unregisterMessageListener(argv[1], listener);
}

ConsoleFunction(dispatchMessage, bool, 3, 4,
                "(queueName, event, data) Dispatches a message to given message queue\n"
                "@return False when a listener stopped the message.")
{
   // The data argument is optional: with argc at 3, argv[3] was not passed and must not be read,
   // so an empty text goes out instead.
   return Dispatcher::dispatchMessage(argv[1], argv[2], argc > 3 ? argv[3] : "");
}

ConsoleFunction(dispatchMessageObject, bool, 3, 3,
                "(queueName, message) Dispatches a message object to the given queue\n"
                "@return False when a listener stopped the message.")
{
   Message* msg = nullptr;
   // This form of findObject also checks the type, so an object that exists but is not a Message
   // ends in the error as well.
   if (!Sim::findObject(argv[2], msg))
   {
      Con::errorf("dispatchMessageObject - Unable to find message object");
      return false;
   }
   // A message nobody holds a reference on is deleted by the dispatch, so the script must not use
   // its id after this call unless it called addReference first.
   return Dispatcher::dispatchMessageObject(argv[1], msg);
}
