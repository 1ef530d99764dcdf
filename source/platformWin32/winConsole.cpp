// The text console on the process's terminal: console lines shown above the line being typed,
// key-by-key line editing with history recall and tab completion, typed lines posted as
// console events, and the script function that turns it on.
#include "platformWin32/winConsole.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "console/console.h"
#include "console/library/consoleCompletion.h"
#include "console/consoleConstructor.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"

// Runs an interactive command line on a terminal without blocking the frame. Each process step
// reads the waiting bytes, cuts them into keys, edits the line with them and gathers the echo into
// one buffer that is written at the end. A finished line is posted to the game as an event and
// kept in a ring of past lines. Console output comes in through a consumer and redraws the prompt
// and the half-typed line below itself. The terminal settings are saved before they are changed
// and put back on disabling or destruction.
WinConsole* WindowsConsole = nullptr;

namespace
{
const U8 Escape = 0x1B;
const char EraseOne[] = "\b \b";

void winConsoleConsumer(U32, const char* consoleLine)
{
   if (WindowsConsole)
      WindowsConsole->processConsoleLine(consoleLine);
}

const char* prompt()
{
   return Con::getVariable("Con::Prompt");
}
} // namespace

WinConsole::WinConsole() = default;

WinConsole::~WinConsole()
{
   restoreTerminal();
}

void WinConsole::create()
{
   if (WindowsConsole)
      return;
   WindowsConsole = new WinConsole;
   Con::addConsumer(winConsoleConsumer);
}

void WinConsole::destroy()
{
   if (!WindowsConsole)
      return;
   // The consumer goes first, so that no console line can reach the object while it is being
   // deleted.
   Con::removeConsumer(winConsoleConsumer);
   delete WindowsConsole;
   WindowsConsole = nullptr;
}

bool WinConsole::isEnabled()
{
   return WindowsConsole && WindowsConsole->mEnabled;
}

void WinConsole::useDescriptors(int input, int output)
{
   // The saved settings belong to the old input, so they must be put back before mInput changes;
   // unread bytes of the old input are dropped as well.
   restoreTerminal();
   mInput = input;
   mOutput = output;
   mPendingCount = 0;
}

// ---- Output ----------------------------------------------------------------------------------

void WinConsole::writeOut(const char* text, U32 length)
{
   // A write may take only part of the text, so the loop goes on with the rest. An interrupted
   // write is repeated; after another failure the remaining text is dropped.
   while (length)
   {
      ssize_t written = ::write(mOutput, text, length);
      if (written < 0 && errno == EINTR)
         continue;
      if (written <= 0)
         return;
      text += written;
      length -= U32(written);
   }
}

void WinConsole::print(const char* format, ...)
{
   char buffer[OutputBufferSize];
   va_list args;
   va_start(args, format);
   strFormatV(buffer, sizeof(buffer), format, args);
   va_end(args);
   for (char* c = buffer; *c; c++)
      if (*c == '\t')
         *c = '^';
   Con::stripColorCodes(buffer);
   writeOut(buffer, strLength(buffer));
}

void WinConsole::processConsoleLine(const char* consoleLine)
{
   if (!mEnabled)
      return;
   // The carriage return puts the line over the prompt and the typed text, which are then printed
   // again below it. mInputPos is at most 511, so the terminator fits the 512-byte buffer.
   mInputBuffer[mInputPos] = 0;
   print("%c%s\n%s%s", '\r', consoleLine, prompt(), mInputBuffer);
}

void WinConsole::echo(const char* text, U32 length)
{
   // Keeps mEchoLength below EchoBufferSize: with 510 bytes waiting, another three-byte erase
   // would make 513, so the 510 are written out first.
   if (mEchoLength + length >= EchoBufferSize)
      flushEcho();
   if (length >= EchoBufferSize)
   {
      print("%.*s", S32(length), text);
      return;
   }
   std::memcpy(mEcho + mEchoLength, text, length);
   mEchoLength += length;
}

void WinConsole::flushEcho()
{
   if (!mEchoLength)
      return;
   print("%.*s", S32(mEchoLength), mEcho);
   mEchoLength = 0;
}

// ---- Enabling --------------------------------------------------------------------------------

