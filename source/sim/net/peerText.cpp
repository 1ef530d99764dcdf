// PeerText: the escaping and cutting of a peer's text for the log.
#include "sim/net/peerText.h"

#include <cstdio>

#include "platform/platformString.h"

PeerText::PeerText(const char* text)
{
   static const char Hex[] = "0123456789ABCDEF";
   const U8* in = reinterpret_cast<const U8*>(text ? text : "");
   const U32 length = strLength(reinterpret_cast<const char*>(in));
   U32 shown = length < MaxLoggedBytes ? length : MaxLoggedBytes;
   // The cut does not split a UTF-8 sequence: it moves back to the sequence's first byte.
   if (shown < length)
      while (shown > 0 && (in[shown] & 0xC0) == 0x80)
         shown--;

   char* out = mText;
   for (U32 i = 0; i < shown; i++)
   {
      const U8 c = in[i];
      if (c == '\\')
      {
         *out++ = '\\';
         *out++ = '\\';
      }
      else if (c == '\r' || c == '\n' || c == '\t')
      {
         *out++ = '\\';
         *out++ = c == '\r' ? 'r' : c == '\n' ? 'n' : 't';
      }
      else if (c < 32 || c == 127)
      {
         *out++ = '\\';
         *out++ = 'x';
         *out++ = Hex[c >> 4];
         *out++ = Hex[c & 15];
      }
      else
         *out++ = char(c);
   }
   *out = 0;
   if (shown < length)
      std::snprintf(out, sizeof(mText) - U32(out - mText), "... (%u bytes in all)", length);
}
