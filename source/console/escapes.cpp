// Escape sequences of script string literals (see escapes.h).
#include "console/escapes.h"

namespace
{
// Colour bytes named by "\c0" .. "\c9"; "\cr", "\cp" and "\co" give 15, 16 and 17.
constexpr U8 kColorBytes[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};

// The value of a hexadecimal digit, or -1.
S32 hexValue(char c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   return -1;
}

// The colour byte that "\c" followed by c stands for, or 0 when c names none.
U8 colorByte(char c)
{
   if (c >= '0' && c <= '9')
      return kColorBytes[c - '0'];
   switch (c)
   {
   case 'r':
      return 15;
   case 'p':
      return 16;
   case 'o':
      return 17;
   default:
      return 0;
   }
}
} // namespace

bool collapseEscape(char* text)
{
   // One pass with separate read and write positions: every escape shrinks the text, and
   // the bytes an escape produces are never looked at again.
   char* read = text;
   char* write = text;
   bool ok = true;
   while (*read)
   {
      if (*read != '\\' || !read[1])
      {
         *write++ = *read++;
         continue;
      }
      char kind = read[1];
      if (kind == 'x')
      {
         // The second digit is read only when the first one is there, so a "\x" at the end
         // of the text never reads past its NUL.
         S32 high = hexValue(read[2]);
         S32 low = high < 0 ? -1 : hexValue(read[3]);
         if (low < 0 || (high | low) == 0)
         {
            ok = false;
            break;
         }
         *write++ = char(high * 16 + low);
         read += 4;
      }
      else if (kind == 'c')
      {
         U8 color = colorByte(read[2]);
         if (!color)
         {
            ok = false;
            break;
         }
         // Byte 1 at the start of a string marks a tagged string, so it is written as 2, 1.
         if (color == 1 && write == text)
            *write++ = 2;
         *write++ = char(color);
         read += 3;
      }
      else
      {
         switch (kind)
         {
         case 'n':
            *write++ = '\n';
            break;
         case 'r':
            *write++ = '\r';
            break;
         case 't':
            *write++ = '\t';
            break;
         default:
            *write++ = kind;
            break;
         }
         read += 2;
      }
   }
   // On a bad escape the rest of the text, from that escape on, moves down unchanged.
   while ((*write++ = *read++))
      ;
   return ok;
}

char* expandEscape(char* destination, const char* source)
{
   static const char kHex[] = "0123456789ABCDEF";
   char* out = destination;
   for (const U8* in = reinterpret_cast<const U8*>(source); *in; in++)
   {
      U8 c = *in;
      if (c == '"' || c == '\'' || c == '\\')
      {
         *out++ = '\\';
         *out++ = char(c);
      }
      else if (c == '\t' || c == '\n' || c == '\r')
      {
         *out++ = '\\';
         *out++ = c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
      }
      else if (c >= 32)
         *out++ = char(c);
      else
      {
         // Colour bytes get their "\c" name; the other control bytes (8, 16 to 31) are
         // written in hexadecimal.
         char name = 0;
         for (U32 digit = 0; digit < 10; digit++)
            if (kColorBytes[digit] == c)
               name = char('0' + digit);
         if (c == 15)
            name = 'r';
         *out++ = '\\';
         if (name)
         {
            *out++ = 'c';
            *out++ = name;
         }
         else
         {
            *out++ = 'x';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 15];
         }
      }
   }
   *out = 0;
   return out;
}
