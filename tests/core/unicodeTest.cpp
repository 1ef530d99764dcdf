// UTF-8 / UTF-16 conversion: single characters, malformed and overlong input, cut and
// zero-sized destinations, the exact-size copies, the UTF-16 helpers and the charset names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/frameAllocator.h"
#include "core/unicode.h"

namespace
{
// One decoder input with the character it must give and the number of bytes it must report as
// consumed, which is how far a caller steps to reach the next character.
struct Utf8Case
{
   const char* name;
   const char* bytes;
   UTF32 expected;
   U32 used;
};

// The rows keep two rules apart. A sequence of the right shape whose value is refused (a
// surrogate, above 0xFFFF, or longer than needed) is consumed whole and gives a single 0xFFFD. A
// sequence broken off by a wrong byte consumes its lead byte only, so the bytes after it are
// decoded afresh: E2 41 41 uses 1 and leaves both letters to be read. That also keeps a cut
// sequence from stepping over the terminator.
const Utf8Case kUtf8Cases[] = {
   {"ascii", "A", 0x41, 1},
   {"two bytes", "\xC3\xA9", 0xE9, 2},
   {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
   {"largest basic plane", "\xEF\xBF\xBF", 0xFFFF, 3},
   {"lead before terminator", "\xC3", 0xFFFD, 1},
   {"lead before ascii", "\xE2\x41\x41", 0xFFFD, 1},
   {"three-byte lead cut short", "\xE2\x82", 0xFFFD, 1},
   {"stray continuation", "\x80", 0xFFFD, 1},
   {"byte FE", "\xFE\x80", 0xFFFD, 1},
   {"byte FF", "\xFF", 0xFFFD, 1},
   {"encoded surrogate", "\xED\xA0\x80", 0xFFFD, 3},
   {"four bytes above the plane", "\xF0\x9F\x98\x80", 0xFFFD, 4},
   {"five bytes", "\xF8\x88\x80\x80\x80", 0xFFFD, 5},
   {"six bytes", "\xFC\x84\x80\x80\x80\x80", 0xFFFD, 6},
   {"overlong NUL", "\xC0\x80", 0xFFFD, 2},
   {"overlong slash two bytes", "\xC0\xAF", 0xFFFD, 2},
   {"overlong C1", "\xC1\xBF", 0xFFFD, 2},
   {"overlong slash three bytes", "\xE0\x80\xAF", 0xFFFD, 3},
   {"overlong 0x7FF in three bytes", "\xE0\x9F\xBF", 0xFFFD, 3},
   {"smallest three-byte form", "\xE0\xA0\x80", 0x800, 3},
   {"overlong in four bytes", "\xF0\x80\x80\xAF", 0xFFFD, 4},
};
} // namespace

TEST(Unicode, OneUTF8toUTF32Table)
{
   for (const Utf8Case& c : kUtf8Cases)
   {
      // No row expects 99, so a call that leaves the count unwritten fails.
      U32 used = 99;
      EXPECT_EQ(oneUTF8toUTF32(c.bytes, &used), c.expected) << c.name;
      EXPECT_EQ(used, c.used) << c.name;
   }
}

TEST(Unicode, OneUTF8toUTF32AcceptsNullCount)
{
   EXPECT_EQ(oneUTF8toUTF32("\xC3\xA9", nullptr), 0xE9u);
}

TEST(Unicode, OneUTF16toUTF32)
{
   // D83D DE00 is a well-formed pair for 0x1F600. It lies above 0xFFFF and is therefore replaced,
   // but both units are consumed, while an unpaired half consumes just itself.
   const UTF16 pair[] = {0xD83D, 0xDE00, 0};
   const UTF16 lowAlone[] = {0xDE00, 0x41, 0};
   const UTF16 highAlone[] = {0xD800, 0x41, 0};
   // The unit after this high half is the terminator, so the count must stay 1 or a caller would
   // step past the end of the text.
   const UTF16 highAtEnd[] = {0xDBFF, 0};
   const UTF16 plain[] = {0x20AC, 0};
   U32 used = 0;
   EXPECT_EQ(oneUTF16toUTF32(pair, &used), 0xFFFDu);
   EXPECT_EQ(used, 2u);
   EXPECT_EQ(oneUTF16toUTF32(lowAlone, &used), 0xFFFDu);
   EXPECT_EQ(used, 1u);
   EXPECT_EQ(oneUTF16toUTF32(highAlone, &used), 0xFFFDu);
   EXPECT_EQ(used, 1u);
   EXPECT_EQ(oneUTF16toUTF32(highAtEnd, &used), 0xFFFDu);
   EXPECT_EQ(used, 1u);
   EXPECT_EQ(oneUTF16toUTF32(plain, &used), 0x20ACu);
   EXPECT_EQ(used, 1u);
   EXPECT_EQ(oneUTF16toUTF32(plain), 0x20ACu);
}

TEST(Unicode, OneUTF32toUTF8)
{
   // The values stand on both sides of each change in length: 0x7F is the last one-byte form and
   // 0x80 the first of two bytes, 0x7FF the last of two and 0x800 the first of three. EF BF BD is
   // 0xFFFD, which replaces the surrogate and the value above 0xFFFF.
   struct Case
   {
      UTF32 value;
      const char* bytes;
   } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0x1F600, "\xEF\xBF\xBD"},
   };
   for (const Case& c : cases)
   {
      char out[4] = {};
      U32 written = oneUTF32toUTF8(c.value, out);
      EXPECT_EQ(written, std::strlen(c.bytes)) << std::hex << c.value;
      // The returned count bounds the bytes, so the check does not depend on the encoder writing a
      // terminator.
      EXPECT_EQ(std::string(out, written), c.bytes) << std::hex << c.value;
   }
}

