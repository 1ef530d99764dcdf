// The script-argument readers of the 2D engine: element counting and extraction over the
// element walk of h2dUtility, and the vector, point and rectangle forms built on them.
#include "H2D/base/h2dArguments.h"

#include "H2D/base/h2dUtility.h"
#include "console/console.h"
#include "console/stringStack.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>

namespace
{
// One character goes to the terminator, so the longest element returned whole has 4095.
constexpr U32 ElementBufferSize = 4096;

// The length of the element that starts at element.
U32 elementLength(const char* element)
{
   // Also stops at the end of the text, so the last element needs no separator after it.
   return U32(std::strcspn(element, " \t\n"));
}

// The element of that index, or null when the text has fewer.
const char* findElement(const char* text, U32 index)
{
   // The walk ends on the terminating zero, which is how a missing element is recognised. Each
   // lookup starts again from the front.
   const char* element = h2dFirstElement(text);
   for (U32 i = 0; i < index && *element; i++)
      element = h2dNextElement(element);
   return *element ? element : nullptr;
}

F32 elementFloat(const char* text, U32 index)
{
   return strToFloat(h2dStringElement(text, index));
}
} // namespace

U32 h2dStringElementCount(const char* text)
{
   U32 count = 0;
   for (const char* element = h2dFirstElement(text); *element; element = h2dNextElement(element))
      count++;
   return count;
}

const char* h2dStringElement(const char* text, U32 index)
{
   // Two results held at once would point to the same characters, so a caller has to use or copy
   // one before asking for the next.
   static char buffer[ElementBufferSize];
   const char* element = findElement(text, index);
   if (!element)
      return " ";
   U32 length = elementLength(element);
   // An element too long for the buffer is cut to 4095 characters, not refused.
   if (length >= ElementBufferSize)
      length = ElementBufferSize - 1;
   std::memcpy(buffer, element, length);
   buffer[length] = 0;
   return buffer;
}

h2dVector h2dParseVector(const char* text, U32 index)
{
   // Both elements must exist: "3 4" at index 0 gives (3, 4), but at index 1 gives zero, not a
   // half-filled vector.
   if (index + 1 >= h2dStringElementCount(text))
      return h2dVector::getZero();
   // Each call turns its text into a number before returning, so the shared element buffer can be
   // reused by the other.
   return h2dVector(elementFloat(text, index), elementFloat(text, index + 1));
}

void h2dParsePoint3F(const char* text, U32 index, F32 out[3])
{
   // All or nothing: "1 2" gives three zeros, not 1 2 0.
   const bool present = index + 2 < h2dStringElementCount(text);
   for (U32 i = 0; i < 3; i++)
      out[i] = present ? elementFloat(text, index + i) : 0.0f;
}

void h2dParseRectI(const char* text, U32 index, S32 out[4])
{
   const bool present = index + 3 < h2dStringElementCount(text);
   // Base 10 is fixed, so "010" reads as 10, and reading stops at the first character that is no
   // digit: "12.7" gives 12.
   for (U32 i = 0; i < 4; i++)
      out[i] = present ? S32(std::strtol(h2dStringElement(text, index + i), nullptr, 10)) : 0;
}

bool h2dParseColour(const char* text, ColorF& colour)
{
   const U32 count = h2dStringElementCount(text);
   if (count != 3 && count != 4)
      return false;
   // Alpha starts at 1 and is overwritten only by a fourth element: "1 0 0" gives (1, 0, 0, 1).
   F32 channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
   for (U32 i = 0; i < count; i++)
      channels[i] = elementFloat(text, i);
   colour = ColorF(channels[0], channels[1], channels[2], channels[3]);
   return true;
}

U32 h2dVectorArgument(S32 argc, const char** argv, S32 first, h2dVector& vector)
{
   if (first >= argc)
      return 0;
   // "10 20" answers 1, and "10" followed by "20" answers 2, so the caller can step on by the
   // result. On 0 the vector is untouched.
   const U32 count = h2dStringElementCount(argv[first]);
   if (count == 2)
   {
      vector = h2dParseVector(argv[first], 0);
      return 1;
   }
   if (count == 1 && first + 1 < argc && h2dStringElementCount(argv[first + 1]) == 1)
   {
      vector = h2dVector(strToFloat(argv[first]), strToFloat(argv[first + 1]));
      return 2;
   }
   return 0;
}

bool h2dReadNumbers(S32 argCount, const char** args, U32 wanted, F32* numbers)
{
   // The count is tested first because the remainder would divide by zero. Four numbers may come
   // as 1, 2 or 4 arguments; 3 are refused.
   if (argCount <= 0 || wanted % U32(argCount) != 0)
      return false;
   const U32 share = wanted / U32(argCount);
   U32 next = 0;
   for (S32 i = 0; i < argCount; i++)
   {
      // Numbers from earlier arguments are already written by now, so on false the output may be
      // partly filled.
      if (h2dStringElementCount(args[i]) != share)
         return false;
      for (const char* element = h2dFirstElement(args[i]); *element; element = h2dNextElement(element))
         numbers[next++] = strToFloat(element);
   }
   return true;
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
      // An exact fill counts as too long, since the terminator needs a place as well.
      if (written < 0 || U32(written) >= size - used)
      {
         // Cuts off the partly written id, so the list ends after the last whole one.
         buffer[used] = 0;
         Con::warnf("%s", overflowWarning);
         break;
      }
      used += U32(written);
   }
   return buffer;
}

U32 h2dReadNumberMask(S32 argc, const char** argv, U32 highest, const char* refusal)
{
   // The mask has 32 bits, so highest must be at most 31. The numbers 0, 2 and 3 give 1 + 4 + 8 =
   // 13.
   U32 mask = 0;
   const auto add = [&](const char* text) {
      const S32 number = strToInt(text);
      if (number < 0 || U32(number) > highest)
         Con::warnf(refusal, number);
      else
         mask |= 1u << number;
   };
   // An argc of 3 means a single argument after the method name and object. With none, the loop
   // below does not run and the mask is 0.
   if (argc == 3)
      for (const char* element = h2dFirstElement(argv[2]); *element; element = h2dNextElement(element))
         add(element);
   else
      for (S32 i = 2; i < argc; i++)
         add(argv[i]);
   return mask;
}
