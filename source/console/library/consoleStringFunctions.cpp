// Script functions over plain text: comparison, length, search, trimming, case, replacement,
// substrings and escape sequences.
#include <cstring>

#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "console/escapes.h"
#include "core/unicode.h"
#include "core/vector.h"
#include "platform/platformString.h"

namespace
{
// The white space that the trim functions remove.
bool isTrimSpace(char c)
{
   // A carriage return is not in the set, so it ends the trimming like any visible character.
   return c == ' ' || c == '\t' || c == '\n';
}

// Returns a pointer into text, not a copy, so the result lives only as long as text does. The
// terminator is not white space, so the loop stops there at the latest, and a text of spaces alone
// gives the empty string at its end.
const char* skipLeadingSpace(const char* text)
{
   while (isTrimSpace(*text))
      text++;
   return text;
}

// The length of text once its trailing white space is left off.
U32 lengthWithoutTrailingSpace(const char* text, U32 length)
{
   // The length is tested first because it is unsigned: at 0, length - 1 would wrap and index far
   // outside the text.
   while (length > 0 && isTrimSpace(text[length - 1]))
      length--;
   return length;
}

// The text converted to UTF-16 units, terminated.
void toUTF16(const char* text, Vector<UTF16>& units)
{
   // A UTF-8 text never needs more UTF-16 units than it has bytes.
   units.setSize(strLength(text) + 1);
   // The returned count is taken without the terminator, hence the + 1 when shrinking. Callers
   // rely on this: units.size() - 1 is the text length in UTF-16 units.
   U32 written = convertUTF8toUTF16(text, units.address(), units.size());
   units.setSize(written + 1);
}

// Checks the start and count arguments of the substring functions; reports negative ones.
bool substringArgumentsValid(S32 start, S32 count)
{
   // Zero is valid for both. The callers cast the two values to U32 afterwards, where a negative
   // one would turn into a huge position or count.
   if (start >= 0 && count >= 0)
      return true;
   Con::errorf(ConsoleLogEntry::Script,
               "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start,
               count);
   return false;
}

// The part of a length-long sequence from start for count elements, cut at its end; length 0
// when start lies beyond it.
U32 substringLength(U32 length, U32 start, U32 count)
{
   // Also protects the subtraction below, which would wrap if start were greater than length.
   if (start >= length)
      return 0;
   // Compares count with what remains instead of adding start and count, which could overflow.
   // With length 5, start 3 and count 10, 2 elements remain, so the result is 2.
   return count < length - start ? count : length - start;
}
} // namespace

ConsoleFunctionGroupBegin(StringFunctions, "General string manipulation functions.");

ConsoleFunction(strcmp, S32, 3, 3,
                "( string1 , string2 ) Use the strcmp function to do a lexicographic case sensitive string "
                "comparison between string1 and string2.\n"
                "@return A negative number, 0 or a positive number as string1 sorts before, equal to or after "
                "string2.")
{
   return strCompare(argv[1], argv[2]);
}

ConsoleFunction(stricmp, S32, 3, 3,
                "( string1 , string2 ) Use the stricmp function to do a lexicographic case in-sensitive string "
                "comparison between string1 and string2.\n"
                "@return A negative number, 0 or a positive number as string1 sorts before, equal to or after "
                "string2.")
{
   return strCompareNoCase(argv[1], argv[2]);
}

ConsoleFunction(strlen, S32, 2, 2,
                "( string ) Use the strlen function to determine how many characters there are in string.\n"
                "@return The number of bytes in string.")
{
   // Counts bytes, so a character that UTF-8 stores in two bytes counts as 2 here but as 1 in
   // wstrlen.
   return S32(strLength(argv[1]));
}

ConsoleFunction(wstrlen, S32, 2, 2,
                "( string ) Use the wstrlen function to determine how many wide characters there are in string "
                "assuming string is in UTF.\n"
                "@return The number of UTF-16 characters of string.")
{
   Vector<UTF16> units;
   toUTF16(argv[1], units);
   // Leaves out the terminator that toUTF16 keeps as the last element.
   return S32(units.size() - 1);
}

ConsoleFunction(strstr, S32, 3, 3,
                "( sourceString , searchString ) Use the strstr function to locate the first instance of "
                "searchString in sourceString.\n"
                "@return The position of the first match, or -1 when there is none.")
{
   const char* found = strFindString(argv[1], argv[2]);
   // The distance between the pointers is the zero-based byte position: "l" in "hello" gives 2.
   return found ? S32(found - argv[1]) : -1;
}

ConsoleFunction(strpos, S32, 3, 4,
                "( sourceString , searchString [ , offset ] ) Use the strpos function to locate searchString in "
                "sourceString, starting at offset.\n"
                "@return The position of the first match at or after offset, or -1 when there is none.")
{
   // argc includes the function name, so the optional offset is present only when argc is 4.
   S32 offset = argc > 3 ? strToInt(argv[3]) : 0;
   // Must come before the cast to U32 below, which would make a negative offset a very large one.
   if (offset < 0)
      return -1;
   U32 textLength = strLength(argv[1]);
   U32 searchLength = strLength(argv[2]);
   // Keeps textLength - searchLength in the loop condition from wrapping below zero.
   if (searchLength > textLength)
      return -1;
   // The last possible start is textLength - searchLength, so memcmp never reads past the text.
   // For "an" in "banana" with offset 2, the last start is 4; position 2 holds "na", position 3
   // holds "an", and the result is 3. An offset beyond the last start runs no round and gives -1.
   for (U32 i = U32(offset); i <= textLength - searchLength; i++)
      if (std::memcmp(argv[1] + i, argv[2], searchLength) == 0)
         return S32(i);
   return -1;
}

