// Reading the mark-up language's tags: keywords compared ignoring case, arguments that end at
// an expected delimiter, decimal numbers and hexadecimal colours. The same reading serves the
// layout (UTF-16 text) and the stripping of mark-up (UTF-8 text).
#pragma once

#include "math/mColor.h"
#include "platform/types.h"

namespace MLMarkup
{
// A piece of the text: start index and number of characters.
struct Span
{
   U32 start;
   U32 length;
};

// Whether the text at position begins with the keyword (lower-case ASCII), ignoring case.
template <class Char>
bool matchKeyword(const Char* text, U32 length, U32 position, const char* keyword)
{
   for (; *keyword; keyword++, position++)
   {
      if (position >= length)
         return false;
      Char c = text[position];
      if (c >= 'A' && c <= 'Z')
         c = Char(c - 'A' + 'a');
      if (c != Char(*keyword))
         return false;
   }
   return true;
}

// Reads an argument from position up to the first 0, newline, ':' or '>'. It must be non-empty
// and stop at the delimiter; then the span is filled and position moves past the delimiter.
template <class Char>
bool scanArgument(const Char* text, U32 length, U32& position, Char delimiter, Span& span)
{
   U32 end = position;
   while (end < length && text[end] && text[end] != '\n' && text[end] != ':' && text[end] != '>')
      end++;
   if (end == position || end >= length || text[end] != delimiter)
      return false;
   span = {position, end - position};
   position = end + 1;
   return true;
}

// The decimal integer at the start of the span (an optional '-', then digits), held to 32 bits.
template <class Char>
S32 readNumber(const Char* text, const Span& span)
{
   U32 i = span.start;
   const U32 end = span.start + span.length;
   const bool negative = i < end && text[i] == '-';
   if (negative)
      i++;
   S64 value = 0;
   for (; i < end && text[i] >= '0' && text[i] <= '9'; i++)
      value = value < 0x7FFFFFFF ? value * 10 + (text[i] - '0') : value;
   value = value > 0x7FFFFFFF ? 0x7FFFFFFF : value;
   return S32(negative ? -value : value);
}

// One colour digit: '0'-'9' are 0-9, letters of either case 10 upward, anything else -1.
template <class Char>
S32 colorDigit(Char c)
{
   if (c >= '0' && c <= '9')
      return S32(c - '0');
   if (c >= 'a' && c <= 'z')
      return S32(c - 'a') + 10;
   if (c >= 'A' && c <= 'Z')
      return S32(c - 'A') + 10;
   return -1;
}

// A colour of six or eight digits (RRGGBB or RRGGBBAA); false for any other length.
template <class Char>
bool readColor(const Char* text, const Span& span, ColorI& color)
{
   if (span.length != 6 && span.length != 8)
      return false;
   U8 channels[4] = {0, 0, 0, 255};
   for (U32 i = 0; i < span.length / 2; i++)
      channels[i] = U8(colorDigit(text[span.start + 2 * i]) * 16 + colorDigit(text[span.start + 2 * i + 1]));
   color = ColorI(channels[0], channels[1], channels[2], channels[3]);
   return true;
}
} // namespace MLMarkup
