// The script's number conversions (see numberConversion.h).
#include "platform/numberConversion.h"

#include "platform/platformString.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
U32 terminate(char* out, std::to_chars_result result)
{
   *result.ptr = 0;
   return U32(result.ptr - out);
}

// The text after a leading '-', telling whether there was one.
const char* afterSign(const char* text, bool& negative)
{
   negative = *text == '-';
   return negative ? text + 1 : text;
}
} // namespace

const char* Number::readLeadingInteger(const char* text, S64& value)
{
   bool negative;
   const char* p = afterSign(text, negative);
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
using Number::MaxPower;
using Number::PowersOfTen;

// A whole number of digits (exact) times 10^scale, as one correctly rounded operation.
F64 scaledByPowerOfTen(F64 digits, S32 scale)
{
   return scale >= 0 ? digits * PowersOfTen[scale] : digits / PowersOfTen[-scale];
}

// Whether magnitude x 10^shift, taken exactly, lies above whole + 1/2 (up) or below it, for a
// scaled value too near halfway for the double product to tell. The mantissa times the power
// of ten is exact in 128 bits (53 + 74 bits at most), and so is halfway times the same power of
// two. False when the value is halfway exactly, and for the magnitudes from 10^6 on (shift
// below 0), which the text decides.
bool aboveHalfway(F64 magnitude, S32 shift, F64 whole, bool& up)
{
   constexpr S32 MostExactPower = 19; // the largest power of ten below 2^64
   if (shift < 0 || shift > MaxPower)
      return false;
   U64 bits;
   std::memcpy(&bits, &magnitude, sizeof bits);
   // magnitude = mantissa x 2^exponent, and halfway = (2 x whole + 1) / 2: the comparison is of
   // mantissa x 10^shift with (2 x whole + 1) x 2^-(exponent + 1).
   const U64 mantissa = (bits & ((U64(1) << 52) - 1)) | (U64(1) << 52);
   const S32 exponent = S32((bits >> 52) & 0x7ff) - 1075;
   const S32 halfwayShift = -(exponent + 1);
   // (2 x whole + 1) is below 2^21: shifted by up to 106 bits it stays within 128.
   if (halfwayShift < 0 || halfwayShift > 106)
      return false;
   unsigned __int128 power = U64(PowersOfTen[shift < MostExactPower ? shift : MostExactPower]);
   if (shift > MostExactPower)
      power *= U64(PowersOfTen[shift - MostExactPower]);
   const unsigned __int128 product = power * mantissa;
   const unsigned __int128 halfway = static_cast<unsigned __int128>(U64(whole) * 2 + 1) << halfwayShift;
   if (product == halfway)
      return false;
   up = product > halfway;
   return true;
}

// The six significant digits of magnitude as the general form rounds them: a whole number
// from 10^5 below 10^6, with shift, the power of ten that scales magnitude to them. False
// where the value lies exactly halfway between two such numbers, or where it lies too near
// halfway for the double product to round for certain and aboveHalfway cannot say (the text
// decides there), and for magnitudes below 1e-17 or from 1e15 on. Inline in its two callers,
// as every float a script stores or passes as its number asks it.
[[gnu::always_inline]] inline bool sixDigits(F64 magnitude, F64& digits, S32& shift)
{
   if (!(magnitude >= 1e-17 && magnitude < 1e15))
      return false;
   // The estimate of the decimal exponent from the binary one (of a normal number, as every
   // magnitude here is) is off by one at most: 78913 / 2^18 is log10(2) to six digits.
   U64 bits;
   std::memcpy(&bits, &magnitude, sizeof bits);
   S32 binaryExponent = S32((bits >> 52) & 0x7ff) - 1023;
   shift = 5 - ((binaryExponent * 78913) >> 18);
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
   // The integer conversion is the floor of a positive value, without the library's call.
   F64 whole = F64(S64(scaled));
   F64 fraction = scaled - whole;
   bool up = fraction > 0.5;
   if (std::fabs(fraction - 0.5) < 1e-6 && !aboveHalfway(magnitude, shift, whole, up))
      return false;
   digits = up ? whole + 1 : whole;
   // 999999.5 and above round up to the next power of ten.
   if (digits == 1e6)
   {
      digits = 1e5;
      shift--;
   }
   return true;
}

// Writes the general form of six digits (a whole number from 10^5 below 10^6) times
// 10^(exponent - 5), as "%g" writes it: without trailing zeros, in the exponent form below
// 10^-4 and from 10^6 on.
U32 writeSixDigits(char* out, bool negative, U32 digits, S32 exponent)
{
   char digit[6];
   for (S32 i = 5; i >= 0; i--, digits /= 10)
      digit[i] = char('0' + digits % 10);
   S32 significant = 6;
   while (significant > 1 && digit[significant - 1] == '0')
      significant--;
   char* p = out;
   if (negative)
      *p++ = '-';
   auto copy = [&](S32 from, S32 to) {
      for (S32 i = from; i < to; i++)
         *p++ = digit[i];
   };
   if (exponent < -4 || exponent >= 6)
   {
      *p++ = digit[0];
      if (significant > 1)
      {
         *p++ = '.';
         copy(1, significant);
      }
      *p++ = 'e';
      *p++ = exponent < 0 ? '-' : '+';
      U32 magnitude = U32(exponent < 0 ? -exponent : exponent);
      if (magnitude >= 100)
         *p++ = char('0' + magnitude / 100);
      *p++ = char('0' + magnitude / 10 % 10);
      *p++ = char('0' + magnitude % 10);
   }
   else if (exponent >= 0)
   {
      copy(0, exponent + 1);
      if (significant > exponent + 1)
      {
         *p++ = '.';
         copy(exponent + 1, significant);
      }
   }
   else
   {
      *p++ = '0';
      *p++ = '.';
      for (S32 i = 0; i < -exponent - 1; i++)
         *p++ = '0';
      copy(0, significant);
   }
   *p = 0;
   return U32(p - out);
}
} // namespace

