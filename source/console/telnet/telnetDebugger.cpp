// The telnet script debugger's connection: the single instance, its listening port, the
// client's session with its password check, the line buffer, console output sent to the
// client, and the script functions that drive it.
#include "console/telnet/telnetDebugger.h"

#include <cstdarg>
#include <cstring>

#include "console/compiler/codeBlock.h"
#include "console/compiler/debugHooks.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/telnet/telnetSettings.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

TelnetDebugger* TelDebugger = nullptr;

namespace
{
bool isLineEnd(char c)
{
   return c == '\r' || c == '\n';
}
} // namespace

TelnetDebugger::TelnetDebugger()
{
   Con::addConsumer(debuggerConsumer);
}

TelnetDebugger::~TelnetDebugger()
{
   Con::removeConsumer(debuggerConsumer);
   removeAllBreakpoints();
   closeListenSocket();
   if (mDebugSocket != InvalidSocket)
      Net::closeSocket(mDebugSocket);
}

void TelnetDebugger::create()
{
   if (TelDebugger)
      return;
   TelDebugger = new TelnetDebugger;
   Con::setIntVariable("$dbgVersion", Version);
   // The code blocks and the interpreter reach the debugger through these alone.
   gDebugHooks.blockLoaded = [](CodeBlock* block) { TelDebugger->addAllBreakpoints(block); };
   gDebugHooks.blockFreed = [](CodeBlock* block) { TelDebugger->clearCodeBlockPointers(block); };
   gDebugHooks.lineReached = [](CodeBlock* block, U32 line) { TelDebugger->executionStopped(block, line); };
   gDebugHooks.framePushed = [] { TelDebugger->pushStackFrame(); };
   gDebugHooks.framePopped = [] { TelDebugger->popStackFrame(); };
}

void TelnetDebugger::destroy()
{
   gDebugHooks = {};
   delete TelDebugger;
   TelDebugger = nullptr;
}

void TelnetDebugger::setState(State state)
{
   mState = state;
   gDebugHooks.following = state == Connected;
}

// ---- Console output --------------------------------------------------------------------------

void TelnetDebugger::debuggerConsumer(U32, const char* line)
{
   if (!TelDebugger || (TelDebugger->mState != Initialize && TelDebugger->mState != Connected))
      return;
   // One COUT line per text line, so that a message with line breaks cannot pass for other
   // protocol lines.
   const char* start = line;
   while (true)
   {
      const char* end = start;
      while (*end && !isLineEnd(*end))
         end++;
      TelDebugger->sendFormatted("COUT %.*s\r\n", S32(end - start), start);
      if (!*end)
         return;
      start = end + (end[0] == '\r' && end[1] == '\n' ? 2 : 1);
   }
}

void TelnetDebugger::send(const char* text)
{
   if (mDebugSocket != InvalidSocket)
      Net::send(mDebugSocket, reinterpret_cast<const U8*>(text), S32(strLength(text)));
}

void TelnetDebugger::appendFormatted(Vector<char>& line, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   char probe[1];
   S32 length = strFormatV(probe, sizeof(probe), format, args);
   va_end(args);
   if (length <= 0)
      return;
   U32 start = line.size();
   line.increment(U32(length) + 1);
   va_start(args, format);
   strFormatV(line.address() + start, U32(length) + 1, format, args);
   va_end(args);
   // The terminator is written again by the next part, or by sendLine.
   line.decrement();
}

void TelnetDebugger::sendLine(Vector<char>& line)
{
   line.push_back(0);
   send(line.address());
}

void TelnetDebugger::sendFormatted(const char* format, ...)
{
   char buffer[LineBufferSize + 64];
   va_list args;
   va_start(args, format);
   S32 length = strFormatV(buffer, sizeof(buffer), format, args);
   va_end(args);
   if (length < S32(sizeof(buffer)))
   {
      send(buffer);
      return;
   }
   // Longer than the buffer: format again into a block of its own.
   Vector<char> line;
   line.increment(U32(length) + 1);
   va_start(args, format);
   strFormatV(line.address(), U32(length) + 1, format, args);
   va_end(args);
   send(line.address());
}

