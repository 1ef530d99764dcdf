// Helpers of the telnet console and debugger tests: a free loop-back TCP port and a plain TCP
// client of another program, with timeouts so that a test never hangs.
#pragma once

#include <string>

#include "platform/types.h"

namespace TelnetTest
{
// A TCP port on 127.0.0.1 that no socket holds right now.
U16 freeTcpPort();

class Client
{
public:
   Client() = default;
   ~Client();
   Client(const Client&) = delete;
   Client& operator=(const Client&) = delete;

   // Connects to 127.0.0.1:port (the kernel completes the connection before the server
   // accepts it); false when refused.
   bool connect(U16 port);
   void send(const std::string& bytes);
   // The next line without its CR LF; "" on a timeout or at the end of the stream.
   std::string readLine();
   // Every byte until the server closes the connection (or a timeout).
   std::string readAll();
   // True when the server has closed the connection (nothing more arrives).
   bool isClosedByServer();
   void close();
   // Reads give up after this many milliseconds.
   void setTimeout(U32 ms);
   // True when something can be read (or the server closed) within ms milliseconds.
   bool waitReadable(U32 ms);
   // Runs step (the server's processing pass) until something can be read; false after two
   // seconds without.
   template <typename Step>
   bool pumpUntilReadable(Step step)
   {
      for (int i = 0; i < 200; i++)
      {
         step();
         if (waitReadable(10))
            return true;
      }
      return false;
   }

private:
   int mSocket = -1;
   std::string mPending;
};
} // namespace TelnetTest
