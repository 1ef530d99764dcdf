// The platform string routines: bounded appending and formatting, scanning limits, number and
// boolean conversion, ASCII-only classes and case folding, and the standard-library behaviours
// they stand for.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <string>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "core/memory.h"
#include "platform/platformString.h"

// Calls the platform string routines on small local buffers and compares the returned values, the
// text and, for the bounded routines, the bytes just past the permitted size. Buffers filled with
// 'x' beforehand make a write beyond the limit visible. The tests share no variables, but two
// depend on the order of their calls. The locale test switches the thread's locale and must put it
// back before the locale is freed. The tokenizing test continues one text over several calls.
TEST(PlatformString, AppendListWithSizeOneWritesOnlyTheNul)
{
   char buffer[4] = {'x', 'x', 'x', 'x'};
   EXPECT_EQ(strAppendList(buffer, 1, "abc", "def", nullptr), buffer);
   EXPECT_EQ(buffer[0], 0);
   EXPECT_EQ(buffer[1], 'x');
}

TEST(PlatformString, AppendListWithSizeZeroWritesNothing)
{
   char buffer[2] = {'x', 'x'};
   // Size 0 leaves no room even for the NUL, so the first byte must keep its 'x'.
   strAppendList(buffer, 0, "abc", nullptr);
   EXPECT_EQ(buffer[0], 'x');
}

TEST(PlatformString, AppendListCopiesEverythingWhenItFits)
{
   char buffer[16];
   std::memset(buffer, 'x', sizeof(buffer));
   // Nine characters and the NUL fill the size of 10 exactly, so byte 10 is the first that must
   // stay 'x'. The empty string adds nothing and does not end the list; the nullptr does.
   strAppendList(buffer, 10, "abc", "", "def", "ghi", nullptr);
   EXPECT_STREQ(buffer, "abcdefghi");
   EXPECT_EQ(buffer[10], 'x');
}

TEST(PlatformString, AppendListCutsAndPassesOverTheRest)
{
   char buffer[16];
   std::memset(buffer, 'x', sizeof(buffer));
   // Size 6 leaves room for five characters: "abc" fits whole, "def" is cut to "de" and "ghi" is
   // dropped.
   strAppendList(buffer, 6, "abc", "def", "ghi", nullptr);
   EXPECT_STREQ(buffer, "abcde");
   EXPECT_EQ(buffer[6], 'x');
}

TEST(PlatformString, FormatCutsAndReturnsTheFullLength)
{
   char buffer[256];
   std::string text(300, 'a');
   // The result is the length the whole text would need, as with snprintf, so a result of at least
   // the buffer size tells the caller that the text was cut: here 300, with 255 characters kept.
   EXPECT_EQ(strFormat(buffer, sizeof(buffer), "%s", text.c_str()), 300);
   EXPECT_EQ(std::strlen(buffer), 255u);
   EXPECT_EQ(buffer[255], 0);
   EXPECT_EQ(strFormat(buffer, sizeof(buffer), "%d-%s", 42, "x"), 4);
   EXPECT_STREQ(buffer, "42-x");
}

TEST(PlatformString, FormatIntoZeroSizeOnlyMeasures)
{
   char untouched = 'x';
   // Only the five digits are counted; not even a NUL may be written into the single char.
   EXPECT_EQ(strFormat(&untouched, 0, "%d", 12345), 5);
   EXPECT_EQ(untouched, 'x');
}

TEST(PlatformString, ScanWithTwentyOneConversionsTouchesNothing)
{
   int v[21];
   for (int& value : v)
      value = -1;
   const char* format = "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d";
   // One conversion too many refuses the whole call instead of reading the first twenty. The -1
   // set beforehand proves it, since no number in the input is -1.
   EXPECT_EQ(strScan("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21", format, &v[0], &v[1],
                     &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
                     &v[13], &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20]),
             0);
   for (int value : v)
      EXPECT_EQ(value, -1);
}

TEST(PlatformString, ScanWithTwentyConversionsReadsThemAll)
{
   int v[20] = {};
   const char* format = "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d";
   // Twenty is accepted and twenty-one, in the test above, is not, so the two tests together fix
   // the limit from both sides.
   EXPECT_EQ(strScan("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20", format, &v[0], &v[1], &v[2],
                     &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13],
                     &v[14], &v[15], &v[16], &v[17], &v[18], &v[19]),
             20);
   EXPECT_EQ(v[0], 1);
   EXPECT_EQ(v[19], 20);
}

