// The 2D engine's utility script functions: its version, the GL texture limit, bit masks,
// minimum and maximum, the default scene graph and script assertions.
#include "H2D/base/h2dUtility.h"

#include "console/consoleConstructor.h"
#include "console/consoleObject.h"
#include "console/stringStack.h"
#include "gl/glEntryPoints.h"
#include "math/mMathFn.h"
#include "platform/platformAssert.h"
#include "platform/platformString.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* h2dFormatResult(const char* format, ...)
{
   // The text is formatted twice: a first pass with no buffer only measures it, and the second
   // writes it into a return buffer of that size.
   va_list args;
   va_start(args, format);
   // The measuring pass uses up the list it is given, so it gets a copy and args stays unread for
   // the writing pass.
   va_list measure;
   va_copy(measure, args);
   const S32 length = std::vsnprintf(nullptr, 0, format, measure);
   va_end(measure);
   // A negative length means the formatting failed and counts as 0; the extra byte holds the
   // terminator.
   char* buffer = Con::getReturnBuffer(U32(length > 0 ? length : 0) + 1);
   std::vsnprintf(buffer, U32(length > 0 ? length : 0) + 1, format, args);
   va_end(args);
   return buffer;
}

namespace
{
constexpr const char* ElementSeparators = " \t\n";
} // namespace

const char* h2dFirstElement(const char* text)
{
   return text + std::strspn(text, ElementSeparators);
}

const char* h2dNextElement(const char* element)
{
   // Skips the rest of this element, then the separators behind it: from the 3 of "3  5" to the 5.
   // At the terminator neither step moves, so a finished walk stays put.
   return h2dFirstElement(element + std::strcspn(element, ElementSeparators));
}

namespace
{
// Bit n of a mask; n is taken modulo 32 (a negative n as its unsigned value).
U32 maskBit(const char* text)
{
   // Parsing stops at the first character that is not a digit, so an element inside a longer list
   // needs no cutting out. "33" gives bit 1, "-1" bit 31, and text without a number bit 0.
   return 1u << (U32(std::strtol(text, nullptr, 10)) % 32u);
}
} // namespace

ConsoleFunctionGroupBegin(h2dUtility, "H2D Utility functions.");

ConsoleFunction(getH2DVersion, const char*, 1, 1, "() - Returns the version of the 2D engine.")
{
   return H2D_VERSION_TEXT;
}

ConsoleFunction(getH2DMaxTextureSize, S32, 1, 1,
                "() - Returns the largest texture size the current graphics hardware takes.")
{
   GLint size = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
   return size;
}

ConsoleFunction(bit, const char*, 2, 2, "(bit) - Returns the mask with only that bit (0-31) set.")
{
   // Printed unsigned as text, so bit 31 reads 2147483648 and not a negative number.
   return h2dFormatResult("%u", maskBit(argv[1]));
}

ConsoleFunction(bitInverse, const char*, 2, 2, "(bit) - Returns the mask with every bit but that one (0-31) set.")
{
   return h2dFormatResult("%u", ~maskBit(argv[1]));
}

ConsoleFunction(addBitToMask, S32, 3, 3, "(mask, bit) - Returns the mask with the bit (0-31) set.")
{
   // With bit 31 set the result is negative; passed back in as a mask, strtoul and the cast to U32
   // restore the same 32 bits.
   return S32(U32(std::strtoul(argv[1], nullptr, 10)) | maskBit(argv[2]));
}

ConsoleFunction(removeBitFromMask, S32, 3, 3, "(mask, bit) - Returns the mask with the bit (0-31) cleared.")
{
   return S32(U32(std::strtoul(argv[1], nullptr, 10)) & ~maskBit(argv[2]));
}

ConsoleFunction(bits, const char*, 2, 2, "(\"bit bit ...\") - Returns the mask with each listed bit (0-31) set.")
{
   U32 mask = 0;
   // Repeated bits do no harm: "0 2 2" gives 1 | 4 | 4 = 5.
   for (const char* element = h2dFirstElement(argv[1]); *element; element = h2dNextElement(element))
      mask |= maskBit(element);
   if (!*h2dFirstElement(argv[1]))
   {
      Con::printf("bits() - Invalid number of parameters!");
      return "0";
   }
   return h2dFormatResult("%u", mask);
}

ConsoleFunction(h2dGetMin, F64, 3, 3, "(a, b) - Returns the smaller of the two numbers.")
{
   return mMinF(strToFloat(argv[1]), strToFloat(argv[2]));
}

ConsoleFunction(h2dGetMax, F64, 3, 3, "(a, b) - Returns the larger of the two numbers.")
{
   return mMaxF(strToFloat(argv[1]), strToFloat(argv[2]));
}

ConsoleFunction(h2dAssert, void, 3, 3, "(condition, message) - Does nothing; kept for scripts that call it.")
{
}

ConsoleFunction(h2dAssertISV, void, 3, 3,
                "(condition, message) - Reports a fatal assertion with the message when the condition is false.")
{
   // Both arguments arrive as finished text, so a script builds the message even when the
   // condition holds.
   AssertISV(strToBool(argv[1]), argv[2]);
}

ConsoleFunctionGroupEnd(h2dUtility);
