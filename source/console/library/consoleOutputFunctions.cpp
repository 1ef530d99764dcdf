// Script functions of console output and control: printing at the three levels, the log
// buffer and log file, file-load echo, call tracing and the call stack. (The clipboard's functions
// are the window back end's, in platformWin32/winClipboard.cpp.)
#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/stringStack.h"
#include "core/resManager.h"
#include "core/vector.h"
#include "platform/platformString.h"

namespace
{
// Arguments 1 and on, joined without separator, terminated.
void joinArguments(S32 argc, const char** argv, Vector<char>& text)
{
   // Emptied first, so a vector that already holds text is overwritten, not extended.
   text.clear();
   // Argument 0 is passed over because the script's own arguments start at 1: echo("a", 5) joins
   // "a" and "5" to "a5".
   for (S32 i = 1; i < argc; i++)
      for (const char* c = argv[i]; *c; c++)
         text.push_back(*c);
   // The terminator is an element of the vector, so size() is one more than the text length, and
   // address() is a valid C string even when each argument is empty.
   text.push_back(0);
}

// Adds the characters of piece without a terminator, so that calls can follow one another. The
// caller must push the final 0 itself before using the text as a C string, as backtrace does.
void appendText(Vector<char>& text, const char* piece)
{
   for (; *piece; piece++)
      text.push_back(*piece);
}
} // namespace

ConsoleFunctionGroupBegin(Clipboard, "Miscellaneous functions to control the clipboard and clear the console.");

ConsoleFunction(cls, void, 1, 1,
                "() Use the cls function to clear the console output.\n"
                "@return No return value.")
{
   Con::cls();
}

ConsoleFunctionGroupEnd(Clipboard);

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(echo, void, 2, 0,
                "( text [ , ... ] ) Use the echo function to print messages to the console.\n"
                "@return No return value.")
{
   Vector<char> text;
   joinArguments(argc, argv, text);
   // The text goes in as an argument of "%s", never as the format itself, so a percent sign in a
   // script's message is printed as it stands.
   Con::printf("%s", text.address());
}

ConsoleFunction(warn, void, 2, 0,
                "( text [ , ... ] ) Use the warn function to print warning messages to the console.\n"
                "@return No return value.")
{
   Vector<char> text;
   joinArguments(argc, argv, text);
   Con::warnf(ConsoleLogEntry::General, "%s", text.address());
}

ConsoleFunction(error, void, 2, 0,
                "( text [ , ... ] ) Use the error function to print error messages to the console.\n"
                "@return No return value.")
{
   Vector<char> text;
   joinArguments(argc, argv, text);
   Con::errorf(ConsoleLogEntry::General, "%s", text.address());
}

ConsoleFunction(setLogMode, void, 2, 2,
                "( mode ) Use the setLogMode function to set the logging level based on bits that are set in the "
                "mode argument.\n"
                "@return No return value.")
{
   Con::setLogMode(strToInt(argv[1]));
}

ConsoleFunction(setEchoFileLoads, void, 2, 2,
                "( enable ) Use the setEchoFileLoads function to enable/disable echoing of file loads (to "
                "console).\n"
                "@return No return value.")
{
   // Without a resource manager the call has no effect, and the setting is not remembered for
   // later.
   if (gResourceManager)
      gResourceManager->setFileAccessLogging(strToBool(argv[1]));
}

ConsoleFunction(trace, void, 2, 2,
                "( enable ) Use the trace function to enable (or disable) function call tracing.\n"
                "@return No return value.")
{
   // Stored before the message is printed, so the message reports the new state.
   gEvalState.traceOn = strToBool(argv[1]);
   Con::printf("Console trace is %s", gEvalState.traceOn ? "on." : "off.");
}

ConsoleFunctionGroupEnd(Output);

ConsoleFunction(backtrace, void, 1, 1,
                "() Use the backtrace function to print the current callstack to the console.\n"
                "@return No return value.")
{
   Vector<char> text;
   // Each frame adds one "->" part in the order frames() gives them. A frame of function bar in
   // namespace Foo followed by a plain function baz gives "->Foo::bar->baz".
   for (Dictionary* frame : gEvalState.frames())
   {
      appendText(text, "->");
      // Both the namespace and its name may be null; such a frame shows its function name alone,
      // without "::".
      if (frame->mScopeNamespace && frame->mScopeNamespace->mName)
      {
         appendText(text, frame->mScopeNamespace->mName);
         appendText(text, "::");
      }
      // A frame without a function name still leaves its arrow, so the number of arrows matches
      // the depth of the stack.
      if (frame->mScopeName)
         appendText(text, frame->mScopeName);
   }
   // appendText leaves the text open, so it is closed here before "%s" reads it.
   text.push_back(0);
   Con::printf("BackTrace: %s", text.address());
}
