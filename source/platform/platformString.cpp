// The engine's string routines over the C library, with ASCII-only character classes and case
// folding, and number reading and formatting pinned to the classic "C" locale.
#include "platform/platformString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "core/asciiCase.h"
#include "core/memory.h"
#include "platform/numberConversion.h"

namespace
{
// The classic locale, made once. Numbers in scripts, files and console text always use '.',
// even if some library switches the process to the user's locale.
locale_t classicLocale()
{
   static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
   return locale;
}

// Runs the calling thread in the classic locale for the lifetime of the scope. When the
// locale could not be made, uselocale(0) only reports the current one and nothing changes.
class ClassicLocaleScope
{
public:
   ClassicLocaleScope() : mPrevious(uselocale(classicLocale())) {}
   ~ClassicLocaleScope() { uselocale(mPrevious); }
   ClassicLocaleScope(const ClassicLocaleScope&) = delete;
   ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

private:
   locale_t mPrevious;
};

// A byte with the ASCII letters a-z upper-cased; every other byte stays as it is.
U8 asciiToUpper(U8 c)
{
   return (c >= 'a' && c <= 'z') ? U8(c - ('a' - 'A')) : c;
}

// Compares at most count bytes of a and b with ASCII letters folded to lower case, as the
// case-insensitive comparisons of the C runtime do.
S32 compareFolded(const char* a, const char* b, std::size_t count)
{
   for (std::size_t i = 0; i < count; i++)
   {
      // Texts compared without case mostly have the same case: equal bytes need no folding.
      if (a[i] == b[i])
      {
         if (!a[i])
            return 0;
         continue;
      }
      U8 ca = asciiToLower(U8(a[i]));
      U8 cb = asciiToLower(U8(b[i]));
      if (ca != cb)
         return S32(ca) - S32(cb);
   }
   return 0;
}

// The largest number of conversions strScan hands on to the C library.
constexpr U32 kMaxScanConversions = 20;

// Conversions in a scan format: every '%' counts one, except a doubled "%%" (a literal percent
// sign), which counts none.
U32 countConversions(const char* format)
{
   U32 count = 0;
   for (const char* p = format; *p; p++)
   {
      if (*p != '%')
         continue;
      if (p[1] == '%')
         p++;
      else
         count++;
   }
   return count;
}
} // namespace

char* strAppend(char* destination, const char* source)
{
   return std::strcat(destination, source);
}

char* strAppendN(char* destination, const char* source, U32 count)
{
   return std::strncat(destination, source, count);
}

char* strAppendList(char* buffer, U32 size, ...)
{
   if (size == 0)
      return buffer;
   va_list args;
   va_start(args, size);
   char* out = buffer;
   U32 room = size - 1;
   for (const char* text = va_arg(args, const char*); text; text = va_arg(args, const char*))
   {
      while (room && *text)
      {
         *out++ = *text++;
         room--;
      }
   }
   va_end(args);
   *out = 0;
   return buffer;
}

S32 strCompareWide(const UTF16* a, const UTF16* b)
{
   while (*a && *a == *b)
   {
      a++;
      b++;
   }
   return S32(*a) - S32(*b);
}

S32 strCompareNoCase(const char* a, const char* b)
{
   return compareFolded(a, b, SIZE_MAX);
}

S32 strCompareN(const char* a, const char* b, U32 count)
{
   return std::strncmp(a, b, count);
}

S32 strCompareNNoCase(const char* a, const char* b, U32 count)
{
   return compareFolded(a, b, count);
}

char* strCopy(char* destination, const char* source)
{
   return std::strcpy(destination, source);
}

char* strCopyN(char* destination, const char* source, U32 count)
{
   return std::strncpy(destination, source, count);
}

char* strToUpper(char* text)
{
   for (char* p = text; *p; p++)
      *p = char(asciiToUpper(U8(*p)));
   return text;
}

char* strToLower(char* text)
{
   for (char* p = text; *p; p++)
      *p = char(asciiToLower(U8(*p)));
   return text;
}

const char* strFindCharReverse(const char* text, char c)
{
   return std::strrchr(text, c);
}

char* strFindCharReverse(char* text, char c)
{
   return std::strrchr(text, c);
}

U32 strSpanExcluding(const char* text, const char* set)
{
   return U32(std::strcspn(text, set));
}

const char* strFindString(const char* text, const char* pattern)
{
   return std::strstr(text, pattern);
}

char* strFindString(char* text, const char* pattern)
{
   return std::strstr(text, pattern);
}

char* strTokenize(char* text, const char* delimiters)
{
   static char* position = nullptr;
   // Going on before any text was given has nothing to tokenize.
   if (!text && !position)
      return nullptr;
   return strtok_r(text, delimiters, &position);
}

S32 strToInt(const char* text)
{
   // As atoi, with values beyond the 32-bit range held at its ends. Leading digits, the usual
   // case, and texts that cannot start a number are read without the C library.
   S64 whole;
   if (Number::readLeadingInteger(text, whole))
      return Number::clampToS32(whole);
   if (!Number::mayStartNumber(text))
      return 0;
   return Number::clampToS32(std::strtol(text, nullptr, 10));
}

F64 strToDouble(const char* text)
{
   F64 value;
   if (Number::readShortDecimal(text, value))
      return value;
   if (!Number::mayStartNumber(text))
      return 0.0;
   if (Number::readLeadingDecimal(text, value))
      return value;
   return strtod_l(text, nullptr, classicLocale());
}

F32 strToFloat(const char* text)
{
   return F32(strToDouble(text));
}

bool strToBool(const char* text)
{
   return strCompareNoCase(text, "true") == 0 || strToFloat(text) != 0.0f;
}

S32 strFormat(char* buffer, U32 size, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   S32 length = strFormatV(buffer, size, format, args);
   va_end(args);
   return length;
}

S32 strFormatV(char* buffer, U32 size, const char* format, va_list args)
{
   ClassicLocaleScope classic;
   S32 length = std::vsnprintf(buffer, size, format, args);
   // A format the C library rejects leaves an empty text rather than undefined contents.
   if (length < 0 && size)
      buffer[0] = 0;
   return length;
}

S32 strScan(const char* text, const char* format, ...)
{
   if (countConversions(format) > kMaxScanConversions)
      return 0;
   ClassicLocaleScope classic;
   va_list args;
   va_start(args, format);
   S32 result = std::vsscanf(text, format, args);
   va_end(args);
   return result;
}

void sortElements(void* base, U32 count, U32 elementSize, int (*compare)(const void*, const void*))
{
   std::qsort(base, count, elementSize, compare);
}

char* strDuplicate(const char* text, [[maybe_unused]] const char* fileName, [[maybe_unused]] U32 line)
{
   std::size_t length = std::strlen(text);
   char* copy = static_cast<char*>(Memory::alloc(length + 1));
   std::memcpy(copy, text, length + 1);
   return copy;
}

void Platform::print(const char* format, ...)
{
   ClassicLocaleScope classic;
   va_list args;
   va_start(args, format);
   std::vprintf(format, args);
   va_end(args);
}