ConsoleFunction(ltrim, const char*, 2, 2,
                "( sourceString ) Use the ltrim function to strip the leading white space from sourceString.\n"
                "@return sourceString without its leading spaces, tabs and line feeds.")
{
   // No copy is needed: the tail of the argument is already a terminated string.
   return skipLeadingSpace(argv[1]);
}

ConsoleFunction(rtrim, const char*, 2, 2,
                "( sourceString ) Use the rtrim function to strip the trailing white space from sourceString.\n"
                "@return sourceString without its trailing spaces, tabs and line feeds.")
{
   // Unlike ltrim, this needs a copy, because the text has to end earlier than the argument does.
   return Con::getReturnCopy(argv[1], lengthWithoutTrailingSpace(argv[1], strLength(argv[1])));
}

ConsoleFunction(trim, const char*, 2, 2,
                "( sourceString ) Use the trim function to strip the leading and trailing white space from "
                "sourceString.\n"
                "@return sourceString without its leading and trailing spaces, tabs and line feeds.")
{
   // The start is moved first, so the length is measured on what is left: " a " leaves "a ",
   // length 2, which is then cut to 1.
   const char* start = skipLeadingSpace(argv[1]);
   return Con::getReturnCopy(start, lengthWithoutTrailingSpace(start, strLength(start)));
}

ConsoleFunction(stripChars, const char*, 3, 3,
                "( sourceString , chars ) Use the stripChars function to remove chars from sourceString.\n"
                "@return sourceString without any of the characters of chars.")
{
   // The copy is both source and target. out moves at most as fast as in, so a character is read
   // before its place can be overwritten.
   char* result = Con::getReturnCopy(argv[1]);
   char* out = result;
   // Keeps the characters that do not occur in the second argument: "a-b-c" with "-" becomes
   // "abc". Each character of that argument is matched by itself, not as part of a word.
   for (const char* in = result; *in; in++)
      if (!strFindChar(argv[2], *in))
         *out++ = *in;
   *out = 0;
   return result;
}

ConsoleFunction(stripColorCodes, const char*, 2, 2,
                "(stringtoStrip) - remove HalvixML color codes from the string.")
{
   // The codes are removed in place, so this works on a copy and leaves the script's argument as
   // it was.
   char* result = Con::getReturnCopy(argv[1]);
   Con::stripColorCodes(result);
   return result;
}

ConsoleFunction(strlwr, const char*, 2, 2,
                "( sourceString ) Use the strlwr function to convert all alpha characters in sourceString to "
                "lower-case equivalents.\n"
                "@return A lower-case copy of sourceString.")
{
   // The case change is made on a return copy, not on the argument.
   return strToLower(Con::getReturnCopy(argv[1]));
}

ConsoleFunction(strupr, const char*, 2, 2,
                "( sourceString ) Use the strupr function to convert all alpha characters in sourceString to "
                "upper-case equivalents.\n"
                "@return An upper-case copy of sourceString.")
{
   return strToUpper(Con::getReturnCopy(argv[1]));
}

ConsoleFunction(strchr, const char*, 3, 3,
                "( sourceString , char ) Use the strchr function to find the first occurrence of char in "
                "sourceString.\n"
                "@return The rest of sourceString from the first occurrence of char, or the empty string.")
{
   // Only the first character of the second argument is searched for; the rest is ignored.
   const char* found = strFindChar(argv[1], argv[2][0]);
   // The result points into the argument. A failed search becomes the empty string, so a null
   // pointer is never returned.
   return found ? found : "";
}

ConsoleFunction(strrchr, const char*, 3, 3,
                "( sourceString , char ) strrchr searches the sourceString for the last occurance of the giuven "
                "char\n"
                "@return The rest of sourceString from the last occurrence of char, or the empty string.")
{
   const char* found = strFindCharReverse(argv[1], argv[2][0]);
   return found ? found : "";
}

