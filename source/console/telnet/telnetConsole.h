// TelnetConsole: the remote console on a TCP port that scripts set. Every client that
// connects is greeted with the banner and the password prompt and disconnected in the same
// processing pass; no command is ever executed and no console output is sent.
#pragma once

#include "platform/platformNet.h"
#include "platform/types.h"

class TelnetConsole
{
public:
   // Longest password kept, the terminator not counted.
   static constexpr U32 PasswordLength = 32;
   // Bytes read from a client before it is closed.
   static constexpr U32 ReceiveSize = 256;

   // Makes the single instance (closed until a port is set) and frees it again.
   static void create();
   static void destroy();

   // Opens, moves or closes (port 0) the listening port; the same port again changes nothing,
   // not even the passwords. A port above 65535 or a password longer than PasswordLength is
   // refused with a console error and changes nothing.
   void setTelnetParameters(S32 port, const char* telnetPassword, const char* listenPassword, bool remoteEcho);
   // Once per frame: accepts one client, greets it, and closes every client.
   void process();

   S32 getPort() const { return mAcceptPort; }
   bool isListening() const { return mAcceptSocket != InvalidSocket; }

private:
   struct TelnetClient
   {
      NetSocket socket;
      TelnetClient* nextClient;
   };

   TelnetConsole();
   ~TelnetConsole();
   TelnetConsole(const TelnetConsole&) = delete;
   TelnetConsole& operator=(const TelnetConsole&) = delete;

   void closeListenSocket();

   NetSocket mAcceptSocket = InvalidSocket;
   S32 mAcceptPort = -1;
   bool mRemoteEchoEnabled = false; // kept for scripts; nothing is echoed
   // Kept for scripts; no client ever gets as far as a password.
   char mTelnetPassword[PasswordLength + 1] = {};
   char mListenPassword[PasswordLength + 1] = {};
   TelnetClient* mClientList = nullptr; // newest first
};

// The single instance, or none.
extern TelnetConsole* TelConsole;
