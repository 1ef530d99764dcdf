// TCPObject's script methods.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "sim/net/tcpObject.h"

// Gives scripts the socket operations of TCPObject, turning text arguments into the types the
// object takes; the arguments proper start at argv[2].
ConsoleMethod(TCPObject, connect, void, 3, 3, "(string address) Connects to the address; host names resolve in the background.")
{
   object->connect(argv[2]);
}

ConsoleMethod(TCPObject, listen, void, 3, 3, "( port ) Listens for connections on the port.")
{
   // The range is checked before the cast to U16, which would turn 65536 into port 0.
   const S32 port = strToInt(argv[2]);
   if (port < 0 || port > 65535)
   {
      Con::errorf("TCPObject::listen() - Invalid port %s.", argv[2]);
      return;
   }
   object->listen(U16(port));
}

ConsoleMethod(TCPObject, send, void, 3, 0, "( ... ) Sends each argument's bytes in order, nothing between them.")
{
   // The terminating zero is not sent, and an empty argument sends nothing.
   for (S32 i = 2; i < argc; i++)
      object->send(reinterpret_cast<const U8*>(argv[i]), strLength(argv[i]));
}

ConsoleMethod(TCPObject, disconnect, void, 2, 2, "() Closes the socket.")
{
   object->disconnect();
}

// An object deleted from one of its own callbacks goes when the event is done.
ConsoleMethod(TCPObject, delete, void, 2, 2, "() Deletes the object.")
{
   object->deleteWhenIdle();
}