ConsoleFunction(strreplace, const char*, 4, 4,
                "( sourceString , from , to ) Use the strreplace function to replace every instance of from in "
                "sourceString with to.\n"
                "@return A copy of sourceString with every non-overlapping instance of from replaced.")
{
   const char* source = argv[1];
   const char* from = argv[2];
   const char* to = argv[3];
   U32 fromLength = strLength(from);
   // An empty from could never move the search forward, since hit + fromLength would stay at hit.
   // The source is returned unchanged instead.
   if (fromLength == 0)
      return source;
   U32 toLength = strLength(to);

   // Kept in 64 bits, since many replacements by a longer text can exceed 32 bits.
   U64 resultLength = strLength(source);
   // First pass, which only measures. Searching on from hit + fromLength makes the matches
   // non-overlapping: "aa" is found once in "aaa". Replacing "." by "--" in "a.b.c" takes the
   // length from 5 to 6 to 7. Subtracting first cannot wrap, because the length still includes the
   // match being replaced.
   for (const char* hit = strFindString(source, from); hit; hit = strFindString(hit + fromLength, from))
      resultLength = resultLength - fromLength + toLength;
   // The limit itself is refused too, so that the + 1 for the terminator below still fits in a
   // U32.
   if (resultLength >= U32_MAX)
   {
      Con::errorf(ConsoleLogEntry::Script, "strreplace: the result would be too long.");
      return "";
   }

   char* result = Con::getReturnBuffer(U32(resultLength) + 1);
   char* out = result;
   const char* rest = source;
   // Second pass, which writes. It must step through the matches exactly as the measuring pass
   // did, or the buffer size would no longer be right.
   for (const char* hit = strFindString(rest, from); hit; hit = strFindString(rest, from))
   {
      // The untouched text between the previous match and this one; the length is 0 when two
      // matches are adjacent.
      std::memcpy(out, rest, hit - rest);
      out += hit - rest;
      std::memcpy(out, to, toLength);
      out += toLength;
      rest = hit + fromLength;
   }
   // Copies the text after the last match together with the terminator; without a match this is
   // the whole source.
   strCopy(out, rest);
   return result;
}

ConsoleFunction(getSubStr, const char*, 4, 4,
                "( sourceString , start , count ) Use the getSubStr function to get a sub-string of "
                "sourceString, starting at character index start and ending at character index start + count, "
                "or the end of the string, whichever comes first.\n"
                "@return The sub-string; the empty string when start lies beyond the end.")
{
   S32 start = strToInt(argv[2]);
   S32 count = strToInt(argv[3]);
   if (!substringArgumentsValid(start, count))
      return "";
   // Start and count are bytes here, so a cut can fall inside a multi-byte UTF-8 character;
   // wGetSubStr counts UTF-16 units instead. For "abcdef" with start 4 and count 10 the length is
   // 2 and the result "ef".
   U32 length = substringLength(strLength(argv[1]), U32(start), U32(count));
   return length ? Con::getReturnCopy(argv[1] + start, length) : "";
}

ConsoleFunction(wGetSubStr, const char*, 4, 4,
                "( sourceString , start , count ) Use the wGetSubStr function to get a sub-string of "
                "sourceString counted in wide characters, assuming sourceString is in UTF.\n"
                "@return The sub-string; the empty string when start lies beyond the end.")
{
   S32 start = strToInt(argv[2]);
   S32 count = strToInt(argv[3]);
   if (!substringArgumentsValid(start, count))
      return "";
   // Converted first so that start and count are positions in UTF-16 units, not in bytes.
   Vector<UTF16> units;
   toUTF16(argv[1], units);
   U32 length = substringLength(units.size() - 1, U32(start), U32(count));
   if (length == 0)
      return "";
   // Ends the sub-string inside the temporary vector. The index is at most units.size() - 1, the
   // place of the existing terminator, because substringLength has cut the length to fit.
   units[U32(start) + length] = 0;
   // Every UTF-16 unit of the basic plane takes at most three UTF-8 bytes.
   U32 size = length * 3 + 1;
   char* result = Con::getReturnBuffer(size);
   // Reads from the start unit up to the 0 just written; size includes room for the terminator.
   convertUTF16toUTF8(units.address() + start, result, size);
   return result;
}

ConsoleFunction(stripTrailingSpaces, const char*, 2, 2,
                "( string )Removes all spaces after the final character of string, underscores included.\n"
                "@return string without its trailing spaces and underscores.")
{
   // The set differs from that of rtrim: underscores are removed, while tabs and line feeds stay
   // and stop the loop. "name_ _" becomes "name".
   U32 length = strLength(argv[1]);
   while (length > 0 && (argv[1][length - 1] == ' ' || argv[1][length - 1] == '_'))
      length--;
   return length ? Con::getReturnCopy(argv[1], length) : "";
}

ConsoleFunction(expandEscape, const char*, 2, 2,
                "( text ) Use the collapseEscape function to replace all escape sequences ('xx') with an expanded "
                "version ('xx').\n"
                "@return text with every character that needs it written as an escape sequence.")
{
   // Leaves room for four output bytes for each input byte, plus the terminator.
   char* result = Con::getReturnBuffer(strLength(argv[1]) * 4 + 1);
   expandEscape(result, argv[1]);
   return result;
}

ConsoleFunction(collapseEscape, const char*, 2, 2,
                "( text ) Use the collapseEscape function to replace all escape sequences ('xx') with a collapsed "
                "version ('xx').\n"
                "@return text with its escape sequences replaced by the characters they stand for.")
{
   // Collapsing is done in place on the copy, so the result has to fit in the space of the
   // original text.
   char* result = Con::getReturnCopy(argv[1]);
   collapseEscape(result);
   return result;
}

ConsoleFunctionGroupEnd(StringFunctions);