// ---- Port and session ------------------------------------------------------------------------

void TelnetDebugger::closeListenSocket()
{
   if (mAcceptSocket != InvalidSocket)
      Net::closeSocket(mAcceptSocket);
   mAcceptSocket = InvalidSocket;
}

void TelnetDebugger::setDebugParameters(S32 port, const char* password, bool waitForClient)
{
   if (!TelnetSettings::portAccepted("TelnetDebugger", port) ||
       !TelnetSettings::passwordAccepted("TelnetDebugger", password, PasswordLength))
      return;
   closeListenSocket();
   mAcceptPort = port;
   // The password is kept zero-padded so that the check reads the whole buffer every time.
   std::memset(mDebuggerPassword, 0, sizeof(mDebuggerPassword));
   strCopyN(mDebuggerPassword, password, PasswordLength);
   mWaitForClient = waitForClient;

   if (mAcceptPort != 0 && mAcceptPort != -1)
   {
      if (!mDebuggerPassword[0])
         Con::errorf("TelnetDebugger - refusing to listen on port %d without a password.", mAcceptPort);
      else
         mAcceptSocket = Net::openServerSocket(U16(mAcceptPort), true);
   }

   // Without a listening port no client could ever come, so there is nothing to wait for.
   if (!mWaitForClient || mAcceptSocket == InvalidSocket)
      return;
   while (mState != Connected && mAcceptSocket != InvalidSocket)
   {
      Platform::sleep(PollInterval);
      process();
   }
}

void TelnetDebugger::beginSession(NetSocket socket)
{
   mDebugSocket = socket;
   setState(PasswordTry);
   mCurPos = 0;
   mPasswordDeadline = Platform::getRealMilliseconds() + PasswordDeadlineMs;
}

void TelnetDebugger::acceptClient()
{
   // After wrong passwords new clients wait in the listen queue for a while.
   if (mFailedLogins && S32(Platform::getRealMilliseconds() - mNextAcceptTime) < 0)
      return;
   NetAddress address;
   NetSocket socket = Net::accept(mAcceptSocket, &address);
   if (socket == InvalidSocket)
      return;
   if (mState != NotConnected && mState != PasswordTry)
   {
      // One client at a time.
      Net::closeSocket(socket);
      return;
   }
   // A holder that has not given the password yet gives way to the new client.
   if (mState == PasswordTry)
      disconnect();
   Con::printf("Debugger connection from %i.%i.%i.%i", address.netNum[0], address.netNum[1], address.netNum[2],
               address.netNum[3]);
   Net::setBlocking(socket, false);
   beginSession(socket);
}

void TelnetDebugger::process()
{
   if (mAcceptSocket != InvalidSocket)
      acceptClient();
   if (mState != NotConnected)
      receive();
   if (mState == PasswordTry && S32(Platform::getRealMilliseconds() - mPasswordDeadline) >= 0)
      disconnect();
}

void TelnetDebugger::disconnect()
{
   if (mDebugSocket != InvalidSocket)
      Net::closeSocket(mDebugSocket);
   mDebugSocket = InvalidSocket;
   removeAllBreakpoints();
   setState(NotConnected);
   mProgramPaused = false;
   mCurPos = 0;
}

void TelnetDebugger::receive()
{
   char chunk[LineBufferSize];
   while (mState != NotConnected)
   {
      if (mDebugSocket == InvalidSocket)
      {
         disconnect();
         return;
      }
      S32 received = 0;
      Net::Error error = Net::recv(mDebugSocket, reinterpret_cast<U8*>(chunk), S32(LineBufferSize - mCurPos), &received);
      if (error == Net::WouldBlock)
         return;
      if (error != Net::NoError || received <= 0)
      {
         disconnect();
         return;
      }
      if (!receiveBytes(chunk, U32(received)))
         return;
   }
}