TEST(Unicode, RoundTripOfEveryBasicPlaneCharacter)
{
   // Zero is left out because its byte would read as the end of the text.
   for (UTF32 value = 1; value <= 0xFFFF; value++)
   {
      // The longest form written is three bytes, so at least one zero always follows and the
      // decoder sees terminated text.
      char bytes[4] = {};
      U32 written = oneUTF32toUTF8(value, bytes);
      U32 used = 0;
      UTF32 back = oneUTF8toUTF32(bytes, &used);
      ASSERT_EQ(used, written) << std::hex << value;
      // Surrogates were already encoded as 0xFFFD and come back as that, still with equal byte
      // counts. ASSERT ends the test at the first mismatch instead of reporting thousands.
      ASSERT_EQ(back, (value >= 0xD800 && value <= 0xDFFF) ? 0xFFFDu : value) << std::hex << value;
   }
}

TEST(Unicode, ConvertUTF8toUTF16CutsAndTerminates)
{
   UTF16 out[5];
   std::fill(std::begin(out), std::end(out), UTF16(0x7777));
   // Five units hold four characters and the terminator, which the returned count leaves out. The
   // 0x7777 fill shows that the final zero was really stored.
   EXPECT_EQ(convertUTF8toUTF16("abcdefghij", out, 5), 4u);
   EXPECT_EQ(out[0], u'a');
   EXPECT_EQ(out[3], u'd');
   EXPECT_EQ(out[4], 0);
}

