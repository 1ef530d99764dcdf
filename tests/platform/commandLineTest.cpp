// The quote-aware command-line splitter, on a table of lines and the arguments they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/commandLine.h"

namespace
{
struct SplitCase
{
   const char* line;
   std::vector<std::string> arguments;
};

std::vector<std::string> split(const char* line)
{
   Vector<char*> arguments;
   CommandLine::split(line, arguments);
   std::vector<std::string> result;
   for (char* argument : arguments)
      result.push_back(argument);
   CommandLine::freeArguments(arguments);
   EXPECT_EQ(arguments.size(), 0u);
   return result;
}
} // namespace

TEST(CommandLine, SplitsAsTheTableSays)
{
   const SplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"one", {"one"}},
      {"one two  three", {"one", "two", "three"}},
      {" \t lead  and\ttrail \t", {"lead", "and", "trail"}},
      // A word, a quoted folder with a space, and a word with a quoted part in its middle.
      {"plain \"my folder\" a\"b c\"d", {"plain", "my folder", "a\"b c\"d"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      // A lone quote at the very end gives no argument.
      {"a \"", {"a"}},
      // A quote left open runs to the end of the line, white space included.
      {"a \"b c  ", {"a", "b c  "}},
      // Only the leading quote and one just before the end are dropped.
      {"\"x\"y\"", {"x\"y"}},
      {"x\"", {"x"}},
      {"\"-project\" \"c:/games/my game\" main.cs", {"-project", "c:/games/my game", "main.cs"}},
   };
   for (const SplitCase& c : cases)
      EXPECT_EQ(split(c.line), c.arguments) << "line: [" << c.line << "]";
}

TEST(CommandLine, AppendsBehindArgumentsAlreadyListed)
{
   char self[] = "/usr/bin/quorrel";
   Vector<char*> arguments;
   arguments.push_back(self);
   CommandLine::split("main.cs -x", arguments);
   ASSERT_EQ(arguments.size(), 3u);
   EXPECT_STREQ(arguments[0], "/usr/bin/quorrel");
   EXPECT_STREQ(arguments[1], "main.cs");
   EXPECT_STREQ(arguments[2], "-x");
   CommandLine::freeArguments(arguments, 1);
}