bool Number::generalTextValue(F64 value, F64& read)
{
   F64 digits;
   S32 shift;
   if (!sixDigits(std::fabs(value), digits, shift))
      return false;
   // The text's reading takes its digits without trailing zeros and the matching power: the
   // same number, so the same one rounding.
   F64 number = scaledByPowerOfTen(digits, -shift);
   read = value < 0 ? -number : number;
   return true;
}

namespace
{
// The digits of a decimal, with at most one point among them (see readDecimalDigits).
struct DecimalDigits
{
   U64 mantissa = 0;     // the digits as a whole number, its leading zeros left out
   U32 digits = 0;       // every digit read
   U32 significant = 0;  // the digits of the mantissa
   S32 scale = 0;        // minus the digits after the point
   bool point = false;
};

// Reads the digits at p, with at most one point among them, and moves p past them. False as
// soon as more than mostSignificant digits count.
[[gnu::always_inline]] inline bool readDecimalDigits(const char*& p, U32 mostSignificant, DecimalDigits& out)
{
   for (;; p++)
   {
      if (*p >= '0' && *p <= '9')
      {
         out.digits++;
         if (out.mantissa || *p != '0')
         {
            if (++out.significant > mostSignificant)
               return false;
            out.mantissa = out.mantissa * 10 + U64(*p - '0');
         }
         out.scale -= out.point;
      }
      else if (*p == '.' && !out.point)
         out.point = true;
      else
         return true;
   }
}

// The forms readDecimal reads: readShortDecimal's, readPointDecimal's (a point, no exponent) and
// readLeadingDecimal's (no exponent, white space after it).
enum class DecimalForm
{
   Short,
   Point,
   Leading,
};

// The reading of a decimal of that form.
[[gnu::always_inline]] inline bool readDecimal(const char* text, F64& value, DecimalForm form)
{
   // 15 digits stay below 2^53.
   constexpr U32 MaxDigits = 15;
   bool negative;
   const char* p = afterSign(text, negative);
   DecimalDigits number;
   if (!readDecimalDigits(p, MaxDigits, number) || !number.digits || (form == DecimalForm::Point && !number.point))
      return false;
   S32 scale = number.scale;
   if (form == DecimalForm::Short && (*p == 'e' || *p == 'E'))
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
   if ((form == DecimalForm::Leading ? !isSpaceChar(U8(*p)) : *p != 0) || scale > MaxPower || scale < -MaxPower)
      return false;
   const F64 magnitude = scaledByPowerOfTen(F64(number.mantissa), scale);
   value = negative ? -magnitude : magnitude;
   return true;
}
} // namespace

