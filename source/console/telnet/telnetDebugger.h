// TelnetDebugger: one remote client debugs scripts over a TCP line protocol. It sets and
// clears breakpoints (with conditions and pass counts) by writing OpBreak into code blocks,
// steps into, over and out of functions, evaluates expressions in any call frame, lists the
// loaded files and their breakable lines, and receives all console output. While the program
// is stopped at a breakpoint the debugger's own receive loop holds the main thread.
#pragma once

#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/platformNet.h"
#include "platform/types.h"

class CodeBlock;

class TelnetDebugger
{
public:
   // Longest password kept, the terminator not counted.
   static constexpr U32 PasswordLength = 32;
   // A client line (its line end included) must fit this buffer, else the client is dropped.
   static constexpr U32 LineBufferSize = 2048;
   // Bytes of a CEVAL command posted as console input.
   static constexpr U32 MaxConsoleInputLength = 511;
   // Milliseconds between polls of the client while waiting or paused.
   static constexpr U32 PollInterval = 10;
   // After a wrong password no new client is accepted for this long times the number of
   // failures in a row (at most MaxLoginDelayFactor times).
   static constexpr U32 LoginDelayMs = 500;
   static constexpr U32 MaxLoginDelayFactor = 16;
   // A client that has not given the password this long after it connected is dropped; and
   // until it gives it, a new client takes its place rather than being refused, so that a
   // connection left silent at the prompt does not keep the debugger from its user.
   static constexpr U32 PasswordDeadlineMs = 10000;
   // The protocol version scripts see in $dbgVersion.
   static constexpr S32 Version = 2;

   enum State : S32
   {
      NotConnected = 0,
      PasswordTry = 1,
      Initialize = 2,
      Connected = 3,
   };

   // Makes the single instance: registers its console output consumer, installs its debug hooks
   // and sets $dbgVersion. destroy undoes that and closes both sockets.
   static void create();
   static void destroy();

   virtual ~TelnetDebugger();

   // Opens (or with port 0 closes) the listening port, keeping a connected client. An empty
   // password leaves the port closed. With waitForClient the call returns only once a client
   // has connected, given the password and sent CONTINUE or STEPIN. A port above 65535 or a
   // password longer than PasswordLength is refused with a console error and changes nothing.
   void setDebugParameters(S32 port, const char* password, bool waitForClient);
   // Once per frame: accepts a client, then reads and handles what it sent.
   void process();
   // Closes the client's connection and removes every breakpoint.
   void disconnect();

   // Starts a session with a client that has just connected: the next line is its password.
   void beginSession(NetSocket socket);
   // Bytes received from the client: appended to the line buffer and every complete line
   // handled. False once the client is disconnected (a wrong password, an overlong line).
   bool receiveBytes(const char* data, U32 size);

   // ---- Interpreter hooks --------------------------------------------------------------------

   // Called by OpBreak at a line of a block: stops there when a breakpoint (its condition
   // and pass count) or a step asks for it.
   virtual void executionStopped(CodeBlock* code, U32 lineNumber);
   // Called when an interpreter run begins and ends (outside frame-reference runs) while a
   // client is connected; they let step over and step out skip the frames in between.
   void pushStackFrame();
   void popStackFrame();

   // ---- Code blocks --------------------------------------------------------------------------

   // A named block was loaded or compiled: its file's breakpoints are placed in it.
   void addAllBreakpoints(CodeBlock* code);
   // A named block goes away: its breakpoints keep file and line but lose the block.
   void clearCodeBlockPointers(CodeBlock* code);

   State getState() const { return mState; }
   bool isConnected() const { return mState == Connected; }
   bool isPaused() const { return mProgramPaused; }
   S32 getPort() const { return mAcceptPort; }
   bool isListening() const { return mAcceptSocket != InvalidSocket; }

private:
   struct Breakpoint
   {
      StringTableEntry fileName;
      CodeBlock* code; // none while the file is not loaded
      U32 lineNumber;
      S32 passCount;
      S32 curCount;
      char* testExpression; // owned
      bool clearOnHit;
      Breakpoint* next;
   };

   TelnetDebugger();
   TelnetDebugger(const TelnetDebugger&) = delete;
   TelnetDebugger& operator=(const TelnetDebugger&) = delete;

   static void debuggerConsumer(U32 level, const char* line);

   // ---- Connection (telnetDebugger.cpp) ----
   // Changes the state; the interpreter follows the runs for the debugger while connected.
   void setState(State state);
   void closeListenSocket();
   void acceptClient();
   // Reads everything the client has sent; disconnects a lost client.
   void receive();
   // Handles the complete lines of the buffer; false once disconnected.
   bool handleBufferedLines();
   void handleLine(const char* line, U32 length);
   bool checkPassword(const char* line, U32 length) const;
   void send(const char* text);
   void sendFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
   // Protocol lines of many parts are built whole and sent at once.
   static void appendFormatted(Vector<char>& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
   void sendLine(Vector<char>& line);

   // ---- Commands (telnetDebuggerCommands.cpp) ----
   void processCommand(const char* line);
   void postConsoleInput(const char* text);
   void evaluateExpression(const char* tag, S32 frame, const char* expression);
   void dumpFileList();
   void dumpBreakableList(const char* fileName);

   // ---- Breakpoints and stepping (telnetDebuggerBreakpoints.cpp) ----
   // The loaded named block of that file name (letter case ignored), or none.
   static CodeBlock* findLoadedBlock(const char* fileName);
   Breakpoint** findBreakpoint(StringTableEntry fileName, U32 lineNumber);
   void addBreakpoint(const char* fileName, U32 lineNumber, bool clear, S32 passCount, const char* condition);
   // Moves a breakpoint of a loaded block to its first breakable line and writes OpBreak
   // there; false (after telling the client) when it has to be dropped.
   bool placeBreakpoint(Breakpoint* breakpoint, U32 askedLine);
   void removeBreakpoint(const char* fileName, U32 lineNumber);
   void removeAllBreakpoints();
   void freeBreakpoint(Breakpoint** link);
   void setBreakOnNextStatement(bool enabled);
   void breakProcess();
   void sendBreak();
   void continueExecution();
   void stepIn();
   void stepOver();
   void stepOut();

   NetSocket mAcceptSocket = InvalidSocket;
   S32 mAcceptPort = -1;
   NetSocket mDebugSocket = InvalidSocket;
   char mDebuggerPassword[PasswordLength + 1] = {};
   State mState = NotConnected;
   char mLineBuffer[LineBufferSize];
   U32 mCurPos = 0;
   bool mWaitForClient = false;
   Breakpoint* mBreakpoints = nullptr; // newest first
   bool mProgramPaused = false;
   bool mBreakOnNextStatement = false;
   S32 mStackPopBreakIndex = -1;
   // Wrong passwords in a row, and the real time before which no new client is accepted.
   U32 mFailedLogins = 0;
   U32 mNextAcceptTime = 0;
   // The real time by which the client at the password prompt must have given it.
   U32 mPasswordDeadline = 0;
};

// The single instance, or none.
extern TelnetDebugger* TelDebugger;