void WinConsole::setTitle(const char* title)
{
   if (!::isatty(mOutput))
      return;
   // Control bytes of the title are left out, so that it cannot end the title sequence.
   char sequence[MaxTitleLength + 8] = "\033]0;";
   U32 length = 4;
   for (const char* c = title; *c && length < 4 + MaxTitleLength; c++)
      if (U8(*c) >= 0x20 && U8(*c) != 0x7F)
         sequence[length++] = *c;
   // At most 4 + 511 bytes come before this one, which fits the 519-byte array. No terminator is
   // needed, since writeOut gets the length.
   sequence[length++] = '\007';
   writeOut(sequence, length);
}

void WinConsole::restoreTerminal()
{
   if (mTerminalChanged)
      ::tcsetattr(mInput, TCSANOW, &mSavedTerminal);
   mTerminalChanged = false;
}

void WinConsole::enable(bool enabled)
{
   mEnabled = enabled;
   if (!mEnabled)
   {
      restoreTerminal();
      return;
   }
   const char* title = Con::getVariable("Con::WindowTitle");
   if (title[0])
      setTitle(title);
   // A terminal hands over every key as it is pressed, without echoing it itself; input from
   // a pipe or a file is read as it comes.
   if (!mTerminalChanged && ::isatty(mInput) && ::tcgetattr(mInput, &mSavedTerminal) == 0)
   {
      termios keys = mSavedTerminal;
      keys.c_lflag &= ~tcflag_t(ICANON | ECHO);
      // With both values zero a read returns at once, even when no key is waiting.
      keys.c_cc[VMIN] = 0;
      keys.c_cc[VTIME] = 0;
      mTerminalChanged = ::tcsetattr(mInput, TCSANOW, &keys) == 0;
   }
   print("%s", prompt());
}

// ---- Input -----------------------------------------------------------------------------------

void WinConsole::readInput()
{
   if (mPendingCount == sizeof(mPending))
      return;
   // A zero timeout only asks whether input is there, so a frame never waits for a key.
   pollfd entry = {mInput, POLLIN, 0};
   if (::poll(&entry, 1, 0) <= 0 || !(entry.revents & POLLIN))
      return;
   ssize_t got = ::read(mInput, mPending + mPendingCount, sizeof(mPending) - mPendingCount);
   if (got > 0)
      mPendingCount += U32(got);
}

// Takes one key off the front of mPending. Escape, '[', 'A' gives used = 3 and Key::Up; an
// unfinished sequence stays in the buffer and returns false, which ends the step. If it is still
// unfinished at the next call, mEscapeWaited is set and the bytes are consumed as Key::Other, so a
// lone escape cannot block the keys behind it.
bool WinConsole::nextKey(KeyEvent& event)
{
   if (!mPendingCount)
      return false;
   event = {Key::Character, mPending[0], false};
   U32 used = 1;
   if (mPending[0] == Escape)
   {
      event.key = Key::Other;
      if (mPendingCount > 1 && (mPending[1] == '[' || mPending[1] == 'O'))
      {
         // A control sequence ends with a byte from '@' to '~'.
         U32 end = 2;
         while (end < mPendingCount && (mPending[end] < 0x40 || mPending[end] > 0x7E))
            end++;
         if (end < mPendingCount)
         {
            used = end + 1;
            U8 final = mPending[end];
            if (final == 'A')
               event.key = Key::Up;
            else if (final == 'B')
               event.key = Key::Down;
            else if (final == 'Z' && mPending[1] == '[')
               event = {Key::Character, '\t', true};
         }
         else if (!mEscapeWaited)
         {
            // The rest of the sequence may come with the next read.
            mEscapeWaited = true;
            return false;
         }
         else
            used = mPendingCount;
      }
      else if (mPendingCount == 1 && !mEscapeWaited)
      {
         mEscapeWaited = true;
         return false;
      }
      else if (mPendingCount > 1)
         used = 2; // escape and a key: a key with alt, not handled
   }
   else if (mPending[0] == 0x7F)
      event.character = '\b';
   else if (mPending[0] == 0)
      event.key = Key::Other;

   // The unused bytes move to the front, because decoding starts at mPending[0]. Clearing the flag
   // gives the next escape its own wait.
   std::memmove(mPending, mPending + used, mPendingCount - used);
   mPendingCount -= used;
   mEscapeWaited = false;
   return true;
}

