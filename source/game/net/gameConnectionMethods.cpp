// GameConnection's script methods.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "game/net/gameConnection.h"

// Binds script calls on a connection object to its C++ methods. The first script argument is
// argv[2], and most bindings just forward it, with a little handling added for deletion and for
// the server lookup.
ConsoleMethod(GameConnection, setJoinPassword, void, 3, 3, "( password )")
{
   object->setJoinPassword(argv[2]);
}

ConsoleMethod(GameConnection, setConnectArgs, void, 3, 17, "( arg1 , ... , arg16 )")
{
   object->setConnectArgs(U32(argc - 2), argv + 2);
}

ConsoleMethod(GameConnection, activateGhosting, void, 2, 2, "() Starts sending ghosts to the client.")
{
   object->activateGhosting();
}

ConsoleMethod(GameConnection, resetGhosting, void, 2, 2, "() Ends ghosting; every ghost goes.")
{
   object->resetGhosting();
}

// The optional reason is stored before deleteWhenIdle is called, so it is already in place when
// the object goes.
ConsoleMethod(GameConnection, delete, void, 2, 3, "( [ reason ] )")
{
   if (argc == 3)
      object->setDisconnectReason(argv[2]);
   object->deleteWhenIdle();
}

ConsoleMethod(GameConnection, getServerConnection, S32, 2, 2, "() The connection to the server, or -1.")
{
   GameConnection* connection = GameConnection::getServerConnection();
   if (!connection)
   {
      Con::errorf("GameConnection::getServerConnection - no connection available.");
      return -1;
   }
   return S32(connection->getId());
}
