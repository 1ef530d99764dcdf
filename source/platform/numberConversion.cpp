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

namespace
{
// Every power of ten up to 10^22 is a double exactly.
constexpr F64 PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr S32 MaxPower = 22;

// A whole number of digits (exact) times 10^scale, as one correctly rounded operation.
F64 scaledByPowerOfTen(F64 digits, S32 scale)
{
   return scale >= 0 ? digits * PowersOfTen[scale] : digits / PowersOfTen[-scale];
}
} // namespace

bool Number::generalTextValue(F64 value, F64& read)
{
   F64 magnitude = std::fabs(value);
   if (!(magnitude >= 1e-17 && magnitude < 1e15))
      return false;
   // The six digits are magnitude * 10^shift, from 10^5 up to 10^6; the estimate of the decimal
   // exponent from the binary one is off by one at most.
   S32 shift = 5 - S32(std::floor(std::ilogb(magnitude) * 0.30102999566398120));
   F64 scaled = 0;
   for (U32 tries = 0; tries < 3; tries++)
   {
      if (shift > MaxPower || shift < -MaxPower)
         return false;
      // One rounding: the scaled value is within 2^-53 of its own, far less than the margin below.
      scaled = shift >= 0 ? magnitude * PowersOfTen[shift] : magnitude / PowersOfTen[-shift];
      if (scaled >= 1e6)
         shift--;
      else if (scaled < 1e5)
         shift++;
      else
         break;
   }
   if (scaled < 1e5 || scaled >= 1e6)
      return false;
   F64 whole = std::floor(scaled);
   F64 fraction = scaled - whole;
   if (std::fabs(fraction - 0.5) < 1e-6)
      return false;
   F64 digits = fraction > 0.5 ? whole + 1 : whole;
   // The text's reading takes its digits without trailing zeros and the matching power: the
   // same number, so the same one rounding.
   F64 number = scaledByPowerOfTen(digits, -shift);
   read = value < 0 ? -number : number;
   return true;
}

bool Number::readShortDecimal(const char* text, F64& value)
{
   // 15 digits stay below 2^53.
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
   const F64 magnitude = scaledByPowerOfTen(F64(mantissa), scale);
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
