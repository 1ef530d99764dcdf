// WideStringBuffer: setting, appending, inserting and cutting units, the copies out, the
// lazily rebuilt UTF-8 copy, and ranges that reach past the text.
#include <gtest/gtest.h>

#include <string>

#include "core/frameAllocator.h"
#include "core/wideStringBuffer.h"

namespace
{
// Sets up a frame allocator before each test body. The buffers are locals of the body, so they are
// gone before TearDown destroys it.
class WideStringBufferTest : public testing::Test
{
protected:
   void SetUp() override { FrameAllocator::init(FrameAllocator::DefaultSize); }
   void TearDown() override { FrameAllocator::destroy(); }
};

// Takes the length from the buffer and not from the terminator, so a wrong length shows up in the
// comparison.
std::u16string units(const WideStringBuffer& buffer)
{
   return std::u16string(buffer.getPtr(), buffer.length());
}
} // namespace

TEST_F(WideStringBufferTest, EmptyBufferHoldsOnlyTheTerminator)
{
   WideStringBuffer buffer;
   EXPECT_EQ(buffer.length(), 0u);
   // Even an empty buffer gives a readable pointer, so callers need no null check.
   EXPECT_EQ(buffer.getPtr()[0], 0);
   EXPECT_STREQ(buffer.getPtr8(), "");
}

TEST_F(WideStringBufferTest, ConstructorsAndSet)
{
   WideStringBuffer fromWide(u"ab\u20AC");
   EXPECT_EQ(units(fromWide), u"ab\u20AC");
   WideStringBuffer fromUtf8("caf\xC3\xA9");
   EXPECT_EQ(units(fromUtf8), u"caf\u00E9");
   WideStringBuffer copy(fromUtf8);
   EXPECT_EQ(units(copy), u"caf\u00E9");
   copy.set(u"xyz");
   EXPECT_EQ(units(copy), u"xyz");
   EXPECT_EQ(units(fromUtf8), u"caf\u00E9");
   copy = fromWide;
   EXPECT_EQ(units(copy), u"ab\u20AC");
   copy = copy;
   EXPECT_EQ(units(copy), u"ab\u20AC");
   // The cast selects the UTF-8 overload, as a bare nullptr would fit the UTF-16 one equally well.
   // Null counts as empty text.
   copy.set(static_cast<const UTF8*>(nullptr));
   EXPECT_EQ(copy.length(), 0u);
}

TEST_F(WideStringBufferTest, SetFromEmptyUtf8AfterFetchingTheCopyGivesEmptyText)
{
   WideStringBuffer buffer("hello");
   EXPECT_STREQ(buffer.getPtr8(), "hello");
   // The UTF-8 copy already holds "hello". Setting empty text must mark it stale as well, or
   // getPtr8 would return the old word.
   buffer.set("");
   EXPECT_STREQ(buffer.getPtr8(), "");
   EXPECT_EQ(buffer.length(), 0u);
}

TEST_F(WideStringBufferTest, Utf8CopyFollowsEveryChange)
{
   WideStringBuffer buffer("a");
   EXPECT_STREQ(buffer.getPtr8(), "a");
   buffer.appendChar(0x20AC);
   EXPECT_STREQ(buffer.getPtr8(), "a\xE2\x82\xAC");
   buffer.insert(0, "\xC3\xA9");
   EXPECT_STREQ(buffer.getPtr8(), "\xC3\xA9" "a\xE2\x82\xAC");
   // Positions count UTF-16 units and not bytes: the e-acute takes two bytes but one unit, so unit
   // 1 is the "a".
   buffer.cut(1, 1);
   EXPECT_STREQ(buffer.getPtr8(), "\xC3\xA9\xE2\x82\xAC");
}

TEST_F(WideStringBufferTest, Utf8CopyOfThreeByteCharactersFitsExactly)
{
   // Each euro sign takes one unit but three bytes. The last one starts at byte 117 and needs four
   // free bytes with the terminator, so the copy must have room for 121.
   std::u16string text(40, u'\u20AC');
   WideStringBuffer buffer(text.c_str());
   EXPECT_EQ(std::string(buffer.getPtr8()).size(), 120u);
}

TEST_F(WideStringBufferTest, AppendForms)
{
   WideStringBuffer buffer(u"ab");
   buffer.append(WideStringBuffer(u"cd"));
   buffer.append(u"ef");
   buffer.append("g\xC3\xA9");
   buffer.appendChar(u'!');
   EXPECT_EQ(units(buffer), u"abcdefg\u00E9!");
   EXPECT_EQ(buffer.getPtr()[buffer.length()], 0);
}

