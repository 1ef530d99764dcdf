// Element counting, vector parsing and id lists for the 2D script methods.
#include "H2D/h2dArgumentParse.h"

#include "H2D/h2dUtility.h"
#include "console/console.h"
#include "console/stringStack.h"
#include "platform/platformString.h"

U32 h2dStringElementCount(const char* text)
{
   U32 count = 0;
   for (const char* element = h2dFirstElement(text); *element; element = h2dNextElement(element))
      count++;
   return count;
}

h2dVector h2dParseVector(const char* text, U32 index)
{
   // The pair's second element is at index + 1, so that must be below the count: "3 4 5" gives (4,
   // 5) at index 1 and the zero vector at index 2.
   if (index + 1 >= h2dStringElementCount(text))
      return h2dVector::getZero();
   const char* element = h2dFirstElement(text);
   for (U32 i = 0; i < index; i++)
      element = h2dNextElement(element);
   const F32 x = strToFloat(element);
   return h2dVector(x, strToFloat(h2dNextElement(element)));
}

const char* h2dIdListResult(const Vector<U32>& ids, const char* overflowWarning)
{
   constexpr U32 size = 4096;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 used = 0;
   for (U32 id : ids)
   {
      const S32 written = strFormat(buffer + used, size - used, "%u ", id);
      // A length equal to the space left is also a failure, as the terminating null needs a byte.
      if (written < 0 || U32(written) >= size - used)
      {
         // Cuts off a partly written id, which could otherwise read as a different, shorter id.
         buffer[used] = 0;
         Con::warnf("%s", overflowWarning);
         break;
      }
      used += U32(written);
   }
   return buffer;
}
