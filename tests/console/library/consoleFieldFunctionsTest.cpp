// The word, field and record functions, firstWord, restWords, NextToken and the tagged-string
// functions, called by name as scripts call them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleDictionary.h"
#include "console/library/consoleFunctionTestSupport.h"
#include "support/consoleTestSupport.h"

using ConsoleFunctionTest::call;
using ConsoleFunctionTest::expectResults;

// Space, tab and line feed each end a word, and every delimiter counts by itself: "a  b" has three
// words, the middle one empty, while the last space of "a b " opens no further word. Reading past
// either end gives empty text. setWord pads with spaces, so index 3 of "a b" gives "a b  x", with
// word 2 empty, and removeWord past the end changes nothing.
TEST(ConsoleFieldFunctions, Words)
{
   expectResults({
      {{"getWord", "a b\tc\nd", "0"}, "a"},
      {{"getWord", "a b\tc\nd", "2"}, "c"},
      {{"getWord", "a b\tc\nd", "3"}, "d"},
      {{"getWord", "a b\tc\nd", "4"}, ""},
      {{"getWord", "a b", "-1"}, ""},
      {{"getWord", "", "0"}, ""},
      {{"getWords", "a b c d", "1"}, "b c d"},
      {{"getWords", "a b c d", "1", "2"}, "b c"},
      {{"getWords", "a b c d", "3", "100"}, "d"},
      {{"getWords", "a b c d", "2", "1"}, ""},
      {{"getWords", "a b c d", "4"}, ""},
      {{"setWord", "a b c", "1", "x"}, "a x c"},
      {{"setWord", "a b", "3", "x"}, "a b  x"},
      {{"setWord", "", "0", "x"}, "x"},
      {{"removeWord", "a b c", "1"}, "a c"},
      {{"removeWord", "a b c", "2"}, "a b"},
      {{"removeWord", "a b c", "5"}, "a b c"},
      {{"getWordCount", "a b\tc\nd"}, "4"},
      {{"getWordCount", ""}, "0"},
      {{"getWordCount", "a  b"}, "3"},
      {{"getWordCount", "a b "}, "2"},
   });
}

// Spaces are ordinary text within a field. Padding uses tabs: setting field 2 of "a" gives
// "a\t\tz", which leaves field 1 empty.
TEST(ConsoleFieldFunctions, FieldsSplitOnlyAtTabsAndLineFeeds)
{
   expectResults({
      {{"getField", "a b\tc d\ne", "0"}, "a b"},
      {{"getField", "a b\tc d\ne", "1"}, "c d"},
      {{"getField", "a b\tc d\ne", "2"}, "e"},
      {{"getFields", "a\tb\tc", "1"}, "b\tc"},
      {{"setField", "a\tb", "1", "x y"}, "a\tx y"},
      {{"setField", "a", "2", "z"}, "a\t\tz"},
      {{"removeField", "a\tb\tc", "0"}, "b\tc"},
      {{"getFieldCount", "a b\tc d"}, "2"},
   });
}

// Tabs and spaces both stay inside a record, and a closing line feed opens no further one, so
// "1\n2\n" counts as 2.
TEST(ConsoleFieldFunctions, RecordsSplitOnlyAtLineFeeds)
{
   expectResults({
      {{"getRecord", "a b\tc\nd e", "0"}, "a b\tc"},
      {{"getRecord", "a b\tc\nd e", "1"}, "d e"},
      {{"getRecords", "1\n2\n3", "0", "1"}, "1\n2"},
      {{"setRecord", "1\n2", "0", "x"}, "x\n2"},
      {{"setRecord", "1", "2", "x"}, "1\n\nx"},
      {{"removeRecord", "1\n2\n3", "1"}, "1\n3"},
      {{"getRecordCount", "1\n2\n3"}, "3"},
      {{"getRecordCount", "1\n2\n"}, "2"},
   });
}

