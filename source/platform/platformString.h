// The engine's string routines: comparison, copying, appending, bounded formatting, scanning,
// number and boolean conversion, character classes, sorting and duplication. Text is UTF-8 in
// NUL-terminated byte strings. Character classes and case folding cover ASCII only, and
// numbers are read and written with '.' whatever locale the process has set.
#pragma once

#include <cstdarg>
#include <cstring>

#include "platform/types.h"

char* strAppend(char* destination, const char* source);
char* strAppendN(char* destination, const char* source, U32 count);
// Copies the strings of the null-terminated list one after another into buffer, keeping
// within size - 1 characters (later strings are passed over once it is full), and ends it
// with a NUL. Returns buffer. A size of 0 writes nothing.
char* strAppendList(char* buffer, U32 size, ...) __attribute__((sentinel));

// The thinnest routines are inline: they are called on every look-up of a name.
inline S32 strCompare(const char* a, const char* b)
{
   return std::strcmp(a, b);
}
S32 strCompareWide(const UTF16* a, const UTF16* b);
S32 strCompareNoCase(const char* a, const char* b);
S32 strCompareN(const char* a, const char* b, U32 count);
S32 strCompareNNoCase(const char* a, const char* b, U32 count);

char* strCopy(char* destination, const char* source);
// As strncpy: pads with NULs and leaves the destination unterminated when the source is longer.
char* strCopyN(char* destination, const char* source, U32 count);
inline U32 strLength(const char* text)
{
   return U32(std::strlen(text));
}
// Change the ASCII letters of text in place and return it.
char* strToUpper(char* text);
char* strToLower(char* text);

inline const char* strFindChar(const char* text, char c)
{
   return std::strchr(text, c);
}
inline char* strFindChar(char* text, char c)
{
   return std::strchr(text, c);
}
const char* strFindCharReverse(const char* text, char c);
char* strFindCharReverse(char* text, char c);
U32 strSpanExcluding(const char* text, const char* set);
const char* strFindString(const char* text, const char* pattern);
char* strFindString(char* text, const char* pattern);
// As strtok: pass the text to start, null to go on. The position is one for the whole
// process, so one thread at a time tokenizes.
char* strTokenize(char* text, const char* delimiters);

S32 strToInt(const char* text);
// As atof, in 64 bits; short decimals and texts that cannot start a number are read without
// the C library, with the same values.
F64 strToDouble(const char* text);
F32 strToFloat(const char* text);
// True for "true" in any letter case, or for a text whose number is not 0.
bool strToBool(const char* text);

inline bool isDigitChar(U8 c)
{
   return c >= '0' && c <= '9';
}
inline bool isAlphaChar(U8 c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isAlnumChar(U8 c)
{
   return isAlphaChar(c) || isDigitChar(c);
}
inline bool isSpaceChar(U8 c)
{
   return c == ' ' || (c >= '\t' && c <= '\r');
}

// Formats like sprintf into at most size - 1 characters and a NUL. Returns the length of the
// complete formatted text, also when it was cut, so callers detect a full buffer.
S32 strFormat(char* buffer, U32 size, const char* format, ...) __attribute__((format(printf, 3, 4)));
S32 strFormatV(char* buffer, U32 size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
// As sscanf, for formats of at most 20 conversions; a longer format returns 0 and touches no
// output.
S32 strScan(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

void sortElements(void* base, U32 count, U32 elementSize, int (*compare)(const void*, const void*));

// A copy of text in a block of length + 1 bytes from Memory::alloc, tagged with the caller's
// file and line; free it with Memory::free.
char* strDuplicate(const char* text, const char* fileName, U32 line);

namespace Platform
{
// printf to the standard output.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace Platform
