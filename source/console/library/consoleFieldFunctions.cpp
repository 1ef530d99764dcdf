// Script functions over separator-delimited lists: words (split at spaces, tabs and line
// feeds), fields (tabs and line feeds) and records (line feeds), plus firstWord, restWords and
// NextToken.
#include <cstring>

#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/stringStack.h"
#include "core/tokenList.h"
#include "core/vector.h"
#include "platform/platformString.h"

namespace
{
// Gives scripts read, replace, remove and count operations on lists held in plain text, with
// indexes that start at 0. The word, field and record families differ in the separator set they
// hand to a shared helper. That helper turns the index arguments from text into numbers, leaves
// the splitting to TokenList and passes text results back through Con::getReturnCopy. firstWord,
// restWords and NextToken do not use TokenList and scan the text themselves. In the argument
// arrays argv[0] is the function's name, so what the script passed starts at argv[1].
const char* const WordSeparators = " \t\n";
// Each separator set is contained in the one before it, so the lists nest: a text of "a b", tab,
// "c", line feed, "d" has four words, three fields and two records.
const char* const FieldSeparators = "\t\n";
const char* const RecordSeparators = "\n";

// The end index getWords and its kin use when none is given.
constexpr S32 DefaultLastIndex = 1000000;
// The highest index the set functions accept: beyond it a text would be padded with that many
// separators, which no list of a script needs.
constexpr S32 MaxSetIndex = DefaultLastIndex;

// Serves getWord, getField and getRecord; the text is argv[1] and the index argv[2], while the
// separator set alone decides what counts as one item.
const char* getToken(const char** argv, const char* separators)
{
   return Con::getReturnCopy(TokenList::getToken(argv[1], U32(strToInt(argv[2])), separators));
}

const char* getTokens(S32 argc, const char** argv, const char* separators)
{
   // argc counts the function name too. getWords(text, 2) arrives with argc 3 and takes the
   // default, while getWords(text, 2, 4) arrives with argc 4 and reads 4 from argv[3]. Without the
   // test a call that omits the end index would read beyond its arguments.
   S32 last = argc > 3 ? strToInt(argv[3]) : DefaultLastIndex;
   return Con::getReturnCopy(TokenList::getTokens(argv[1], U32(strToInt(argv[2])), U32(last), separators));
}

// Serves setWord, setField and setRecord. An index outside the accepted range leaves the list as
// it was and logs a script error, so the script still gets a usable text back.
const char* setToken(const char** argv, const char* separators)
{
   S32 index = strToInt(argv[2]);
   // The index is tested while it is still signed, because the U32 conversion below would turn -1
   // into 4294967295. An index of 1000000 passes and 1000001 is refused.
   if (index < 0 || index > MaxSetIndex)
   {
      // argv[0] names the script function that was called, so the one message serves all three set
      // functions.
      Con::errorf(ConsoleLogEntry::Script, "%s: index %d is out of range (0 to %d).", argv[0], index, MaxSetIndex);
      return argv[1];
   }
   return Con::getReturnCopy(TokenList::setToken(argv[1], U32(index), argv[3], separators));
}

const char* removeToken(const char** argv, const char* separators)
{
   return Con::getReturnCopy(TokenList::removeToken(argv[1], U32(strToInt(argv[2])), separators));
}

S32 getTokenCount(const char** argv, const char* separators)
{
   return S32(TokenList::getTokenCount(argv[1], separators));
}

// Walks over the delimiters (over) or over everything else (!over) and returns where that
// stops: the first character of the other kind, or the terminator.
const char* skipDelimiters(const char* text, const char* delimiters, bool over)
{
   // The terminator is tested first, so the walk stays inside the text whichever kind of character
   // it skips. Comparing the lookup with over lets one loop do both jobs: with delimiter "," and
   // text ",,ab", over true stops at "a", while over false stops at once.
   while (*text && (strFindChar(delimiters, *text) != nullptr) == over)
      text++;
   return text;
}
} // namespace

ConsoleFunctionGroupBegin(FieldManipulators, "Functions to manipulate data returned in the form of \"x y z\".");

ConsoleFunction(getWord, const char*, 3, 3,
                "( sourceString ,index ) Use the getWord function to get the word at index in sourceString.\n"
                "@return The word, or the empty string when sourceString has fewer words.")
{
   return getToken(argv, WordSeparators);
}

ConsoleFunction(getWords, const char*, 3, 4,
                "( sourceString ,index [,endindex]) Use the getWords function to get the words from index to "
                "endindex (or the last word) of sourceString.\n"
                "@return The words with the separators between them.")
{
   return getTokens(argc, argv, WordSeparators);
}

ConsoleFunction(setWord, const char*, 4, 4,
                "( sourceString ,index,replace) Use the setWord function to replace the word at index in "
                "sourceString with replace.\n"
                "@return The new text; missing words before index are added empty.")
{
   // For example, replacing word 1 of "a b c" with "x" gives "a x c".
   return setToken(argv, WordSeparators);
}

ConsoleFunction(removeWord, const char*, 3, 3,
                "( sourceString ,index) Use the removeWord function to remove a single indexed word from a "
                "sourceString.\n"
                "@return The text without that word.")
{
   return removeToken(argv, WordSeparators);
}

ConsoleFunction(getWordCount, S32, 2, 2,
                "( sourceString ) Use the getWordCount function to get the number of words in sourceString.\n"
                "@return The number of words.")
{
   return getTokenCount(argv, WordSeparators);
}

ConsoleFunction(getField, const char*, 3, 3,
                "( sourceString , index ) Use the getField function to get the field at index in sourceString.\n"
                "@return The field, or the empty string when sourceString has fewer fields.")
{
   return getToken(argv, FieldSeparators);
}

