// The clipboard's text through the window layer.
#include "console/stringStack.h"
#include "platform/platformClipboard.h"
#include "platformWin32/platformWin32.h"
#include "winapi/winClipboard.h"

const char* Platform::getClipboard()
{
   if (!OpenClipboard(winState.appWindow))
      return "";
   const char* text = GetClipboardData(CF_TEXT);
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
