// Wildcard matching of file names. The matcher keeps only the last '*' as its restart point:
// a later '*' can absorb anything an earlier one could, so a failed attempt never needs to
// revisit earlier stars, and matching takes at most pattern length x text length steps.
#include "core/findMatch.h"

#include <cstring>

#include "core/memory.h"
#include "platform/platformString.h"

namespace
{
char asciiUpper(char c)
{
   return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool charsMatch(char patternChar, char textChar, bool caseSensitive)
{
   if (patternChar == '?' || patternChar == textChar)
      return true;
   return !caseSensitive && asciiUpper(patternChar) == asciiUpper(textChar);
}

// Matches the pattern [pattern, patternEnd) against the whole NUL-terminated text.
bool matchRange(const char* pattern, const char* patternEnd, const char* text, bool caseSensitive)
{
   const char* starPattern = nullptr; // pattern just after the last '*' met
   const char* starText = nullptr;    // where the text resumes after that '*'
   for (;;)
   {
      if (pattern == patternEnd)
      {
         if (!*text)
            return true;
      }
      else if (*pattern == '*')
      {
         if (!*text)
            return false;
         starPattern = ++pattern;
         starText = text;
         continue;
      }
      else if (*text && charsMatch(*pattern, *text, caseSensitive))
      {
         pattern++;
         text++;
         continue;
      }
      // Mismatch: let the last '*' take one more character and try again from there.
      if (!starPattern || !*starText)
         return false;
      text = ++starText;
      pattern = starPattern;
   }
}
} // namespace

FindMatch::FindMatch(const char* pattern, U32 maxMatches)
   : mPattern(nullptr), mMaxMatches(maxMatches), mMatches(maxMatches)
{
   U32 length = pattern ? strLength(pattern) : 0;
   mPattern = static_cast<char*>(Memory::alloc(length + 1));
   std::memcpy(mPattern, pattern ? pattern : "", length + 1);
   strToUpper(mPattern);
}

FindMatch::~FindMatch()
{
   Memory::free(mPattern);
}

bool FindMatch::findMatch(const char* name, bool caseSensitive)
{
   if (isFull() || !name)
      return false;
   U32 length = strLength(name);
   if (length >= MaxNameLength)
      return false;
   char upperName[MaxNameLength];
   std::memcpy(upperName, name, length + 1);
   strToUpper(upperName);
   if (!isMatch(mPattern, upperName, caseSensitive))
      return false;
   mMatches.push_back(name);
   return true;
}

bool FindMatch::isMatch(const char* pattern, const char* text, bool caseSensitive)
{
   if (!pattern || !text)
      return false;
   return matchRange(pattern, pattern + strLength(pattern), text, caseSensitive);
}

bool FindMatch::isMatchAny(const char* patterns, const char* text, bool caseSensitive)
{
   if (!patterns || !text)
      return false;
   // Empty pieces (between two tabs, or at either end) are no patterns.
   const char* piece = patterns;
   while (*piece)
   {
      const char* end = piece;
      while (*end && *end != '\t')
         end++;
      if (end != piece && matchRange(piece, end, text, caseSensitive))
         return true;
      piece = *end ? end + 1 : end;
   }
   return false;
}