void WinConsole::eraseShownInput()
{
   for (S32 i = 0; i < mInputPos; i++)
      echo(EraseOne, 3);
}

// Moves mHistoryIndex through the ring and replaces the typed line. After three lines in entries 0
// to 2 the index is 3: older shows entry 2, and newer then goes to the empty entry 3, which clears
// the line.
void WinConsole::recallHistory(bool older)
{
   if (older)
   {
      // Adding HistorySize - 1 steps back without going negative: from 0 it gives 9, and from 10
      // also 9, the entry stored last.
      mHistoryIndex = (mHistoryIndex + S32(HistorySize) - 1) % S32(HistorySize);
      if (!mHistory[mHistoryIndex][0])
      {
         // Nothing older: stay where we were.
         mHistoryIndex = (mHistoryIndex + 1) % S32(HistorySize);
         return;
      }
   }
   else
   {
      // The index reaches HistorySize just after the last entry was stored; that is entry 0.
      mHistoryIndex %= S32(HistorySize);
      if (mHistory[mHistoryIndex][0])
         mHistoryIndex = (mHistoryIndex + 1) % S32(HistorySize);
   }
   eraseShownInput();
   strCopy(mInputBuffer, mHistory[mHistoryIndex]);
   mInputPos = S32(strLength(mInputBuffer));
   echo(mInputBuffer, U32(mInputPos));
}

void WinConsole::completeInput(bool forward)
{
   // The shown text is erased while mInputPos still holds its length; the completion changes both
   // the buffer and the length.
   eraseShownInput();
   mInputBuffer[mInputPos] = 0;
   mInputPos = S32(Con::tabComplete(mInputBuffer, U32(mInputPos), MaxInputLength, forward));
   mInputBuffer[mInputPos] = 0;
   if (mInputPos)
      echo(mInputBuffer, U32(mInputPos));
}

void WinConsole::submitLine()
{
   echo("\r\n", 2);
   // The prompt below is printed directly, past the echo buffer, so the waiting echo must go out
   // first to keep the order on screen.
   flushEcho();
   mInputBuffer[mInputPos] = 0;

   std::memcpy(mPostEvent.data, mInputBuffer, U32(mInputPos) + 1);
   // The size covers only the used text and its terminator: "quit" gives HeaderSize + 5.
   mPostEvent.header.size = U16(ConsoleEvent::HeaderSize + U32(mInputPos) + 1);
   if (Game)
      Game->post(mPostEvent);

   if (mHistoryIndex >= S32(HistorySize))
      mHistoryIndex %= S32(HistorySize);
   strCopy(mHistory[mHistoryIndex++], mInputBuffer);
   print("%s", prompt());
   mInputPos = 0;
   mInputBuffer[0] = 0;
}

void WinConsole::handleKey(const KeyEvent& event)
{
   switch (event.key)
   {
   case Key::Up:
      recallHistory(true);
      return;
   case Key::Down:
      recallHistory(false);
      return;
   case Key::Other:
      return;
   case Key::Character:
      break;
   }

   char c = char(event.character);
   if (c == '\b')
   {
      if (mInputPos > 0)
      {
         echo(EraseOne, 3);
         mInputBuffer[--mInputPos] = 0;
      }
   }
   else if (c == '\t')
      completeInput(!event.shift);
   else if (c == '\r' || c == '\n')
      submitLine();
   else if (mInputPos < S32(MaxInputLength))
   {
      mInputBuffer[mInputPos++] = c;
      mInputBuffer[mInputPos] = 0;
      echo(&c, 1);
   }
}

void WinConsole::process()
{
   if (!mEnabled)
      return;
   readInput();
   KeyEvent event;
   // The limit is tested before nextKey, since nextKey removes the key it returns; the other way
   // round the key after the twentieth would be lost.
   for (U32 handled = 0; handled < MaxEventsPerStep && nextKey(event); handled++)
      handleKey(event);
   flushEcho();
}

ConsoleFunction(enableWinConsole, void, 2, 2,
                "( enable ) Use the enableWinConsole function to tell the engine to show the text console "
                "on the program's terminal, where script commands can be typed, or to stop showing it.\n"
                "@param enable A boolean: true shows the text console, false stops it.\n"
                "@return No return value")
{
   if (WindowsConsole)
      WindowsConsole->enable(strToBool(argv[1]));
}
