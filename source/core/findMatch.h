// FindMatch: wildcard matching of file names ('*' any run of characters, '?' any one), and a
// collector that keeps the names matching one pattern, up to a maximum count.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class FindMatch
{
public:
   // Names longer than this (with their terminator) are refused by findMatch.
   static constexpr U32 MaxNameLength = 512;

   FindMatch(const char* pattern, U32 maxMatches);
   ~FindMatch();
   FindMatch(const FindMatch&) = delete;
   FindMatch& operator=(const FindMatch&) = delete;

   // Matches the name (upper-cased) against the pattern (upper-cased) and records the name
   // as passed when it matches. False once the maximum number of matches is recorded.
   bool findMatch(const char* name, bool caseSensitive = false);

   bool isFull() const { return mMatches.size() >= mMaxMatches; }
   U32 numMatches() const { return mMatches.size(); }
   // The recorded names, pointing at the texts as they were passed.
   const Vector<const char*>& getMatches() const { return mMatches; }

   // True when the whole text matches the pattern. A '*' reached when the text is already at
   // its end fails, so "abc*" does not match "abc". Without caseSensitive, ASCII letters
   // compare ignoring case.
   static bool isMatch(const char* pattern, const char* text, bool caseSensitive = false);
   // True when any of the tab-separated patterns matches the text (empty pieces are skipped).
   static bool isMatchAny(const char* patterns, const char* text, bool caseSensitive = false);

private:
   char* mPattern;
   U32 mMaxMatches;
   Vector<const char*> mMatches;
};
