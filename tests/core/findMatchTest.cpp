// Wildcard matching of file names and the match collector.
#include <gtest/gtest.h>

#include <string>

#include "core/findMatch.h"

// Three layers are checked: isMatch compares one pattern with one text, isMatchAny tries a list of
// patterns, and a FindMatch object keeps a pattern and gathers the names that fit it. The static
// functions take a flag for letter case, while the collector folds case in both pattern and name.
// Null arguments count as no match throughout. The collector also refuses names once it is full or
// when they are too long.
TEST(FindMatch, IsMatch)
{
   // A '*' before more pattern may take nothing, so "a*b" matches "ab", but a '*' at the end needs
   // at least one character, so "abc*" does not match "abc".
   struct Case
   {
      const char* pattern;
      const char* text;
      bool caseSensitive;
      bool matches;
   } cases[] = {
      {"*.cs", "a.cs", true, true},
      {"*.cs", ".cs", true, true},
      {"*.cs", "a.cs.dso", true, false},
      {"a?c", "abc", true, true},
      {"a?c", "ac", true, false},
      {"abc*", "abcd", true, true},
      {"abc*", "abc", true, false},
      {"A*", "abc", false, true},
      {"A*", "abc", true, false},
      {"*", "", true, false},
      {"*", "x", true, true},
      {"", "", true, true},
      {"", "a", true, false},
      {"abc", "abc", true, true},
      {"abc", "abcd", true, false},
      {"a*b*c", "aXbYc", true, true},
      {"a*b*c", "aXbY", true, false},
      {"a*b", "ab", true, true},
      {"*b", "aaab", true, true},
      {"*b*", "aaab", true, false},
      // The '*' search folds letter case too.
      {"*.CS", "main.cs", false, true},
      {"*.CS", "main.cs", true, false},
      {"data/*/X.PNG", "data/art/x.png", false, true},
      // Wildcards right after a '*' stay wildcards.
      {"a*?", "abc", true, true},
      {"a*?", "a", true, false},
      {"a**c", "abc", true, true},
      {"*?*", "x", true, false},
      {"*?*", "xy", true, true},
   };
   for (const auto& c : cases)
      EXPECT_EQ(FindMatch::isMatch(c.pattern, c.text, c.caseSensitive), c.matches)
         << c.pattern << " ~ " << c.text << (c.caseSensitive ? " (case)" : "");
   EXPECT_FALSE(FindMatch::isMatch(nullptr, "a"));
   EXPECT_FALSE(FindMatch::isMatch("a", nullptr));
}

TEST(FindMatch, ManyStarsDoNotBacktrackWithoutEnd)
{
   std::string pattern;
   // Thirty "*a" pairs and a "*b" run against 20000 letters without a 'b'. A matcher that retried
   // each split between the stars would practically never finish, so the test guards running time
   // as well as the result.
   for (int i = 0; i < 30; i++)
      pattern += "*a";
   pattern += "*b";
   std::string text(20000, 'a');
   EXPECT_FALSE(FindMatch::isMatch(pattern.c_str(), text.c_str(), false));
   // The same long search must succeed once the final 'b' exists.
   text += "b";
   EXPECT_TRUE(FindMatch::isMatch(pattern.c_str(), text.c_str(), false));
}

TEST(FindMatch, IsMatchAnyTriesEveryTabSeparatedPattern)
{
   EXPECT_TRUE(FindMatch::isMatchAny("*.png\t*.jpg", "a.jpg"));
   // Without the third argument letter case is ignored.
   EXPECT_TRUE(FindMatch::isMatchAny("*.png\t*.jpg", "A.PNG"));
   EXPECT_FALSE(FindMatch::isMatchAny("*.png\t*.jpg", "A.PNG", true));
   EXPECT_FALSE(FindMatch::isMatchAny("*.png\t*.jpg", "a.gif"));
   // Empty pieces are no patterns.
   EXPECT_FALSE(FindMatch::isMatchAny("\t*.png\t", ""));
   EXPECT_TRUE(FindMatch::isMatchAny("\t*.png\t", "x.png"));
   EXPECT_FALSE(FindMatch::isMatchAny("", ""));
   EXPECT_FALSE(FindMatch::isMatchAny(nullptr, "a"));
}

TEST(FindMatch, CollectsMatchesUpToItsMaximum)
{
   FindMatch matcher("*.cs", 2);
   const char* names[] = {"main.CS", "art.png", "game.cs", "client.cs"};
   EXPECT_TRUE(matcher.findMatch(names[0]));
   // A name that does not fit takes up none of the two places.
   EXPECT_FALSE(matcher.findMatch(names[1]));
   EXPECT_FALSE(matcher.isFull());
   EXPECT_TRUE(matcher.findMatch(names[2]));
   EXPECT_TRUE(matcher.isFull());
   // "client.cs" fits the pattern and is refused only because two matches are already held.
   EXPECT_FALSE(matcher.findMatch(names[3]));
   ASSERT_EQ(matcher.numMatches(), 2u);
   // The names are kept as passed, not copied.
   EXPECT_EQ(matcher.getMatches()[0], names[0]);
   // These comparisons are between pointers, so a caller must keep its names alive for as long as
   // it uses the matches.
   EXPECT_EQ(matcher.getMatches()[1], names[2]);
}

TEST(FindMatch, UpperCasesPatternAndName)
{
   FindMatch matcher("Data/*.Png", 10);
   // The names match in either letter case whether the second argument is true or false.
   EXPECT_TRUE(matcher.findMatch("data/ship.PNG", true));
   EXPECT_TRUE(matcher.findMatch("DATA/x.png", false));
   EXPECT_FALSE(matcher.findMatch("data/x.jpg"));
   EXPECT_FALSE(matcher.findMatch(nullptr));
}

TEST(FindMatch, RefusesNamesTooLongForItsBuffer)
{
   // The pattern accepts these names whatever they contain, so only their length can cause a
   // refusal.
   FindMatch matcher("*", 10);
   // One character less than MaxNameLength leaves room for the terminating zero.
   std::string longest(FindMatch::MaxNameLength - 1, 'n');
   std::string tooLong(FindMatch::MaxNameLength, 'n');
   EXPECT_TRUE(matcher.findMatch(longest.c_str()));
   EXPECT_FALSE(matcher.findMatch(tooLong.c_str()));
   EXPECT_EQ(matcher.numMatches(), 1u);

   // A collector can be built with a null pattern, but then it matches nothing.
   FindMatch nullPattern(nullptr, 1);
   EXPECT_FALSE(nullPattern.findMatch("a"));
}
