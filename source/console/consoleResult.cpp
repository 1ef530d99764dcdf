// Text results of the console's script functions (see consoleResult.h).
#include "console/consoleResult.h"

#include <cstring>

#include "console/consoleHooks.h"
#include "platform/platformString.h"

char* ConsoleResult::copy(const char* text, U32 length)
{
   char* buffer = Con::returnBuffer(length + 1);
   std::memmove(buffer, text, length);
   buffer[length] = 0;
   return buffer;
}

char* ConsoleResult::copy(const char* text)
{
   return copy(text, strLength(text));
}