bool TelnetDebugger::receiveBytes(const char* data, U32 size)
{
   while (size && mState != NotConnected)
   {
      U32 room = LineBufferSize - mCurPos;
      U32 count = size < room ? size : room;
      std::memcpy(mLineBuffer + mCurPos, data, count);
      mCurPos += count;
      data += count;
      size -= count;
      if (!handleBufferedLines())
         return false;
      if (mCurPos >= LineBufferSize)
      {
         // A line that does not fit the buffer.
         disconnect();
         return false;
      }
   }
   return mState != NotConnected;
}

bool TelnetDebugger::handleBufferedLines()
{
   while (mState != NotConnected)
   {
      // Line ends and NULs between lines are dropped.
      U32 skip = 0;
      while (skip < mCurPos && (isLineEnd(mLineBuffer[skip]) || mLineBuffer[skip] == 0))
         skip++;
      std::memmove(mLineBuffer, mLineBuffer + skip, mCurPos - skip);
      mCurPos -= skip;

      U32 end = 0;
      while (end < mCurPos && !isLineEnd(mLineBuffer[end]))
      {
         if (mLineBuffer[end] == 0)
            mLineBuffer[end] = '_';
         end++;
      }
      if (end == mCurPos)
         return true;

      // The line leaves the buffer before it is handled: handling it may run scripts that
      // stop at a breakpoint, and the pause loop reads into the buffer again.
      char line[LineBufferSize + 1];
      U32 length = end + 1;
      std::memcpy(line, mLineBuffer, end);
      line[end] = '\n';
      line[length] = 0;
      std::memmove(mLineBuffer, mLineBuffer + length, mCurPos - length);
      mCurPos -= length;
      handleLine(line, length);
   }
   return false;
}

bool TelnetDebugger::checkPassword(const char* line, U32 length) const
{
   // Constant time: every byte of the padded password is compared whatever the line holds.
   U8 difference = length > PasswordLength ? 1 : 0;
   for (U32 i = 0; i < PasswordLength + 1; i++)
   {
      U8 given = i < length ? U8(line[i]) : 0;
      difference |= U8(given ^ U8(mDebuggerPassword[i]));
   }
   return difference == 0 && mDebuggerPassword[0] != 0;
}

void TelnetDebugger::handleLine(const char* line, U32 length)
{
   if (mState != PasswordTry)
   {
      processCommand(line);
      return;
   }
   // The password is the line without its line end.
   if (checkPassword(line, length - 1))
   {
      mFailedLogins = 0;
      send("PASS Connected.\r\n");
      setState(mWaitForClient ? Initialize : Connected);
      return;
   }
   send("PASS WrongPassword.\r\n");
   if (mFailedLogins < MaxLoginDelayFactor)
      mFailedLogins++;
   mNextAcceptTime = Platform::getRealMilliseconds() + LoginDelayMs * mFailedLogins;
   disconnect();
}

// ---- Script functions ------------------------------------------------------------------------

ConsoleFunction(dbgSetParameters, void, 3, 4,
                "(int port, string password, bool waitForClient)Open a debug server port on the specified port, "
                "requiring the specified password, and optionally waiting for the debug client to connect.@param "
                "port The IP port to set the password on.\n@param password The password for this port. Set this to "
                "a NULL string to clear the password for the port.\n@return No return value")
{
   if (TelDebugger)
      TelDebugger->setDebugParameters(strToInt(argv[1]), argv[2], argc > 3 ? strToBool(argv[3]) : false);
}

ConsoleFunction(dbgIsConnected, bool, 1, 1,
                "()\n@return Returns true if a script debugging client is connected else return false.")
{
   return TelDebugger && TelDebugger->isConnected();
}

ConsoleFunction(dbgDisconnect, void, 1, 1,
                "()Forcibly disconnects any attached script debugging client.\n@return No Return Value")
{
   if (TelDebugger)
      TelDebugger->disconnect();
}