bool Number::readShortDecimal(const char* text, F64& value)
{
   return readDecimal(text, value, DecimalForm::Short);
}

bool Number::readPointDecimal(const char* text, F64& value)
{
   return readDecimal(text, value, DecimalForm::Point);
}

bool Number::readLeadingDecimal(const char* text, F64& value)
{
   return readDecimal(text, value, DecimalForm::Leading);
}

namespace
{
// "00" to "99", so that a number's digits are written two at a time.
constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";

// How many decimal digits the magnitude has (1 for 0): estimated from its bit length (log10 2
// is about 1233 / 4096), then corrected by one comparison with the power of ten the estimate
// names (0 in the first place, so that 0 counts one digit).
U32 decimalDigits(U64 magnitude)
{
   static constexpr U64 Powers[] = {0ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull,
                                    10000000000000000ull,
                                    100000000000000000ull,
                                    1000000000000000000ull,
                                    10000000000000000000ull};
   const U32 estimate = U32(64 - __builtin_clzll(magnitude | 1)) * 1233 >> 12;
   return estimate + (magnitude >= Powers[estimate] ? 1 : 0);
}
} // namespace

U32 Number::formatInt(char* out, S64 value)
{
   char* p = out;
   U64 magnitude = U64(value);
   if (value < 0)
   {
      *p++ = '-';
      magnitude = 0 - magnitude;
   }
   // One and two digits, the commonest (indexes, counts, small ids), are counted at once.
   const U32 digits = magnitude < 10 ? 1 : magnitude < 100 ? 2 : decimalDigits(magnitude);
   char* end = p + digits;
   *end = 0;
   for (; magnitude >= 100; magnitude /= 100)
   {
      end -= 2;
      std::memcpy(end, DigitPairs + 2 * (magnitude % 100), 2);
   }
   if (magnitude >= 10)
      std::memcpy(end - 2, DigitPairs + 2 * magnitude, 2);
   else
      end[-1] = char('0' + magnitude);
   return U32(p + digits - out);
}

bool Number::readPlainFloat(const char*& text, F32& value)
{
   constexpr U64 MostExactFloat = 1u << 24;
   constexpr U32 MostDigits = 8; // as many as 2^24 has
   constexpr S32 MostDecimals = 10; // 10^10 is exact in single precision
   const char* p = text;
   while (isSpaceChar(U8(*p)))
      p++;
   bool negative;
   p = afterSign(p, negative);
   if (!negative && *p == '+')
      p++;
   DecimalDigits number;
   if (!readDecimalDigits(p, MostDigits, number) || !number.digits || number.mantissa > MostExactFloat ||
       number.scale < -MostDecimals)
      return false;
   switch (*p)
   {
   case '.':
   case 'e':
   case 'E':
   case 'x':
   case 'X':
   case 'p':
   case 'P':
      return false;
   default:
      break;
   }
   const F32 digits = F32(number.mantissa);
   const F32 magnitude = number.scale ? digits / F32(PowersOfTen[-number.scale]) : digits;
   value = negative ? -magnitude : magnitude;
   text = p;
   return true;
}

bool Number::readFloat(const char*& text, F32& value)
{
   if (readPlainFloat(text, value))
      return true;
   char* end;
   const F32 read = std::strtof(text, &end);
   if (end == text)
      return false;
   value = read;
   text = end;
   return true;
}

U32 Number::formatGeneral(char* out, F64 value)
{
   // The six digits found for certain are written at once, and so is zero (the commonest
   // component of a vector's text); the rest (exact halves, the far magnitudes, infinities and
   // NaN) as the library's exact conversion writes them.
   F64 digits;
   S32 shift;
   if (sixDigits(std::fabs(value), digits, shift))
      return writeSixDigits(out, std::signbit(value), U32(digits), 5 - shift);
   if (value == 0)
   {
      char* p = out;
      if (std::signbit(value))
         *p++ = '-';
      *p++ = '0';
      *p = 0;
      return U32(p - out);
   }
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
