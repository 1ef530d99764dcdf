// Checking a script's number format before it is used to print a float.
#include "gui/controls/values/guiNumberFormat.h"

#include <cstring>

namespace
{
// Skips at most two digits; false when a third follows.
bool skipShortNumber(const char*& p)
{
   for (U32 digits = 0; *p >= '0' && *p <= '9'; p++)
      if (++digits > 2)
         return false;
   return true;
}
} // namespace

bool isSafeFloatFormat(const char* format)
{
   if (!format)
      return false;
   U32 conversions = 0;
   for (const char* p = format; *p; p++)
   {
      if (*p != '%')
         continue;
      p++;
      if (*p == '%')
         continue;
      while (*p && strchr("-+ #0", *p))
         p++;
      if (!skipShortNumber(p))
         return false;
      if (*p == '.')
      {
         p++;
         if (!skipShortNumber(p))
            return false;
      }
      if (!*p || !strchr("feEgG", *p))
         return false;
      conversions++;
   }
   return conversions == 1;
}
