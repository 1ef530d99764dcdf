// TokenList: picking, counting, replacing and removing separator-delimited tokens.
#include <gtest/gtest.h>

#include <string>

#include "core/tokenList.h"

TEST(TokenList, GetToken)
{
   struct Case
   {
      const char* text;
      U32 index;
      const char* separators;
      const char* expected;
   };
   const Case cases[] = {
      {"a  b", 0, " ", "a"},
      {"a  b", 1, " ", ""}, // two separators in a row enclose an empty token
      {"a  b", 2, " ", "b"},
      {"a  b", 3, " ", ""},
      {"one\ttwo three", 1, " \t", "two"},
      {"one\ttwo three", 2, " \t", "three"},
      {"", 0, " ", ""},
      {"x,y", 1, ",", "y"},
      {"a\xe9" "b\xe9" "c", 1, "\xe9", "b"}, // separators above 127 compare as unsigned bytes
      {"abc", 0, "", "abc"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(TokenList::getToken(c.text, c.index, c.separators), c.expected)
         << c.text << " [" << c.index << "]";
}

TEST(TokenList, GetTokens)
{
   struct Case
   {
      const char* text;
      U32 first;
      U32 last;
      const char* expected;
   };
   const Case cases[] = {
      {"a b c d", 1, 2, "b c"},
      {"a b c d", 0, 0, "a"},
      {"a b c d", 0, 3, "a b c d"},
      {"a b c d", 2, 9, "c d"}, // the text ends before last
      {"a b c d", 2, 1, ""},    // first greater than last
      {"a b c d", 4, 5, ""},    // fewer than first + 1 tokens
      {"a  b c", 0, 1, "a "},   // the empty token 1 keeps its separator before it
      {"a b c ", 1, 2, "b c"},  // the separator ending the text is dropped
   };
   for (const Case& c : cases)
      EXPECT_STREQ(TokenList::getTokens(c.text, c.first, c.last, " "), c.expected)
         << c.text << " [" << c.first << ".." << c.last << "]";
}

TEST(TokenList, GetTokenCount)
{
   struct Case
   {
      const char* text;
      U32 expected;
   };
   const Case cases[] = {{"", 0},     {"a", 1},      {"a  b", 3}, {"a b ", 2},
                         {" ", 1},    {"  ", 2},     {"a\tb c", 3}, {" a", 2}};
   for (const Case& c : cases)
      EXPECT_EQ(TokenList::getTokenCount(c.text, " \t"), c.expected) << "'" << c.text << "'";
}

TEST(TokenList, SetToken)
{
   struct Case
   {
      const char* text;
      U32 index;
      const char* token;
      const char* expected;
   };
   const Case cases[] = {
      {"a", 2, "x", "a  x"},       // extended with copies of the first separator
      {"a b c", 1, "xyz", "a xyz c"},
      {"a b c", 0, "x", "x b c"},
      {"a b c", 2, "x", "a b x"},
      {"a b c", 3, "x", "a b c x"},
      {"a  c", 1, "x", "a x c"},   // an empty token is replaced too
      {"a b ", 2, "x", "a b x"},
      {"", 0, "x", "x"},
      {"", 1, "x", " x"},
      {"a b c", 1, "", "a  c"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(TokenList::setToken(c.text, c.index, c.token, " "), c.expected)
         << c.text << " [" << c.index << "]";
   // The first of several separators pads.
   EXPECT_STREQ(TokenList::setToken("a", 2, "x", "\t "), "a\t\tx");
}

TEST(TokenList, RemoveToken)
{
   struct Case
   {
      const char* text;
      U32 index;
      const char* expected;
   };
   const Case cases[] = {
      {"a b c", 2, "a b"},
      {"a b c", 0, "b c"},
      {"a b c", 1, "a c"},
      {"a b c", 5, "a b c"},
      {"a", 0, ""},
      {"a  c", 1, "a c"},
      {"", 0, ""},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(TokenList::removeToken(c.text, c.index, " "), c.expected)
         << c.text << " [" << c.index << "]";

   const char* text = "a b c";
   EXPECT_EQ(TokenList::removeToken(text, 5, " "), text); // the unchanged input itself
}

TEST(TokenList, ResultCanBeFedBackIn)
{
   const char* tokens = TokenList::getTokens("w x y z", 1, 3, " ");
   EXPECT_STREQ(tokens, "x y z");
   const char* set = TokenList::setToken(tokens, 1, "long replacement token", " ");
   EXPECT_STREQ(set, "x long replacement token z");
   const char* removed = TokenList::removeToken(set, 0, " ");
   EXPECT_STREQ(removed, "long replacement token z");
   EXPECT_STREQ(TokenList::getToken(removed, 3, " "), "z");
}

TEST(TokenList, ResultsLongerThan1023CharactersAreWhole)
{
   std::string longToken(5000, 'q');
   std::string text = "a " + longToken + " b";
   std::string got = TokenList::getToken(text.c_str(), 1, " ");
   EXPECT_EQ(got, longToken);
   got = TokenList::getTokens(text.c_str(), 0, 2, " ");
   EXPECT_EQ(got, text);
   got = TokenList::setToken("a b", 1, longToken.c_str(), " ");
   EXPECT_EQ(got, "a " + longToken);
   got = TokenList::setToken("a", 3000, "x", " ");
   EXPECT_EQ(got, "a" + std::string(3000, ' ') + "x");
   got = TokenList::removeToken(text.c_str(), 0, " ");
   EXPECT_EQ(got, longToken + " b");
}

// A walk of a text's tokens by index starts each call where the last one found its token; the
// calls below follow one another, so that each meets what the calls before it left: a text that
// begins like the last one but differs within the part found, a shorter text, other separators,
// an index before the last, the last result passed back in, and the changing and removing calls.
TEST(TokenList, CallsInTurnFindTheTokensAFreshScanFinds)
{
   struct Call
   {
      enum Kind
      {
         Get,
         Set,
         Remove,
      } kind;
      const char* text;
      U32 index;
      const char* separators;
      const char* expected;
   };
   const Call calls[] = {
      {Call::Get, "a b c d e", 0, " ", "a"},
      {Call::Get, "a b c d e", 1, " ", "b"},
      {Call::Get, "a b c d e", 3, " ", "d"},
      {Call::Get, "a b c d e", 4, " ", "e"},
      {Call::Get, "a b c d e", 5, " ", ""},
      {Call::Get, "a b cxd e f", 3, " ", "e"}, // differs before the last token found
      {Call::Get, "a b c d", 3, " ", "d"},
      {Call::Get, "a b", 3, " ", ""},          // shorter than the part found before
      {Call::Get, "a b c d e", 3, " ", "d"},
      {Call::Get, "a b c d e", 1, " ", "b"},   // an index before the last
      {Call::Get, "a b c,d e", 3, ",", ""},    // other separators
      {Call::Get, "a b c,d e", 1, ",", "d e"},
      {Call::Get, "a b c,d e", 2, " ", "c,d"},
      {Call::Set, "a b c,d e", 3, " ", "a b c,d X"},
      {Call::Get, "a b c,d X", 3, " ", "X"},
      {Call::Remove, "a b c,d X", 2, " ", "a b X"},
      {Call::Get, "a b X", 2, " ", "X"},
      {Call::Get, "a b X", 2, " \t", "X"},
      {Call::Get, "a\tb X", 2, " \t", "X"},
      {Call::Get, "a\tb X", 2, " ", ""},
   };
   for (const Call& c : calls)
   {
      const char* result = c.kind == Call::Get   ? TokenList::getToken(c.text, c.index, c.separators)
                           : c.kind == Call::Set ? TokenList::setToken(c.text, c.index, "X", c.separators)
                                                 : TokenList::removeToken(c.text, c.index, c.separators);
      EXPECT_STREQ(result, c.expected) << c.text << " [" << c.index << "] by '" << c.separators << "'";
   }

   // The result of one call passed back in as the text of the next, token by token.
   const char* words = TokenList::getTokens("p q r s t u", 1, 5, " ");
   const std::string expected[] = {"q", "r", "s", "t", "u"};
   for (U32 i = 0; i < 5; i++)
   {
      const char* whole = TokenList::getTokens(words, 0, 4, " ");
      EXPECT_EQ(TokenList::getToken(whole, i, " "), expected[i]);
      words = whole;
   }
}
