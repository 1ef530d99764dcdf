// The clipboard's text through the window layer, and its script functions.
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platformWin32/platformClipboard.h"
#include "platformWin32/platformWin32.h"
#include "winapi/winClipboard.h"

// Reads and writes the clipboard as plain text for the game window. Each direction opens the
// clipboard, makes one transfer and closes it again, and the two script functions only pass their
// argument and result through.
const char* Platform::getClipboard()
{
   if (!OpenClipboard(winState.appWindow))
      return "";
   const char* text = GetClipboardData(CF_TEXT);
   // The copy is made before the clipboard closes, because the text may not be relied on
   // afterwards; a clipboard without text gives the empty string.
   const char* copy = Con::getReturnCopy(text ? text : "");
   CloseClipboard();
   return copy;
}

bool Platform::setClipboard(const char* text)
{
   if (!text || !OpenClipboard(winState.appWindow))
      return false;
   EmptyClipboard();
   const bool stored = SetClipboardData(CF_TEXT, text) != FALSE;
   CloseClipboard();
   return stored;
}

ConsoleFunction(getClipboard, const char*, 1, 1,
                "() Use the getClipboard function to get the contents of the GUI clipboard.\n"
                "@return The clipboard's text, or the empty string when it holds none.")
{
   return Platform::getClipboard();
}

ConsoleFunction(setClipboard, bool, 2, 2,
                "( string ) Use the setClipboard function to Set value on clipboard to string.\n"
                "@return True when the text was put on the clipboard.")
{
   return Platform::setClipboard(argv[1]);
}
