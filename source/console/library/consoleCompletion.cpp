// Console input completion: the line completion with its state kept between requests, the
// choice rule, and the candidate sources in the variable dictionary and the namespaces.
#include "console/library/consoleCompletion.h"

#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "sim/simBase.h"
#include "platform/platformString.h"

namespace
{
// What a request on the line the previous request returned continues from.
struct CompletionState
{
   char lastResult[Con::MaxCompletionBufferSize] = {};
   U32 start = 0;
   U32 baseLength = 0;
   SimObjectPtr<SimObject> object;
};

CompletionState gState;

bool isWordBreak(char c)
{
   return c == ' ' || c == '.' || c == '(';
}

// Remembers text as the previous result, cut to the buffer.
void rememberLine(const char* text)
{
   strCopyN(gState.lastResult, text, sizeof(gState.lastResult) - 1);
   gState.lastResult[sizeof(gState.lastResult) - 1] = 0;
}

// Finds the word before the cursor and, after a '.', the object named before it. False when
// the word follows a '.' that names no object.
bool beginCompletion(const char* line, U32 cursor)
{
   U32 start = cursor;
   while (start > 0 && !isWordBreak(line[start - 1]))
      start--;
   gState.start = start;
   gState.baseLength = cursor - start;
   gState.object = nullptr;
   if (start == 0 || line[start - 1] != '.')
      return true;
   if (start <= 1)
      return false;

   U32 dot = start - 1;
   U32 nameStart = dot;
   while (nameStart > 0 && line[nameStart - 1] != ' ' && line[nameStart - 1] != '(')
      nameStart--;
   U32 nameLength = dot - nameStart;
   if (nameLength == 0 || nameLength >= Con::MaxCompletionBufferSize)
      return false;
   char name[Con::MaxCompletionBufferSize];
   strCopyN(name, line + nameStart, nameLength);
   name[nameLength] = 0;
   SimObject* object = Sim::findObject(name);
   if (!object)
      return false;
   gState.object = object;
   return true;
}
} // namespace

bool Con::canTabComplete(const char* prevText, const char* bestMatch, const char* candidate, S32 baseLen,
                         bool forward)
{
   if (strCompareNNoCase(candidate, prevText, U32(baseLen)) != 0)
      return false;
   if (forward)
      return strCompareNoCase(candidate, prevText) > 0 &&
             (!bestMatch || strCompareNoCase(candidate, bestMatch) < 0);
   // Backward from the bare typed text starts at the alphabetically last name.
   if (strLength(prevText) == U32(baseLen))
      return strCompareNoCase(candidate, bestMatch ? bestMatch : prevText) > 0;
   return strCompareNoCase(candidate, prevText) < 0 && (!bestMatch || strCompareNoCase(candidate, bestMatch) > 0);
}

const char* Dictionary::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   Vector<Entry*> entries;
   collectEntries(entries);
   const char* best = nullptr;
   for (Entry* entry : entries)
      if (Con::canTabComplete(prevText, best, entry->getName(), baseLen, forward))
         best = entry->getName();
   return best;
}

const char* Namespace::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   buildHashTable();
   const char* best = nullptr;
   for (U32 i = 0; i < mHashSize; i++)
   {
      Entry* entry = mHashTable[i];
      // Group markers and emptied entries are not names a line can call.
      if (!entry || entry->mType < Entry::ScriptFunctionType)
         continue;
      if (Con::canTabComplete(prevText, best, entry->mFunctionName, baseLen, forward))
         best = entry->mFunctionName;
   }
   return best;
}

U32 Con::tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forwardTab)
{
   if (!inputBuffer[0])
      return cursorPos;
   if (maxResultLength > MaxCompletionBufferSize - 1)
      maxResultLength = MaxCompletionBufferSize - 1;
   U32 length = strLength(inputBuffer);
   if (cursorPos > length)
      cursorPos = length;

   if (strCompare(gState.lastResult, inputBuffer) != 0)
   {
      rememberLine(inputBuffer);
      if (!beginCompletion(inputBuffer, cursorPos))
      {
         // Nothing was started, so the next request on this line must look again.
         gState.lastResult[0] = 0;
         return cursorPos;
      }
   }
   // A remembered start past the cursor cannot continue; start over from this line.
   if (gState.start > cursorPos)
   {
      gState.lastResult[0] = 0;
      return cursorPos;
   }

   inputBuffer[cursorPos] = 0;
   const char* candidate = nullptr;
   const char* word = inputBuffer + gState.start;
   S32 base = S32(gState.baseLength);
   if (!gState.object.isNull())
   {
      Namespace* ns = gState.object->getNamespace();
      candidate = ns ? ns->tabComplete(word, base, forwardTab) : nullptr;
   }
   else if (word[0] == '$')
      candidate = gEvalState.globalVars.tabComplete(word, base, forwardTab);
   else if (Namespace::global())
      candidate = Namespace::global()->tabComplete(word, base, forwardTab);

   // With no room left after the start, the typed word stays as it is.
   if (candidate && gState.start < maxResultLength)
   {
      U32 candidateLength = strLength(candidate);
      if (gState.start + candidateLength > maxResultLength)
         candidateLength = maxResultLength - gState.start;
      strCopyN(inputBuffer + gState.start, candidate, candidateLength);
      inputBuffer[gState.start + candidateLength] = 0;
      cursorPos = gState.start + candidateLength;
   }
   rememberLine(inputBuffer);
   return cursorPos;
}
