// The script's number conversions in one place: the float-to-integer rule and the text forms of
// integers and floats. Every conversion is locale-free (std::to_chars), so a decimal comma in
// the user's locale never reaches a script.
#pragma once

#include "platform/types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Number
{
// Every power of ten up to 10^22 is a double exactly.
constexpr F64 PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr S32 MaxPower = 22;

// Room that any text below takes, terminator included (the fixed form excepted).
constexpr U32 TextSize = 32;
// Room the fixed form of any double takes: "%.0f" of the largest doubles has 309 digits.
constexpr U32 FixedTextSize = 320;
// Floats whose magnitude is below this (2^63, what the 64-bit integer form holds) and that hold
// a whole number are written as integers. The text is the double's exact value, so it reads
// back as the same value; the general form would keep 6 digits (1234567 as "1.23457e+06").
constexpr F64 WholeNumberLimit = 9223372036854775808.0;

// The interpreter's float-to-integer rule: truncation toward zero into 64 bits; NaN gives 0 and
// values beyond the 64-bit range give its ends. Callers that hold 32 bits keep the low 32.
// Inline: the interpreter and the variables convert on every numeric access.
inline S64 floatToInt(F64 value)
{
#if defined(__SSE2__)
   // The processor's truncation gives INT64_MIN for every value it cannot hold (NaN included):
   // one integer test then sends only those, and -2^63 itself, the long way.
   const S64 truncated = _mm_cvttsd_si64(_mm_set_sd(value));
   if (truncated != INT64_MIN) [[likely]]
      return truncated;
#else
   // One test for every value within the range (NaN fails it too); 2^63 is the first double
   // beyond it.
   if (value > -9223372036854775808.0 && value < 9223372036854775808.0) [[likely]]
      return S64(value);
#endif
   if (value != value)
      return 0;
   return value > 0 ? INT64_MAX : INT64_MIN;
}

// The value held at the ends of the 32-bit range, as the script's integer reads keep it.
inline S32 clampToS32(S64 value)
{
   return value > S32_MAX ? S32_MAX : value < S32_MIN ? S32_MIN : S32(value);
}
// Whether a float is a whole number of the 32-bit range, whose text is its integer's.
inline bool isWholeS32(F64 value)
{
   return value >= -2147483648.0 && value <= 2147483647.0 && F64(S32(value)) == value;
}
// A decimal integer of at most 18 digits with an optional '-' at the start of text: the end of
// its digits with the value, or null when there is none (or more digits follow).
const char* readLeadingInteger(const char* text, S64& value);
// False when atof and atoi read 0 from the text without looking further: its first character
// is none that may start a number ('-', '+', '.', a digit, white space, or for atof the start
// of "inf" or "nan"). Most texts that are not numbers are told at once this way.
inline bool mayStartNumber(const char* text)
{
   const char c = *text;
   return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ' ' || (c >= '\t' && c <= '\r') ||
          c == 'i' || c == 'I' || c == 'n' || c == 'N';
}
// True with the value when text is a short decimal number read exactly without the general
// reader: an optional '-', digits with at most one '.', and an optional exponent ("e-05"),
// nothing before or after, at most 15 significant digits and a power of ten within 10^22. Such
// a number is its digits' integer times or divided by an exact power of ten, one correctly
// rounded operation, so the value is the one strtod gives. False for anything else (the caller
// reads it the general way).
bool readShortDecimal(const char* text, F64& value);
// As readShortDecimal, for a text with a '.' and no exponent ("-12.375", "5.", ".5"): the text
// whose leading integer (what atoi reads) is its value's, truncated, as at most 15 digits leave
// no fraction that rounds up to the next integer.
bool readPointDecimal(const char* text, F64& value);
// As readShortDecimal without an exponent, for a decimal with white space and anything after it
// ("4.5 -2 0", the first number of a vector): strtod stops at the space, so the value is the
// decimal's.
bool readLeadingDecimal(const char* text, F64& value);
// The value readPointDecimal reads from a text whose digits, the point left out, make the whole
// number digits (below 2^53), decimals of them (at most MaxPower) after the point: the one
// correctly rounded division of its reading.
inline F64 pointDecimalValue(U64 digits, U32 decimals)
{
   return F64(digits) / PowersOfTen[decimals];
}

// Reads a plain decimal at text, after the white space strtof skips, and moves text past it:
// a sign, then digits with at most one point among them, whose digits make a whole number of
// at most 2^24 with at most 10 of them after the point, followed by nothing that could go on a
// number (no second point, exponent, hexadecimal mark or binary exponent). Such a number and
// its power of ten are exact in single precision, so one division gives strtof's value (the
// correctly rounded float) at a fraction of the cost. False, with text as it was, for
// anything else, which strtof or a scan reads.
bool readPlainFloat(const char*& text, F32& value);
// strtof's reading of the number at text, moving text past it: readPlainFloat's where it
// reads one, else strtof's own. False, with text as it was, where no number starts.
bool readFloat(const char*& text, F32& value);

// Each writer fills out (at least TextSize bytes) with the text and its terminator and
// returns the text's length.

// The decimal text of an integer ("%d").
U32 formatInt(char* out, S64 value);
// The general form with 6 significant digits ("%g"): what vectors, colours and other lists of
// numbers print per element.
U32 formatGeneral(char* out, F64 value);
// The value formatGeneral's text of value reads back as (readShortDecimal's reading of its six
// digits), found without the text: the digits are value scaled by an exact power of ten and
// rounded, and their value that power's one correctly rounded operation back, as the reading
// does. False, with nothing found, where the scaled value lies too near halfway between two
// integers to round for certain, and for magnitudes below 1e-17 or from 1e15 on.
bool generalTextValue(F64 value, F64& read);
// The text of a float value: a whole number below WholeNumberLimit in magnitude as the
// integer's text (1000000 reads "1000000", not "1e+06"; -0 reads "0"), anything else in the
// general form. Variables, constants, float arguments and results and float fields read this
// way, so %a[%i] names the same variable whether %i holds 1000000 as an integer or a float.
// The string stack also rounds floats within 1e-6 of an integer (its own rule); on whole
// numbers below WholeNumberLimit the two agree.
U32 formatFloat(char* out, F64 value);
// The value rounded to no decimals ("%.0f"); out holds FixedTextSize bytes.
U32 formatFixed(char* out, F64 value);
// The values in the general form separated by single spaces ("%g %g ..."), cut to fit size
// bytes (terminator included), as a bounded printf would cut it.
U32 formatGeneralList(char* out, U32 size, const F32* values, U32 count);
} // namespace Number