TEST(Unicode, ConvertUTF8toUTF16MixedText)
{
   UTF16 out[16];
   // a, e-acute, euro, an emoji (replaced), a stray continuation byte (replaced), z
   EXPECT_EQ(convertUTF8toUTF16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80z", out, 16), 6u);
   const UTF16 expected[] = {u'a', 0xE9, 0x20AC, 0xFFFD, 0xFFFD, u'z', 0};
   // The seventh comparison covers the terminator, which is not part of the returned 6.
   for (U32 i = 0; i < 7; i++)
      EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(Unicode, ConversionsIntoZeroSizeWriteNothing)
{
   // With size 0 there is no room even for a terminator, so the first element must keep its fill.
   UTF16 wide[2] = {0x7777, 0x7777};
   EXPECT_EQ(convertUTF8toUTF16("abc", wide, 0), 0u);
   EXPECT_EQ(wide[0], 0x7777);
   char narrow[2] = {'x', 'x'};
   EXPECT_EQ(convertUTF16toUTF8(u"abc", narrow, 0), 0u);
   EXPECT_EQ(narrow[0], 'x');
}

TEST(Unicode, ConvertUTF16toUTF8NeedsFourFreeBytesPerCharacter)
{
   char out[8];
   std::memset(out, 'x', sizeof(out));
   // A character is written only while four bytes are free, enough for the longest form and the
   // terminator. After "a" three of the four remain, so "b" is dropped although it would fit. One
   // euro sign fills the same four bytes exactly, and with three bytes or fewer only the
   // terminator is written.
   EXPECT_EQ(convertUTF16toUTF8(u"abc", out, 4), 1u);
   EXPECT_STREQ(out, "a");
   EXPECT_EQ(convertUTF16toUTF8(u"\u20AC\u20AC", out, 4), 3u);
   EXPECT_STREQ(out, "\xE2\x82\xAC");
   EXPECT_EQ(convertUTF16toUTF8(u"abc", out, 3), 0u);
   EXPECT_STREQ(out, "");
   EXPECT_EQ(convertUTF16toUTF8(u"abc", out, 1), 0u);
   EXPECT_EQ(out[0], 0);
}

TEST(Unicode, ConvertUTF16toUTF8ReplacesSurrogates)
{
   // The pair gives one replacement and the lone low half after it another, so the result is 1 + 3
   // + 3 + 1 = 8 bytes.
   const UTF16 text[] = {u'a', 0xD83D, 0xDE00, 0xDC00, u'b', 0};
   char out[32];
   U32 written = convertUTF16toUTF8(text, out, sizeof(out));
   EXPECT_EQ(std::string(out, written), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

// Gives each test its own frame allocator and destroys it afterwards, which the test that needs an
// uninitialised allocator relies on.
class UnicodeFrameTest : public testing::Test
{
protected:
   void SetUp() override { FrameAllocator::init(FrameAllocator::DefaultSize); }
   void TearDown() override { FrameAllocator::destroy(); }
};

TEST_F(UnicodeFrameTest, CreateCopiesAreExactAndReleaseTheirScratch)
{
   U32 mark = FrameAllocator::getWaterMark();
   UTF16* wide = convertUTF8toUTF16_create("caf\xC3\xA9 \xE2\x82\xAC");
   // An unchanged mark shows that the scratch space was given back. The result itself is a
   // separate array that the caller frees with delete[].
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   ASSERT_EQ(utf16Length(wide), 6u);
   EXPECT_EQ(wide[3], 0xE9);
   EXPECT_EQ(wide[5], 0x20AC);
   char* narrow = convertUTF16toUTF8_create(wide);
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   EXPECT_STREQ(narrow, "caf\xC3\xA9 \xE2\x82\xAC");
   delete[] wide;
   delete[] narrow;
}

TEST_F(UnicodeFrameTest, CreateOfNullOrEmptyGivesEmptyText)
{
   // Null gives an allocated empty text and not a null pointer, so the result can be read and
   // deleted like any other.
   UTF16* wide = convertUTF8toUTF16_create(nullptr);
   EXPECT_EQ(wide[0], 0);
   char* narrow = convertUTF16toUTF8_create(nullptr);
   EXPECT_STREQ(narrow, "");
   delete[] wide;
   delete[] narrow;
}

TEST_F(UnicodeFrameTest, CreateOfTextLargerThanTheFrameBufferUsesTheHeap)
{
   // Two million euro signs (6 MB of UTF-8) need 12 MB of UTF-16 scratch and 6 MB of UTF-8
   // scratch, more than the 3 MB frame buffer holds.
   std::string text;
   for (int i = 0; i < 2000000; i++)
      text += "\xE2\x82\xAC";
   UTF16* wide = convertUTF8toUTF16_create(text.c_str());
   ASSERT_EQ(utf16Length(wide), 2000000u);
   char* narrow = convertUTF16toUTF8_create(wide);
   EXPECT_EQ(std::strlen(narrow), text.size());
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
   delete[] wide;
   delete[] narrow;
}

TEST(Unicode, CreateWorksBeforeTheFrameAllocatorExists)
{
   // The test means nothing if an earlier one left the allocator set up, so it stops here in that
   // case.
   ASSERT_FALSE(FrameAllocator::isInitialized());
   UTF16* wide = convertUTF8toUTF16_create("ok");
   EXPECT_EQ(utf16Length(wide), 2u);
   delete[] wide;
}

TEST(Unicode, Utf16Helpers)
{
   const UTF16* text = u"abcab";
   EXPECT_EQ(utf16Length(text), 5u);
   EXPECT_EQ(utf16Length(u""), 0u);
   EXPECT_EQ(utf16FindChar(text, u'b'), text + 1);
   EXPECT_EQ(utf16FindChar(text, u'z'), nullptr);
   EXPECT_EQ(utf16FindChar(nullptr, u'a'), nullptr);
   EXPECT_EQ(utf16FindLastChar(text, u'b'), text + 4);
   EXPECT_EQ(utf16FindLastChar(text, u'a'), text + 3);
   // Searching for 0 finds the terminator itself at offset 5, so the backward search covers it.
   EXPECT_EQ(utf16FindLastChar(text, 0), text + 5);
   EXPECT_EQ(utf16FindLastChar(text, u'z'), nullptr);
   EXPECT_EQ(utf16FindLastChar(nullptr, u'a'), nullptr);
}

TEST(Unicode, Utf8SkipChars)
{
   // The characters start at bytes 0, 1, 3 and 6 and the terminator is at 7, where a count beyond
   // the text stops.
   const char* text = "a\xC3\xA9\xE2\x82\xAC" "b";
   EXPECT_EQ(utf8SkipChars(text, 0), text);
   EXPECT_EQ(utf8SkipChars(text, 1), text + 1);
   EXPECT_EQ(utf8SkipChars(text, 2), text + 3);
   EXPECT_EQ(utf8SkipChars(text, 3), text + 6);
   EXPECT_EQ(utf8SkipChars(text, 4), text + 7);
   EXPECT_EQ(utf8SkipChars(text, 100), text + 7);
}

TEST(Unicode, CharSetNames)
{
   // The position in this array is the charset id. Ids 3 and 4 are two spellings of one name, and
   // dropping either would shift all ids after them.
   const char* expected[] = {"ansi",    "symbol",     "shiftjis", "hangeul", "hangul",
                             "gb2312",  "chinesebig5", "oem",     "johab",   "hebrew",
                             "arabic",  "greek",      "turkish",  "vietnamese", "thai",
                             "easteurope", "russian", "mac",      "baltic"};
   for (U32 id = 0; id < 19; id++)
      EXPECT_STREQ(getCharSetName(id), expected[id]) << id;
   EXPECT_STREQ(getCharSetName(17), "mac");
}

TEST(UnicodeDeathTest, UnknownCharSetIsFatal)
{
   // 19 is the first id past the table. EXPECT_EXIT runs the call in a child process, so the exit
   // does not end the test run.
   EXPECT_EXIT(getCharSetName(19), testing::ExitedWithCode(1),
               "Fatal-ISV: .*getCharSetName - unknown charset! Update table in platformString!");
}