TEST(ConsoleFieldFunctions, SetIndexOutOfRangeIsRefused)
{
   // The three functions share one limit, and their messages differ only in the function's name.
   for (const char* function : {"setWord", "setField", "setRecord"})
   {
      SCOPED_TRACE(function);
      ConsoleTest::Capture capture;
      // A refused call gives back the source text unchanged, not empty text.
      EXPECT_EQ(call({function, "a b", "-1", "x"}), "a b");
      // Honouring this index would mean padding the text with nearly two billion delimiters.
      EXPECT_EQ(call({function, "a b", "2000000000", "x"}), "a b");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                   std::string(function) + ": index -1 is out of range (0 to 1000000)."));
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                   std::string(function) + ": index 2000000000 is out of range (0 to 1000000)."));
   }
}

// Unlike getWord, these two do not split at tabs or line feeds. Without a space, firstWord gives
// the whole text and restWords nothing; a leading space makes the first word empty.
TEST(ConsoleFieldFunctions, FirstAndRestWordsSplitAtTheFirstSpaceOnly)
{
   expectResults({
      {{"firstWord", "one two three"}, "one"},
      {{"firstWord", "one\ttwo\tthree"}, "one\ttwo\tthree"},
      {{"firstWord", ""}, ""},
      {{"firstWord", " lead"}, ""},
      {{"restWords", "one two three"}, "two three"},
      {{"restWords", "one\ttwo"}, ""},
      {{"restWords", "one "}, ""},
   });
}

TEST(ConsoleFieldFunctions, NextTokenSetsTheGlobalVariableOutsideFunctions)
{
   ConsoleFunctionTest::start();
   std::string list = "  a b";
   // The two leading spaces are skipped, "a" goes into the variable, whose name is passed without
   // its "$", and the rest after the delimiter is returned.
   EXPECT_EQ(call({"NextToken", list.c_str(), "token", " "}), "b");
   EXPECT_STREQ(Con::getVariable("$token"), "a");
   // The caller's text is left as it was.
   EXPECT_EQ(list, "  a b");

   // The last token leaves nothing to return but is still stored, so an empty result does not mean
   // that no token was found.
   EXPECT_EQ(call({"NextToken", "b", "token", " "}), "");
   EXPECT_STREQ(Con::getVariable("$token"), "b");
   // Each character of the delimiter text splits by itself. Both "," and ";" after "x" are
   // skipped, but the pair before "z" stays in the rest.
   EXPECT_EQ(call({"NextToken", "x,;y;;z", "token", ",;"}), "y;;z");
   EXPECT_STREQ(Con::getVariable("$token"), "x");
   // An empty list overwrites the "x" left by the call before.
   EXPECT_EQ(call({"NextToken", "", "token", " "}), "");
   EXPECT_STREQ(Con::getVariable("$token"), "");
}

TEST(ConsoleFieldFunctions, NextTokenSetsALocalVariableInsideAFunction)
{
   // The frame below is pushed before the first call(), so the console has to be started here.
   ConsoleFunctionTest::start();
   // With a frame on the stack the call counts as made inside a function, and the token goes to
   // that frame's %part.
   gEvalState.pushFrame(StringTable::insert("someFunction"), nullptr);
   EXPECT_EQ(call({"NextToken", "first second", "part", " "}), "second");
   EXPECT_STREQ(gEvalState.frames().last()->getVariable(StringTable::insert("%part")), "first");
   // The frame must go again, or later tests in this process would run as if inside a function.
   gEvalState.popFrame();
   EXPECT_STRNE(Con::getVariable("$part"), "first");
}

// A tagged string is the byte 1, the tag's digits, a space and the text; anything else comes back
// whole from both functions. The literals are split after "\x01" because the digits would
// otherwise be read as part of the hex escape.
TEST(ConsoleFieldFunctions, TaggedStrings)
{
   expectResults({
      {{"detag", "\x01" "12 hello world"}, "hello world"},
      {{"detag", "\x01" "12"}, ""},
      {{"detag", "plain text"}, "plain text"},
      {{"getTag", "\x01" "12 hello"}, "12"},
      {{"getTag", "\x01" "34"}, "34"},
      {{"getTag", "plain 12"}, "plain 12"},
   });
}