TEST_F(WideStringBufferTest, AppendingItselfDoublesTheText)
{
   // Long enough that growing moves the storage.
   std::u16string text(20, u'x');
   WideStringBuffer buffer(text.c_str());
   // The source is the buffer's own storage, so its units must still be reachable after growth
   // moves them.
   buffer.append(buffer);
   EXPECT_EQ(units(buffer), text + text);
   // The source again lies in the buffer, and the insertion point splits it, so opening the gap
   // moves part of what is being copied.
   buffer.insert(1, buffer.getPtr());
   EXPECT_EQ(buffer.length(), 80u);
}

TEST_F(WideStringBufferTest, InsertForms)
{
   WideStringBuffer buffer(u"ad");
   buffer.insert(1, u"bc");
   EXPECT_EQ(units(buffer), u"abcd");
   buffer.insert(0, "\xC3\xA9");
   EXPECT_EQ(units(buffer), u"\u00E9abcd");
   // 5 equals the length, so this insertion is an append.
   buffer.insert(5, WideStringBuffer(u"E"));
   EXPECT_EQ(units(buffer), u"\u00E9abcdE");
   buffer.insert(5, u"");
   EXPECT_EQ(units(buffer), u"\u00E9abcdE");
}

TEST_F(WideStringBufferTest, InsertPastTheEndAppends)
{
   WideStringBuffer buffer(u"abc");
   // The position is brought down to the length of 3, so no gap appears between the old text and
   // the new.
   buffer.insert(10, u"de");
   EXPECT_EQ(units(buffer), u"abcde");
   buffer.insert(4, u"X");
   EXPECT_EQ(units(buffer), u"abcdXe");
}

TEST_F(WideStringBufferTest, CutRemovesCharacters)
{
   WideStringBuffer buffer(u"abc");
   buffer.cut(0, 2);
   EXPECT_EQ(units(buffer), u"c");
   buffer.set(u"abcdef");
   buffer.cut(2, 2);
   EXPECT_EQ(units(buffer), u"abef");
}

TEST_F(WideStringBufferTest, CutNeverGoesBelowTheTerminator)
{
   WideStringBuffer buffer(u"abc");
   // Only two units follow position 1, so the count of 100 is cut to 2. A start beyond the text,
   // as in the next call, removes nothing.
   buffer.cut(1, 100);
   EXPECT_EQ(units(buffer), u"a");
   buffer.cut(5, 1);
   EXPECT_EQ(units(buffer), u"a");
   buffer.cut(0, 1);
   EXPECT_EQ(buffer.length(), 0u);
   buffer.cut(0, 1);
   EXPECT_EQ(buffer.length(), 0u);
   EXPECT_EQ(buffer.getPtr()[0], 0);
}

TEST_F(WideStringBufferTest, GetChar)
{
   WideStringBuffer buffer(u"ab");
   EXPECT_EQ(buffer.getChar(0), u'a');
   EXPECT_EQ(buffer.getChar(1), u'b');
   // Index 2 is the terminator, and an index far beyond the storage reads as 0 in the same way.
   EXPECT_EQ(buffer.getChar(2), 0);
   EXPECT_EQ(buffer.getChar(1000), 0);
}

TEST_F(WideStringBufferTest, GetCopyDeliversAtMostSizeMinusOneCharacters)
{
   WideStringBuffer buffer(u"abcdef");
   UTF16 out[4] = {1, 1, 1, 1};
   buffer.getCopy(out, 4);
   EXPECT_EQ(std::u16string(out), u"abc");
   UTF16 big[10];
   buffer.getCopy(big, 10);
   EXPECT_EQ(std::u16string(big), u"abcdef");
   UTF16 untouched = 7;
   // A size of 0 leaves no room for a terminator, so nothing may be written.
   buffer.getCopy(&untouched, 0);
   EXPECT_EQ(untouched, 7);
}

TEST_F(WideStringBufferTest, GetCopy8AndCreateCopy8)
{
   WideStringBuffer buffer(u"\u00E9t\u00E9");
   char out[4];
   // The e-acute takes two of the four bytes. The two left are fewer than the four each character
   // needs free, so the "t" is dropped.
   buffer.getCopy8(out, sizeof(out));
   EXPECT_STREQ(out, "\xC3\xA9");
   char* copy = buffer.createCopy8();
   EXPECT_STREQ(copy, "\xC3\xA9t\xC3\xA9");
   delete[] copy;
}

TEST_F(WideStringBufferTest, Substring)
{
   WideStringBuffer buffer(u"abcdef");
   EXPECT_EQ(units(buffer.substring(1, 3)), u"bcd");
   // The count is trimmed to the two units left after position 4.
   EXPECT_EQ(units(buffer.substring(4, 100)), u"ef");
   EXPECT_EQ(buffer.substring(6, 1).length(), 0u);
   EXPECT_EQ(buffer.substring(2, 0).length(), 0u);
   char* text = buffer.substring8(3, 2);
   EXPECT_STREQ(text, "de");
   delete[] text;
   // A start past the end still gives an allocated empty text, which the caller must delete[] as
   // well.
   text = buffer.substring8(10, 2);
   EXPECT_STREQ(text, "");
   delete[] text;
}