TEST(PlatformString, ScanDoubledPercentIsNoConversion)
{
   int value = 0;
   // "%%" matches the '%' in the text without storing anything, so it adds nothing to the result
   // and takes no pointer.
   EXPECT_EQ(strScan("75%", "%d%%", &value), 1);
   EXPECT_EQ(value, 75);
   float x = 0, y = 0;
   char word[8] = {};
   // The width 7 leaves the eighth byte of word for the NUL.
   EXPECT_EQ(strScan("1.5 2.25 abc", "%f %f %7s", &x, &y, word), 3);
   EXPECT_FLOAT_EQ(x, 1.5f);
   EXPECT_FLOAT_EQ(y, 2.25f);
   EXPECT_STREQ(word, "abc");
}

TEST(PlatformString, StrToBoolTable)
{
   // The numeric rows are judged by their value as a fraction: "0.5" is true although it would be
   // 0 as an integer, while "0.0" is false. "truex" is false because the word must match to its
   // end and the text holds no number.
   struct Case
   {
      const char* text;
      bool expected;
   } cases[] = {
      {"TRUE", true}, {"True", true}, {"true", true}, {"1", true},  {"0.5", true},  {"-3", true},
      {"false", false}, {"0", false}, {"yes", false}, {"", false}, {"truex", false}, {"0.0", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(strToBool(c.text), c.expected) << '"' << c.text << '"';
}

TEST(PlatformString, NumberConversions)
{
   // Leading spaces are skipped and reading stops at the first character that cannot belong to the
   // number; a text without a number gives 0.
   EXPECT_EQ(strToInt("  42abc"), 42);
   EXPECT_EQ(strToInt("-17"), -17);
   EXPECT_EQ(strToInt("abc"), 0);
   // Numbers out of range are held at the nearer end of S32 instead of wrapping.
   EXPECT_EQ(strToInt("99999999999"), S32_MAX);
   EXPECT_EQ(strToInt("-99999999999"), S32_MIN);
   // The exponent is part of the number, 2.5 times 10, and the 'x' after it ends the reading.
   EXPECT_FLOAT_EQ(strToFloat(" 2.5e1x"), 25.0f);
   EXPECT_FLOAT_EQ(strToFloat("-0.125"), -0.125f);
   EXPECT_EQ(strToFloat("nothing"), 0.0f);
}

namespace
{
namespace fs = std::filesystem;

// A locale whose decimal separator is a comma, compiled by localedef into a folder of the
// test's own, so that the check does not depend on the locales a machine has installed.
class CommaLocale
{
public:
   // Any step that fails leaves mLocale null, which get() passes on. The order matters: the
   // definition must be compiled before newlocale looks for it, and LOCPATH must name the folder
   // during that lookup. The variable belongs to the whole process, so its old state is put back
   // at once.
   CommaLocale()
   {
      // mkdtemp writes the folder's name over the X's, so this must be a writable array.
      char pattern[] = "/tmp/commaLocale.XXXXXX";
      if (!mkdtemp(pattern))
         return;
      mFolder = pattern;
      // The unnamed stream closes at the end of this statement, so the file is complete when
      // localedef reads it.
      std::ofstream(mFolder / "comma.def") << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                              "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\n"
                                              "grouping -1\nEND LC_NUMERIC\n";
      // localedef reports the categories left out, so only the locale it makes counts.
      std::string command = "localedef -c -i " + (mFolder / "comma.def").string() + " -f ANSI_X3.4-1968 " +
                            (mFolder / "comma").string() + " >/dev/null 2>&1";
      [[maybe_unused]] int status = std::system(command.c_str());
      const char* oldPath = std::getenv("LOCPATH");
      // Copied because the pointer from getenv may no longer be valid after the setenv below.
      std::string saved = oldPath ? oldPath : "";
      setenv("LOCPATH", mFolder.c_str(), 1);
      {
#ifdef __SANITIZE_ADDRESS__
         // The C library keeps a copy of the LOCPATH search list that it never frees.
         __lsan::ScopedDisabler searchListLeak;
#endif
         mLocale = newlocale(LC_ALL_MASK, "comma", locale_t(0));
      }
      if (oldPath)
         setenv("LOCPATH", saved.c_str(), 1);
      else
         unsetenv("LOCPATH");
   }
   // An empty mFolder means that mkdtemp failed and there is nothing to remove.
   ~CommaLocale()
   {
      if (mLocale)
         freelocale(mLocale);
      if (!mFolder.empty())
         fs::remove_all(mFolder);
   }

   // Null when no locale could be made. The object keeps ownership, so the handle must not be used
   // after it is gone.
   locale_t get() const { return mLocale; }

private:
   fs::path mFolder;
   locale_t mLocale = locale_t(0);
};
} // namespace

TEST(PlatformString, NumbersIgnoreTheThreadLocale)
{
   CommaLocale comma;
   if (!comma.get())
      GTEST_SKIP() << "localedef could not make a decimal-comma locale";
   // Affects the calling thread only. The results are gathered in local variables and checked
   // after the old locale is back, which must happen before comma's destructor frees the locale in
   // use.
   locale_t previous = uselocale(comma.get());
   char check[32];
   std::snprintf(check, sizeof(check), "%.2f", 1.5);
   char buffer[32];
   strFormat(buffer, sizeof(buffer), "%.2f", 1.5);
   float scanned = 0;
   // Read with a decimal comma, "2.75" would stop at the point and give 2; likewise "0.5" below
   // would give 0 and so false.
   int count = strScan("2.75", "%f", &scanned);
   F32 converted = strToFloat("3.25");
   bool fromText = strToBool("0.5");
   uselocale(previous);
   // The C library itself writes a comma in that locale.
   EXPECT_STREQ(check, "1,50");
   EXPECT_STREQ(buffer, "1.50");
   EXPECT_EQ(count, 1);
   EXPECT_FLOAT_EQ(scanned, 2.75f);
   EXPECT_FLOAT_EQ(converted, 3.25f);
   EXPECT_TRUE(fromText);
}

TEST(PlatformString, CharacterClassesAreAsciiOnly)
{
   for (int c = 0; c < 256; c++)
   {
      bool digit = c >= '0' && c <= '9';
      bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      bool space = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
      EXPECT_EQ(isDigitChar(U8(c)), digit) << c;
      EXPECT_EQ(isAlphaChar(U8(c)), alpha) << c;
      EXPECT_EQ(isAlnumChar(U8(c)), alpha || digit) << c;
      EXPECT_EQ(isSpaceChar(U8(c)), space) << c;
   }
   EXPECT_FALSE(isAlphaChar(U8(0xE9)));
   // Where char is signed this value is negative, so the test covers both the unsigned and the
   // signed form of the byte.
   EXPECT_FALSE(isAlphaChar(char(0xE9)));
}

TEST(PlatformString, CaseFoldingIsAsciiOnly)
{
   // The two bytes above 0x7F must survive both foldings. '[', '_' and ']' lie between 'Z' and 'a'
   // and catch a letter range that is too wide.
   char text[] = "Mixed \xC3\xA9 Case_[z]";
   EXPECT_EQ(strToUpper(text), text);
   EXPECT_STREQ(text, "MIXED \xC3\xA9 CASE_[Z]");
   EXPECT_EQ(strToLower(text), text);
   EXPECT_STREQ(text, "mixed \xC3\xA9 case_[z]");
}

TEST(PlatformString, Comparisons)
{
   EXPECT_EQ(strCompare("abc", "abc"), 0);
   EXPECT_LT(strCompare("abc", "abd"), 0);
   // Bytes compare as unsigned: 0xE9 is 233 and sorts after 'a', 97, although it is negative as a
   // signed char.
   EXPECT_GT(strCompare("\xE9", "a"), 0);
   EXPECT_EQ(strCompareNoCase("HeLLo", "hello"), 0);
   EXPECT_LT(strCompareNoCase("apple", "BANANA"), 0);
   EXPECT_GT(strCompareNoCase("abc", "AB"), 0);
   // Letters fold to lower case, so '_' (0x5F) sorts before 'a' (0x61) even against 'A'.
   EXPECT_LT(strCompareNoCase("_", "A"), 0);
   // These are the UTF-8 forms of one accented letter in both cases; they stay different because
   // only ASCII letters are folded.
   EXPECT_NE(strCompareNoCase("\xC3\xA9", "\xC3\x89"), 0);
   EXPECT_EQ(strCompareN("abcX", "abcY", 3), 0);
   EXPECT_LT(strCompareN("abcX", "abcY", 4), 0);
   EXPECT_EQ(strCompareNNoCase("ABCx", "abcy", 3), 0);
   EXPECT_NE(strCompareNNoCase("ABCx", "abcy", 4), 0);
   // The count exceeds both texts, so the comparison has to end at their NUL.
   EXPECT_EQ(strCompareNNoCase("ab", "AB", 10), 0);
   // Runs of equal bytes and of letters that differ in case alone, in either order.
   EXPECT_EQ(strCompareNoCase("growthNamed12", "growthNAMED12"), 0);
   EXPECT_EQ(strCompareNoCase("GROWTHnamed12", "growthNamed12"), 0);
   EXPECT_GT(strCompareNoCase("growthNamed13", "GROWTHnamed12"), 0);
   EXPECT_LT(strCompareNoCase("growthNamed1", "growthNAMED12"), 0);
   // The first 13 characters end with the "12", which leaves the differing 'x' and 'y' out.
   EXPECT_EQ(strCompareNNoCase("growthNamed12x", "growthNAMED12y", 13), 0);
   EXPECT_EQ(strCompareWide(u"abc", u"abc"), 0);
   EXPECT_LT(strCompareWide(u"ab", u"abc"), 0);
   EXPECT_GT(strCompareWide(u"\u20AC", u"a"), 0);
}

TEST(PlatformString, CopyingAndAppending)
{
   char buffer[16];
   EXPECT_EQ(strCopy(buffer, "abc"), buffer);
   strAppend(buffer, "de");
   EXPECT_STREQ(buffer, "abcde");
   strAppendN(buffer, "fghij", 2);
   EXPECT_STREQ(buffer, "abcdefg");
   EXPECT_EQ(strLength(buffer), 7u);

   char padded[6];
   std::memset(padded, 'x', sizeof(padded));
   // A source shorter than the count is padded with NULs up to it: two letters, three NULs, and
   // the sixth byte untouched.
   strCopyN(padded, "ab", 5);
   EXPECT_EQ(std::memcmp(padded, "ab\0\0\0x", 6), 0);
   // A source longer than the count gets no NUL. The zeros after "abc" are left from the call
   // before, so whoever copies this way must add the terminator.
   strCopyN(padded, "abcdefgh", 3);
   EXPECT_EQ(std::memcmp(padded, "abc\0\0x", 6), 0);
}

TEST(PlatformString, Searching)
{
   char text[] = "a/b/c";
   EXPECT_EQ(strFindChar(text, '/'), text + 1);
   EXPECT_EQ(strFindCharReverse(text, '/'), text + 3);
   EXPECT_EQ(strFindChar(text, 'z'), nullptr);
   const char* constant = "hello world";
   EXPECT_EQ(strFindString(constant, "wor"), constant + 6);
   EXPECT_EQ(strFindString(constant, "xyz"), nullptr);
   // The first 3 is the index of the comma, the second the length of a text with no match; the
   // result alone does not tell them apart.
   EXPECT_EQ(strSpanExcluding("abc,def", ",;"), 3u);
   EXPECT_EQ(strSpanExcluding("abc", ",;"), 3u);
}

TEST(PlatformString, Tokenize)
{
   EXPECT_EQ(strTokenize(nullptr, " "), nullptr);
   char text[] = "  one two,,three ";
   // The text is given once and nullptr continues it, so these calls must keep their order.
   // Neighbouring separators count as one: ",," yields no empty token.
   EXPECT_STREQ(strTokenize(text, " ,"), "one");
   EXPECT_STREQ(strTokenize(nullptr, " ,"), "two");
   EXPECT_STREQ(strTokenize(nullptr, " ,"), "three");
   EXPECT_EQ(strTokenize(nullptr, " ,"), nullptr);
}

TEST(PlatformString, SortElements)
{
   int values[] = {5, 3, 9, 1, 7};
   sortElements(values, 5, sizeof(int), [](const void* a, const void* b) {
      // The difference serves as the sign because values this small cannot overflow it.
      return *static_cast<const int*>(a) - *static_cast<const int*>(b);
   });
   const int expected[] = {1, 3, 5, 7, 9};
   EXPECT_EQ(std::memcmp(values, expected, sizeof(values)), 0);
}

TEST(PlatformString, DuplicateMakesAnOwnedCopy)
{
   char source[] = "copy me";
   char* copy = strDuplicate(source, __FILE__, __LINE__);
   // Changing the source after the call shows that the copy has its own storage, which the caller
   // releases through Memory::free.
   source[0] = 'X';
   EXPECT_STREQ(copy, "copy me");
   Memory::free(copy);
}

TEST(PlatformString, PrintGoesToStandardOutput)
{
   testing::internal::CaptureStdout();
   Platform::print("%s %d %.1f\n", "value", 7, 0.5);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "value 7 0.5\n");
}
