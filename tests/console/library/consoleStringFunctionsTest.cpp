// The script string functions, called by name with text arguments as scripts call them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/library/consoleFunctionTestSupport.h"
#include "support/consoleTestSupport.h"

using ConsoleFunctionTest::call;
using ConsoleFunctionTest::expectResults;

namespace
{
// The sign of a comparison result.
int sign(const std::string& result)
{
   // std::stoi throws when the text does not start with a number, so a call that returns an empty
   // string fails the test instead of passing as equal.
   int value = std::stoi(result);
   // Each comparison yields 0 or 1, so the difference is -1, 0 or 1: a result of 37 gives 1 - 0 =
   // 1, and -5 gives 0 - 1 = -1.
   return (value > 0) - (value < 0);
}
} // namespace

// Only the sign is checked, because the C comparison functions promise a sign and no particular
// magnitude.
TEST(ConsoleStringFunctions, Comparisons)
{
   EXPECT_EQ(sign(call({"strcmp", "abc", "abd"})), -1);
   EXPECT_EQ(sign(call({"strcmp", "abc", "abc"})), 0);
   EXPECT_EQ(sign(call({"strcmp", "b", "B"})), 1);
   EXPECT_EQ(sign(call({"strcmp", "", "a"})), -1);
   // Bytes compare unsigned: é (0xC3 0xA9) sorts after every ASCII letter.
   EXPECT_EQ(sign(call({"strcmp", "\xC3\xA9", "z"})), 1);
   EXPECT_EQ(sign(call({"stricmp", "HeLLo", "hello"})), 0);
   // The sign shows that case is folded: by plain bytes 'a' (0x61) would sort after 'B' (0x42) and
   // the result would be 1.
   EXPECT_EQ(sign(call({"stricmp", "apple", "BANANA"})), -1);
}

TEST(ConsoleStringFunctions, LengthsAndSearches)
{
   // strlen counts bytes and wstrlen counts characters: "été" is 2 + 1 + 2 = 5 bytes but 3
   // characters. The offset of strpos only moves the start of the search, and the result still
   // counts from the start of the text, so "c" from 3 in "abcabc" gives 5. A negative offset or
   // one past the end gives -1, while an empty search text is found at the offset itself, even at
   // the end.
   expectResults({
      {{"strlen", ""}, "0"},
      {{"strlen", "hello"}, "5"},
      {{"strlen", "\xC3\xA9t\xC3\xA9"}, "5"},
      {{"wstrlen", "\xC3\xA9t\xC3\xA9"}, "3"},
      {{"wstrlen", "\xE2\x82\xAC"}, "1"},
      {{"wstrlen", ""}, "0"},
      {{"strstr", "hello world", "o w"}, "4"},
      {{"strstr", "hello", "z"}, "-1"},
      {{"strstr", "hello", ""}, "0"},
      {{"strpos", "abcabc", "c", "3"}, "5"},
      {{"strpos", "abcabc", "c", "-1"}, "-1"},
      {{"strpos", "abcabc", "c"}, "2"},
      {{"strpos", "abcabc", "abc", "1"}, "3"},
      {{"strpos", "abcabc", "abc", "4"}, "-1"},
      {{"strpos", "abc", "abcd"}, "-1"},
      {{"strpos", "abc", "c", "100"}, "-1"},
      {{"strpos", "abc", "", "3"}, "3"},
   });
}

TEST(ConsoleStringFunctions, TrimmingAndStripping)
{
   // stripColorCodes drops the control bytes 0x01, 0x03 and 0x0B here but must keep the tab, which
   // separates fields in script texts. stripTrailingSpaces removes underscores as well as spaces,
   // though only at the end, so "a b_c" stays whole.
   expectResults({
      {{"ltrim", " \t\n x y "}, "x y "},
      {{"rtrim", " x y \t\n"}, " x y"},
      {{"trim", "\t x y \n"}, "x y"},
      {{"trim", " \t\n "}, ""},
      // Carriage returns are not white space to the trim functions.
      {{"trim", "\rx\r"}, "\rx\r"},
      {{"stripChars", "a-b_c-d", "-_"}, "abcd"},
      {{"stripChars", "abc", ""}, "abc"},
      {{"stripColorCodes", "\x03red\x01 \x0Bx\ty"}, "red x\ty"},
      {{"stripTrailingSpaces", "name__  "}, "name"},
      {{"stripTrailingSpaces", "   "}, ""},
      {{"stripTrailingSpaces", "a b_c"}, "a b_c"},
   });
}

