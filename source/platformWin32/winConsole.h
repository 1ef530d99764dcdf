// WinConsole: the text console on the process's terminal. Once a script enables it, it shows
// every console line and lets the user type script commands after a prompt, with a ten-line
// history and tab completion; a typed line becomes a ConsoleEvent that the game evaluates on
// the main thread. Input is read key by key (non-canonical) when standard input is a terminal,
// and line by line from a pipe or file otherwise.
#pragma once

#include <termios.h>

#include "platform/event.h"
#include "platform/types.h"

class WinConsole
{
public:
   // Longest typed line, the terminator not counted.
   static constexpr U32 MaxInputLength = 511;
   static constexpr U32 InputBufferSize = MaxInputLength + 1;
   static constexpr U32 HistorySize = 10;
   // Key events handled in one process step; the rest wait for the next.
   static constexpr U32 MaxEventsPerStep = 20;
   // The echo of one step is written out whenever it would outgrow this.
   static constexpr U32 EchoBufferSize = 512;
   // Room for one formatted output text, the terminator included.
   static constexpr U32 OutputBufferSize = 4096;
   static constexpr U32 MaxTitleLength = 511;

   // Creates the single object (disabled) and registers its console output consumer.
   static void create();
   // Removes the consumer, gives the terminal its settings back and deletes the object.
   static void destroy();
   static bool isEnabled();

   // The terminal the console runs on: standard input and output unless told otherwise.
   void useDescriptors(int input, int output);
   // Enabling sets the terminal's title from $Con::WindowTitle, switches a terminal input to
   // key-by-key reading and prints the prompt; disabling gives the terminal its settings back.
   void enable(bool enabled);
   // Once per frame: handles up to MaxEventsPerStep waiting keys.
   void process();
   // Formats text (tabs shown as '^', colour codes removed) and writes it to the terminal.
   void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
   // A console line: printed on its own line, followed by the prompt and the half-typed input.
   void processConsoleLine(const char* consoleLine);

   // The line being typed.
   const char* getInputLine() const { return mInputBuffer; }

private:
   enum class Key
   {
      Character,
      Up,
      Down,
      Other,
   };
   struct KeyEvent
   {
      Key key;
      U8 character;
      bool shift;
   };

   WinConsole();
   ~WinConsole();
   WinConsole(const WinConsole&) = delete;
   WinConsole& operator=(const WinConsole&) = delete;

   // Moves waiting input bytes into the pending buffer.
   void readInput();
   // The next key of the pending bytes; false when none is complete.
   bool nextKey(KeyEvent& event);
   void handleKey(const KeyEvent& event);
   void recallHistory(bool older);
   void completeInput(bool forward);
   void submitLine();
   void eraseShownInput();
   void echo(const char* text, U32 length);
   void flushEcho();
   void writeOut(const char* text, U32 length);
   void setTitle(const char* title);
   void restoreTerminal();

   bool mEnabled = false;
   int mInput = 0;
   int mOutput = 1;
   ConsoleEvent mPostEvent;
   char mInputBuffer[InputBufferSize] = {};
   S32 mInputPos = 0;
   char mHistory[HistorySize][InputBufferSize] = {};
   S32 mHistoryIndex = 0;

   // Bytes read but not yet turned into keys; an escape sequence may arrive in parts.
   U8 mPending[256] = {};
   U32 mPendingCount = 0;
   bool mEscapeWaited = false;
   char mEcho[EchoBufferSize] = {};
   U32 mEchoLength = 0;
   bool mTerminalChanged = false;
   termios mSavedTerminal = {};
};

// The single object, or none.
extern WinConsole* WindowsConsole;