ConsoleFunction(getFields, const char*, 3, 4,
                "( sourceString , index [, endindex]) Use the getFields function to get the fields from index to "
                "endindex (or the last field) of sourceString.\n"
                "@return The fields with the separators between them.")
{
   return getTokens(argc, argv, FieldSeparators);
}

ConsoleFunction(setField, const char*, 4, 4,
                "( sourceString , index , replace ) Use the setField function to replace the field at index in "
                "sourceString with replace.\n"
                "@return The new text; missing fields before index are added empty.")
{
   return setToken(argv, FieldSeparators);
}

ConsoleFunction(removeField, const char*, 3, 3,
                "( sourceString , index ) Use the removeField function to remove a single indexed field from a "
                "sourceString.\n"
                "@return The text without that field.")
{
   return removeToken(argv, FieldSeparators);
}

ConsoleFunction(getFieldCount, S32, 2, 2,
                "( sourceString ) Use the getFieldCount function to get the number of fields in sourceString.\n"
                "@return The number of fields.")
{
   return getTokenCount(argv, FieldSeparators);
}

ConsoleFunction(getRecord, const char*, 3, 3,
                "( sourceString , index ) Use the getRecord function to get the record at index in "
                "sourceString.\n"
                "@return The record, or the empty string when sourceString has fewer records.")
{
   // A record may itself hold fields, and a field words, so scripts can take a table apart by
   // calling getRecord first, then getField on its result and getWord on that.
   return getToken(argv, RecordSeparators);
}

ConsoleFunction(getRecords, const char*, 3, 4,
                "( sourceString , index [, endindex]) Use the getRecords function to get the records from index "
                "to endindex (or the last record) of sourceString.\n"
                "@return The records with the separators between them.")
{
   return getTokens(argc, argv, RecordSeparators);
}

ConsoleFunction(setRecord, const char*, 4, 4,
                "( sourceString , index , replace ) Use the setRecord function to replace the record at index "
                "in sourceString with replace.\n"
                "@return The new text; missing records before index are added empty.")
{
   return setToken(argv, RecordSeparators);
}

ConsoleFunction(removeRecord, const char*, 3, 3,
                "( sourceString , index ) Use the removeRecord function to remove a single indexed record from "
                "a sourceString.\n"
                "@return The text without that record.")
{
   return removeToken(argv, RecordSeparators);
}

ConsoleFunction(getRecordCount, S32, 2, 2,
                "( sourceString ) Use the getRecordCount function to get the number of records in "
                "sourceString.\n"
                "@return The number of records.")
{
   return getTokenCount(argv, RecordSeparators);
}

ConsoleFunction(firstWord, const char*, 2, 2,
                "( sourceString ) Use the firstWord function to retrieve the first word found in sourceString.\n"
                "@return The text up to its first space, or the whole text when it has none.")
{
   // Unlike getWord, this looks for a space alone: a tab or line feed before the first space stays
   // part of the result.
   const char* space = strFindChar(argv[1], ' ');
   // The distance to the space is the length to copy: "ab cd" has its space at offset 2 and gives
   // "ab". A text that starts with a space gives an empty result, and one without a space is
   // returned as the argument itself, not as a copy.
   return space ? Con::getReturnCopy(argv[1], U32(space - argv[1])) : argv[1];
}

ConsoleFunction(restWords, const char*, 2, 2,
                "( sourceString ) Use the restWords function to retrieve all words after the first word in "
                "sourceString.\n"
                "@return The text after its first space, or the empty string when it has none.")
{
   const char* space = strFindChar(argv[1], ' ');
   // The result points into the argument, one character after the space. Just one space is
   // dropped, so a second one directly after it stays at the start of the result.
   return space ? space + 1 : "";
}

// The token is copied out rather than terminated inside the argument, so the caller's text is
// never written to; what the script sees (the variable and the returned rest) is the same.
ConsoleFunction(NextToken, const char*, 4, 4,
                "( tokenList , tokenVar , delimeter ) Use the NextToken function to get the first token of "
                "tokenList into the variable named tokenVar.\n"
                "@return The rest of tokenList after the token and its delimiters.")
{
   const char* delimiters = argv[3];
   // Leading delimiters are passed over first, so they never yield an empty token. For ",,ab,c"
   // with delimiter ",", start lands at offset 2 and end at offset 4.
   const char* start = skipDelimiters(argv[1], delimiters, true);
   const char* end = skipDelimiters(start, delimiters, false);

   Vector<char> token;
   // One extra character is reserved for the terminator, so the token "ab" takes 3. When the text
   // holds nothing but delimiters, start equals end and the vector still has the one character for
   // an empty token.
   token.setSize(U32(end - start) + 1);
   std::memcpy(token.address(), start, end - start);
   token[U32(end - start)] = 0;

   // Inside a running script function the token goes to a local variable of that function,
   // otherwise to a global one. The empty test has to come first, since last() is used on the
   // frame list right after it.
   bool inFunction = !gEvalState.frames().empty() && gEvalState.frames().last()->mScopeName;
   if (inFunction)
      Con::setLocalVariable(argv[2], token.address());
   else
      Con::setVariable(argv[2], token.address());
   // The delimiters after the token are skipped as well, so the rest starts at the next token and
   // can be passed straight in again. For ",,ab,c" the result is "c", and once the tokens are used
   // up it is the empty string, which ends a script's loop.
   return skipDelimiters(end, delimiters, true);
}

ConsoleFunctionGroupEnd(FieldManipulators);
