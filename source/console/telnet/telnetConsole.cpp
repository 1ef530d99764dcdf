// The telnet remote console: its listening port, the greeting of each client, and the script
// function that opens it.
#include "console/telnet/telnetConsole.h"

#include "console/consoleConstructor.h"
#include "console/telnet/telnetSettings.h"
#include "platform/platformString.h"

// Opens a listening socket on a port chosen by script and greets whoever connects. The script
// function hands its arguments to the single console object, which checks them, stores them and
// swaps the socket. Each process call then accepts at most one connection, links it into the
// client list, reads from and closes the listed sockets, and frees their entries. The object must
// be created before the script function has any effect.
TelnetConsole* TelConsole = nullptr;

namespace
{
// Sent with its terminating NUL.
const char TelnetBanner[] = "Halvix Telnet Remote Console\r\n\r\nEnter Password:";

// The destination needs PasswordLength + 1 bytes, as the terminator is written at index
// PasswordLength whatever the source's length.
void copyPassword(char* destination, const char* source)
{
   strCopyN(destination, source, TelnetConsole::PasswordLength);
   destination[TelnetConsole::PasswordLength] = 0;
}
} // namespace

TelnetConsole::TelnetConsole() = default;

TelnetConsole::~TelnetConsole()
{
   closeListenSocket();
   while (TelnetClient* client = mClientList)
   {
      // The head moves on before the delete, because the next pointer lives inside the client
      // being freed.
      mClientList = client->nextClient;
      if (client->socket != InvalidSocket)
         Net::closeSocket(client->socket);
      delete client;
   }
}

void TelnetConsole::create()
{
   if (!TelConsole)
      TelConsole = new TelnetConsole;
}

void TelnetConsole::destroy()
{
   delete TelConsole;
   // Cleared so that a later create makes a new object and telnetSetParameters does nothing
   // meanwhile.
   TelConsole = nullptr;
}

void TelnetConsole::closeListenSocket()
{
   if (mAcceptSocket != InvalidSocket)
      Net::closeSocket(mAcceptSocket);
   mAcceptSocket = InvalidSocket;
}

void TelnetConsole::setTelnetParameters(S32 port, const char* telnetPassword, const char* listenPassword,
                                        bool remoteEcho)
{
   // All checks come before the first change, so a rejected call leaves the open socket and stored
   // settings as they were.
   if (!TelnetSettings::portAccepted("TelnetConsole", port) ||
       !TelnetSettings::passwordAccepted("TelnetConsole", telnetPassword, PasswordLength) ||
       !TelnetSettings::passwordAccepted("TelnetConsole", listenPassword, PasswordLength))
      return;
   if (port == mAcceptPort)
      return;
   mRemoteEchoEnabled = remoteEcho;
   closeListenSocket();
   mAcceptPort = port;
   // For 0 or -1 no socket is opened; mAcceptSocket stays InvalidSocket from the close above, and
   // process accepts nothing.
   if (mAcceptPort != 0 && mAcceptPort != -1)
      mAcceptSocket = Net::openServerSocket(U16(mAcceptPort), true);
   copyPassword(mTelnetPassword, telnetPassword);
   copyPassword(mListenPassword, listenPassword);
}

void TelnetConsole::process()
{
   if (mAcceptSocket != InvalidSocket)
   {
      NetAddress address;
      NetSocket socket = Net::accept(mAcceptSocket, &address);
      if (socket != InvalidSocket)
      {
         Con::printf("Telnet connection from %i.%i.%i.%i", address.netNum[0], address.netNum[1], address.netNum[2],
                     address.netNum[3]);
         Net::setBlocking(socket, false);
         Net::send(socket, reinterpret_cast<const U8*>(TelnetBanner), S32(sizeof(TelnetBanner)));
         // Linked at the head, so the loop below already reaches this client in the same call.
         mClientList = new TelnetClient{socket, mClientList};
      }
   }

   // Every client is served the greeting only: read once, then closed.
   for (TelnetClient* client = mClientList; client; client = client->nextClient)
   {
      if (client->socket == InvalidSocket)
         continue;
      U8 buffer[ReceiveSize];
      S32 count = 0;
      Net::recv(client->socket, buffer, S32(sizeof(buffer)), &count);
      Net::closeSocket(client->socket);
      // Marks the entry for the sweep below; deleting it here would break the loop's step to
      // nextClient.
      client->socket = InvalidSocket;
   }

   // link addresses the pointer that leads to the current client, so the head and later entries
   // unlink alike. After a removal it stays put, since that pointer already holds the next client.
   TelnetClient** link = &mClientList;
   while (TelnetClient* client = *link)
   {
      if (client->socket != InvalidSocket)
      {
         link = &client->nextClient;
         continue;
      }
      *link = client->nextClient;
      delete client;
   }
}

ConsoleFunction(telnetSetParameters, void, 4, 5,
                "(int port, string consolePass, string listenPass)Initialize and open the telnet console.\n\n"
                "@param port        Port to listen on for console connections (0 will shut down listening).\n"
                "@param consolePass Password for read/write access to console.\n"
                "@param listenPass  Password for read access to console.\n"
                "@param remoteEcho  [optional] Enable echoing back to the client, off by default.\n"
                "@return No return value")
{
   // argc counts the function name, so argv[4] exists only when argc is 5.
   if (TelConsole)
      TelConsole->setTelnetParameters(strToInt(argv[1]), argv[2], argv[3], argc == 5 ? strToBool(argv[4]) : false);
}
