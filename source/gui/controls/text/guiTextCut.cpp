// Copying UTF-8 text into fixed buffers at character boundaries.
#include "gui/controls/text/guiTextCut.h"

#include <algorithm>
#include <cstring>

U32 copyTextCut(char* destination, U32 size, const char* text, U32 maxBytes)
{
   if (size == 0)
      return 0;
   const U32 length = U32(strlen(text));
   U32 count = std::min({length, maxBytes, size - 1});
   // A cut inside the text backs off to the lead byte of the character it would split.
   if (count < length)
      while (count > 0 && (U8(text[count]) & 0xC0) == 0x80)
         count--;
   memmove(destination, text, count);
   destination[count] = '\0';
   return count;
}
