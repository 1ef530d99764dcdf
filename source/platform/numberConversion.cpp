// The script's number conversions (see numberConversion.h).
#include "platform/numberConversion.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
U32 terminate(char* out, std::to_chars_result result)
{
   *result.ptr = 0;
   return U32(result.ptr - out);
}
} // namespace

const char* Number::readLeadingInteger(const char* text, S64& value)
{
   const char* p = text;
   const bool negative = *p == '-';
   if (negative)
      p++;
   U64 magnitude = 0;
   U32 digits = 0;
   while (*p >= '0' && *p <= '9' && digits < 18)
   {
      magnitude = magnitude * 10 + U64(*p - '0');
      p++;
      digits++;
   }
   if (!digits || (*p >= '0' && *p <= '9'))
      return nullptr;
   value = negative ? -S64(magnitude) : S64(magnitude);
   return p;
}

bool Number::readShortDecimal(const char* text, F64& value)
{
   // Every power of ten up to 10^22 is a double exactly; 15 digits stay below 2^53.
   static constexpr F64 PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
   constexpr S32 MaxPower = 22;
   constexpr U32 MaxDigits = 15;
   const char* p = text;
   const bool negative = *p == '-';
   if (negative)
      p++;
   U64 mantissa = 0;
   U32 digits = 0;
   U32 significant = 0;
   S32 scale = 0;
   bool point = false;
   for (;; p++)
   {
      if (*p >= '0' && *p <= '9')
      {
         digits++;
         if (mantissa || *p != '0')
         {
            if (++significant > MaxDigits)
               return false;
            mantissa = mantissa * 10 + U64(*p - '0');
         }
         scale -= point;
      }
      else if (*p == '.' && !point)
         point = true;
      else
         break;
   }
   if (!digits)
      return false;
   if (*p == 'e' || *p == 'E')
   {
      p++;
      const bool negativeExponent = *p == '-';
      if (*p == '-' || *p == '+')
         p++;
      S32 exponent = 0;
      U32 exponentDigits = 0;
      for (; *p >= '0' && *p <= '9'; p++)
      {
         if (++exponentDigits > 3)
            return false;
         exponent = exponent * 10 + (*p - '0');
      }
      if (!exponentDigits)
         return false;
      scale += negativeExponent ? -exponent : exponent;
   }
   if (*p || scale > MaxPower || scale < -MaxPower)
      return false;
   const F64 whole = F64(mantissa);
   const F64 magnitude = scale >= 0 ? whole * PowersOfTen[scale] : whole / PowersOfTen[-scale];
   value = negative ? -magnitude : magnitude;
   return true;
}

U32 Number::formatInt(char* out, S64 value)
{
   return terminate(out, std::to_chars(out, out + TextSize - 1, value));
}

U32 Number::formatGeneral(char* out, F64 value)
{
   return terminate(out, std::to_chars(out, out + TextSize - 1, value, std::chars_format::general, 6));
}

U32 Number::formatFloat(char* out, F64 value)
{
   if (std::fabs(value) < WholeNumberLimit && value == std::trunc(value))
      return formatInt(out, S64(value));
   return formatGeneral(out, value);
}

U32 Number::formatFixed(char* out, F64 value)
{
   // A whole number the integer digits hold exactly, the usual case, is its integer's text,
   // written far quicker (-0 keeps its sign, as "%.0f" writes it).
   if (value > -1e15 && value < 1e15 && F64(S64(value)) == value && !(value == 0 && std::signbit(value)))
      return formatInt(out, S64(value));
   return terminate(out, std::to_chars(out, out + FixedTextSize - 1, value, std::chars_format::fixed, 0));
}

U32 Number::formatGeneralList(char* out, U32 size, const F32* values, U32 count)
{
   if (size == 0)
      return 0;
   U32 used = 0;
   for (U32 i = 0; i < count && used + 1 < size; i++)
   {
      char text[TextSize + 1];
      U32 length = 0;
      if (i > 0)
         text[length++] = ' ';
      length += formatGeneral(text + length, values[i]);
      U32 room = size - 1 - used;
      U32 copied = length < room ? length : room;
      std::memcpy(out + used, text, copied);
      used += copied;
   }
   out[used] = 0;
   return used;
}
