// The return buffer under the name the script functions use (see consoleHooks.h).
#include "console/consoleHooks.h"

#include "console/stringStack.h"

char* Con::returnBuffer(U32 size)
{
   return getReturnBuffer(size);
}