TEST(ConsoleStringFunctions, CaseAndCharacters)
{
   // Case changes touch ASCII letters only, so the two bytes of É pass through strlwr unchanged.
   // strchr and strrchr return the rest of the text from the match on, not an index, and "cz"
   // finds "c" because the search text is not matched as a whole.
   expectResults({
      {{"strlwr", "MiXeD 123 \xC3\x89"}, "mixed 123 \xC3\x89"},
      {{"strupr", "MiXeD 123"}, "MIXED 123"},
      {{"strchr", "path/to/file", "/"}, "/to/file"},
      {{"strchr", "path", "/"}, ""},
      {{"strchr", "abc", "cz"}, "c"},
      {{"strrchr", "path/to/file", "/"}, "/file"},
      {{"strrchr", "path", "/"}, ""},
   });
}

TEST(ConsoleStringFunctions, Replacement)
{
   // Matches are taken from left to right without overlap: in "aaa" the first two letters become
   // "b" and the third is left over, giving "ba". An empty search text matches nothing.
   expectResults({
      {{"strreplace", "aaa", "aa", "b"}, "ba"},
      {{"strreplace", "one two one", "one", "three"}, "three two three"},
      {{"strreplace", "abc", "", "x"}, "abc"},
      {{"strreplace", "abc", "b", ""}, "ac"},
      {{"strreplace", "Abc", "a", "x"}, "Abc"},
      {{"strreplace", "", "a", "x"}, ""},
   });
}

TEST(ConsoleStringFunctions, Substrings)
{
   // A length beyond the end is cut to what is there, and a start at or past the end gives an
   // empty text. wGetSubStr counts characters: from 1 for 2 in "été" it skips the two bytes of the
   // first é and returns three bytes.
   expectResults({
      {{"getSubStr", "hello", "3", "10"}, "lo"},
      {{"getSubStr", "hello", "6", "1"}, ""},
      {{"getSubStr", "hello", "5", "1"}, ""},
      {{"getSubStr", "hello", "0", "0"}, ""},
      {{"getSubStr", "hello", "1", "3"}, "ell"},
      {{"wGetSubStr", "\xC3\xA9t\xC3\xA9", "1", "2"}, "t\xC3\xA9"},
      {{"wGetSubStr", "\xC3\xA9t\xC3\xA9", "0", "100"}, "\xC3\xA9t\xC3\xA9"},
      {{"wGetSubStr", "abc", "3", "1"}, ""},
   });
}

TEST(ConsoleStringFunctions, NegativeSubstringArgumentsAreReported)
{
   // Both functions report under the name getSubStr, so the same expected messages serve both
   // passes.
   for (const char* function : {"getSubStr", "wGetSubStr"})
   {
      SCOPED_TRACE(function);
      // Each pass has its own capture, so a message from getSubStr cannot satisfy the check of
      // wGetSubStr.
      ConsoleTest::Capture capture;
      EXPECT_EQ(call({function, "hello", "-1", "2"}), "");
      EXPECT_EQ(call({function, "hello", "1", "-2"}), "");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                   "getSubStr(...): error, starting position and desired length must be >= 0: "
                                   "(-1, 2)"));
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                   "getSubStr(...): error, starting position and desired length must be >= 0: "
                                   "(1, -2)"));
   }
   // The message is a script error.
   std::vector<ConsoleLogEntry> log = ConsoleTest::logEntries();
   // This must be a fatal check, because back() on an empty vector is undefined.
   ASSERT_FALSE(log.empty());
   EXPECT_EQ(log.back().mType, U32(ConsoleLogEntry::Script));
}

TEST(ConsoleStringFunctions, EscapesRoundTrip)
{
   // The space after \x01 ends the hex escape; without it the 'e' of "end" would be read as
   // another hex digit.
   const std::string text = "tab\there \"quoted\" back\\slash\nline \x01 end";
   std::string escaped = call({"expandEscape", text.c_str()});
   EXPECT_EQ(escaped.find('\t'), std::string::npos);
   EXPECT_EQ(escaped.find('\n'), std::string::npos);
   EXPECT_NE(escaped.find("\\t"), std::string::npos);
   EXPECT_EQ(call({"collapseEscape", escaped.c_str()}), text);
   // The doubled backslashes hand the escapes themselves to the function, which also has to read
   // the hex form: \x41 is 'A'.
   EXPECT_EQ(call({"collapseEscape", "a\\x41\\n"}), "aA\n");
   // Every byte written as four characters still fits the result.
   std::string controls(200, '\x02');
   // 200 bytes become 800 characters. The inner result is a temporary that lives until the whole
   // expression ends, so its c_str() stays valid during the outer call.
   EXPECT_EQ(call({"collapseEscape", call({"expandEscape", controls.c_str()}).c_str()}), controls);
}

TEST(ConsoleStringFunctions, LongResultsAreWhole)
{
   std::string longText(100000, 'a');
   // Doubling every letter makes the result twice as long as the input, so room sized by the input
   // alone would cut it.
   EXPECT_EQ(call({"strreplace", longText.c_str(), "a", "bb"}), std::string(200000, 'b'));
   EXPECT_EQ(call({"strupr", longText.c_str()}), std::string(100000, 'A'));
}
