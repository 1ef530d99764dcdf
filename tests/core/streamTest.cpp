// The operations every stream shares (typed values, strings, lines, colours, copying), run
// over memory streams.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "math/mColor.h"

namespace
{
// A stream over a growing byte string that records the size of every write.
class RecordingStream : public Stream
{
public:
   RecordingStream() { setStatus(Ok); }

   // One matching bit is enough: a mask that also asks for other capabilities still gives true.
   bool hasCapability(U32 capabilities) const override { return (capabilities & (StreamWrite | StreamPosition)) != 0; }
   // Writes only append, so the position is the number of bytes written so far.
   U32 getPosition() const override { return U32(bytes.size()); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() const override { return U32(bytes.size()); }

   std::string bytes;
   // One entry for each _write call, which shows how a larger operation was split into pieces.
   std::vector<U32> writeSizes;

protected:
   bool _read(U32, void*) override { return false; }
   bool _write(U32 size, const void* source) override
   {
      bytes.append(static_cast<const char*>(source), size);
      writeSizes.push_back(size);
      return true;
   }
};

class StreamTest : public testing::Test
{
protected:
   // readSTString interns its result, so the table must exist; a new one for each test keeps
   // entries from carrying over.
   void SetUp() override { StringTable::create(); }
   void TearDown() override { StringTable::destroy(); }

   // A read-only stream over the given bytes.
   MemStream& over(const std::string& bytes)
   {
      // The stream reads from mBytes, so the text is copied there to outlive a temporary argument.
      // A second call replaces both the bytes and the stream, so a reference from an earlier call
      // must not be used afterwards.
      mBytes = bytes;
      return mStream.emplace(U32(mBytes.size()), mBytes.data(), true, false);
   }

   // Declared before mStream, so the stream is destroyed before the bytes it points to.
   std::string mBytes;
   std::optional<MemStream> mStream;
};
} // namespace

TEST_F(StreamTest, StatusNames)
{
   EXPECT_STREQ(Stream::getStatusString(Stream::Ok), "Ok");
   EXPECT_STREQ(Stream::getStatusString(Stream::IOError), "IOError");
   EXPECT_STREQ(Stream::getStatusString(Stream::EOS), "EOS");
   EXPECT_STREQ(Stream::getStatusString(Stream::IllegalCall), "IllegalCall");
   EXPECT_STREQ(Stream::getStatusString(Stream::Closed), "Closed");
   EXPECT_STREQ(Stream::getStatusString(Stream::UnknownError), "UnknownError");
}

TEST_F(StreamTest, TypedValuesAreLittleEndianAndRaw)
{
   RecordingStream out;
   EXPECT_TRUE(out.write(U32(0x04030201)));
   EXPECT_TRUE(out.write(S32(-2)));
   EXPECT_TRUE(out.write(U16(0x0605)));
   EXPECT_TRUE(out.write(S16(-3)));
   EXPECT_TRUE(out.write(U8(7)));
   EXPECT_TRUE(out.write(S8(-8)));
   EXPECT_TRUE(out.write(F32(1.5f)));
   EXPECT_TRUE(out.write(F64(-2.25)));
   EXPECT_TRUE(out.write(true));
   EXPECT_TRUE(out.write(false));
   // The values are packed without padding or type tags, 28 bytes in all, and a bool takes one
   // byte.
   ASSERT_EQ(out.bytes.size(), 4u + 4 + 2 + 2 + 1 + 1 + 4 + 8 + 1 + 1);
   EXPECT_EQ(out.bytes.substr(0, 4), std::string("\x01\x02\x03\x04", 4));
   // The U16 starts at offset 8, after the two 4-byte values, with its low byte first.
   EXPECT_EQ(out.bytes.substr(8, 2), std::string("\x05\x06", 2));

   // Nothing in the bytes tells the types apart, so the reads must follow the order of the writes.
   MemStream& in = over(out.bytes);
   U32 u32 = 0;
   S32 s32 = 0;
   U16 u16 = 0;
   S16 s16 = 0;
   U8 u8 = 0;
   S8 s8 = 0;
   F32 f32 = 0;
   F64 f64 = 0;
   // Both start as the opposite of what is expected, so a read that stored nothing would show.
   bool yes = false, no = true;
   EXPECT_TRUE(in.read(&u32));
   EXPECT_TRUE(in.read(&s32));
   EXPECT_TRUE(in.readU16(&u16));
   EXPECT_TRUE(in.read(&s16));
   EXPECT_TRUE(in.read(&u8));
   EXPECT_TRUE(in.read(&s8));
   EXPECT_TRUE(in.read(&f32));
   EXPECT_TRUE(in.read(&f64));
   EXPECT_TRUE(in.read(&yes));
   EXPECT_TRUE(in.read(&no));
   EXPECT_EQ(u32, 0x04030201u);
   EXPECT_EQ(s32, -2);
   EXPECT_EQ(u16, 0x0605);
   EXPECT_EQ(s16, -3);
   EXPECT_EQ(u8, 7);
   EXPECT_EQ(s8, -8);
   EXPECT_EQ(f32, 1.5f);
   EXPECT_EQ(f64, -2.25);
   EXPECT_TRUE(yes);
   EXPECT_FALSE(no);
}

TEST_F(StreamTest, AnyNonZeroByteReadsAsTrue)
{
   MemStream& in = over("\x02\xff");
   bool value = false;
   EXPECT_TRUE(in.read(&value));
   EXPECT_TRUE(value);
   // Reset, so that the second byte, 0xff, has to set it again.
   value = false;
   EXPECT_TRUE(in.read(&value));
   EXPECT_TRUE(value);
}

TEST_F(StreamTest, AShortTypedReadFailsAndLeavesTheValue)
{
   // Three bytes are one short of a U32: the read fails as a whole and no partial value reaches
   // the caller.
   MemStream& in = over("\x01\x02\x03");
   U32 value = 0xDEADBEEF;
   EXPECT_FALSE(in.read(&value));
   EXPECT_EQ(value, 0xDEADBEEFu);
   EXPECT_EQ(in.getStatus(), Stream::EOS);
   // Eight bytes cannot be had either, however many of the three the first read used up.
   F64 real = 4.0;
   EXPECT_FALSE(in.read(&real));
   EXPECT_EQ(real, 4.0);
}

TEST_F(StreamTest, WriteStringCutsTo255)
{
   RecordingStream out;
   std::string text(300, 'x');
   out.writeString(text.c_str());
   // One length byte and 255 characters; no terminator is stored.
   ASSERT_EQ(out.bytes.size(), 256u);
   EXPECT_EQ(U8(out.bytes[0]), 255);

   MemStream& in = over(out.bytes);
   // Room for the longest string, 255 characters, and the terminator that readString adds.
   char buffer[256];
   in.readString(buffer);
   EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
}

TEST_F(StreamTest, WriteStringLimits)
{
   // A null text is written like an empty one, as a single 0 length byte. A negative limit acts as
   // 0, and a limit above the text's length adds no padding.
   struct Case
   {
      const char* text;
      S32 maxLength;
      std::string expected;
   } cases[] = {
      {nullptr, 255, std::string(1, '\0')},
      {"", 255, std::string(1, '\0')},
      {"hello", 3, std::string("\x03hel")},
      {"hello", 0, std::string(1, '\0')},
      {"hello", -5, std::string(1, '\0')},
      {"hello", 1000, std::string("\x05hello")},
   };
   for (const Case& c : cases)
   {
      RecordingStream out;
      out.writeString(c.text, c.maxLength);
      EXPECT_EQ(out.bytes, c.expected) << (c.text ? c.text : "(null)") << " max " << c.maxLength;
   }
   // Here both text and limit exceed 255, so the cut comes from the one-byte length and not from
   // the caller's limit.
   std::string longText(600, 'y');
   RecordingStream out;
   out.writeString(longText.c_str(), 1000);
   EXPECT_EQ(out.bytes.size(), 256u);
}

TEST_F(StreamTest, ReadStringOfUnreadableDataIsEmpty)
{
   char buffer[256];
   // Filled with z so that an empty result proves readString wrote the terminator itself, even
   // when no length byte could be read.
   std::memset(buffer, 'z', sizeof(buffer));
   over("").readString(buffer);
   EXPECT_STREQ(buffer, "");
   std::memset(buffer, 'z', sizeof(buffer));
   // The length promises 5 characters but 2 follow; the result is empty, not "ab". The literal is
   // split because a and b would otherwise continue the hex escape.
   MemStream& shortData = over("\x05" "ab");
   shortData.readString(buffer);
   EXPECT_STREQ(buffer, "");
   EXPECT_EQ(shortData.getStatus(), Stream::EOS);
}

TEST_F(StreamTest, ReadSTStringInternsWithTheCaseRule)
{
   MemStream& in = over("\x04Ship\x04SHIP\x04SHIP");
   StringTableEntry first = in.readSTString();
   EXPECT_STREQ(first, "Ship");
   // Without case, SHIP finds the entry made for Ship. The next read asks for the exact case and
   // so gets an entry of its own.
   EXPECT_EQ(in.readSTString(false), first);
   StringTableEntry exact = in.readSTString(true);
   EXPECT_STREQ(exact, "SHIP");
   EXPECT_NE(exact, first);
}

TEST_F(StreamTest, LongStrings)
{
   RecordingStream out;
   // A long string is a 4-byte little-endian length and then the characters. The length is the
   // smaller of the limit and the text's own length, and null counts as length 0.
   out.writeLongString(3, "abcdef");
   out.writeLongString(100, "xyz");
   out.writeLongString(100, nullptr);
   // The explicit size of 18 is needed because the text contains zeros: 4+3, 4+3 and 4 bytes.
   EXPECT_EQ(out.bytes, std::string("\x03\0\0\0abc\x03\0\0\0xyz\0\0\0\0", 18));

   MemStream& in = over(out.bytes);
   char buffer[101];
   in.readLongString(100, buffer);
   EXPECT_STREQ(buffer, "abc");
   // A length equal to the maximum is still accepted; the buffer needs one byte more for the
   // terminator.
   in.readLongString(3, buffer);
   EXPECT_STREQ(buffer, "xyz");
   in.readLongString(0, buffer);
   EXPECT_STREQ(buffer, "");
   EXPECT_EQ(in.getPosition(), in.getStreamSize());
   // No length is left to read, so the buffer becomes empty and the status EOS.
   in.readLongString(100, buffer);
   EXPECT_STREQ(buffer, "");
   EXPECT_EQ(in.getStatus(), Stream::EOS);
}

TEST_F(StreamTest, ReadLongStringRefusesALengthAboveTheMaximum)
{
   // The length bytes say 100, and that many characters do follow, so only the caller's maximum of
   // 50 can cause the refusal.
   std::string bytes("\x64\0\0\0", 4);
   bytes += std::string(100, 'q');
   MemStream& in = over(bytes);
   char buffer[51];
   std::memset(buffer, 'z', sizeof(buffer));
   in.readLongString(50, buffer);
   EXPECT_EQ(in.getStatus(), Stream::IOError);
   // Only the length was consumed; the 100 characters are still unread.
   EXPECT_EQ(in.getPosition(), 4u);
   EXPECT_STREQ(buffer, "");

   // A length of 10 is within the maximum but 3 bytes follow, so this ends in EOS rather than
   // IOError, again with an empty buffer.
   MemStream& cut = over(std::string("\x0a\0\0\0abc", 7));
   cut.readLongString(50, buffer);
   EXPECT_STREQ(buffer, "");
   EXPECT_EQ(cut.getStatus(), Stream::EOS);
}

TEST_F(StreamTest, ReadLineDropsCarriageReturns)
{
   MemStream& in = over("a\r\nb");
   char line[16];
   in.readLine(line, sizeof(line));
   EXPECT_STREQ(line, "a");
   in.readLine(line, sizeof(line));
   // The last line has no line feed; the end of the data closes it and its text is still returned.
   EXPECT_STREQ(line, "b");
   EXPECT_EQ(in.getStatus(), Stream::EOS);
   in.readLine(line, sizeof(line));
   EXPECT_STREQ(line, "");
}

TEST_F(StreamTest, ReadLineLeavesTheRestOfALongLine)
{
   MemStream& in = over("0123456789\nnext");
   // Room for three characters and the terminator, so a long line comes out in pieces: 012, then
   // 345. The next call continues where the last one stopped, and no character is lost.
   char line[4];
   in.readLine(line, sizeof(line));
   EXPECT_STREQ(line, "012");
   in.readLine(line, sizeof(line));
   EXPECT_STREQ(line, "345");
   char rest[32];
   in.readLine(rest, sizeof(rest));
   EXPECT_STREQ(rest, "6789");
   in.readLine(rest, sizeof(rest));
   EXPECT_STREQ(rest, "next");
}

TEST_F(StreamTest, ReadLineEdgeSizes)
{
   MemStream& in = over("a\r\r\rb\n\n");
   char one[1] = {'x'};
   // A buffer of one byte holds just the terminator, so nothing is taken from the stream.
   in.readLine(one, 1);
   EXPECT_EQ(one[0], 0);
   EXPECT_EQ(in.getPosition(), 0u);
   char line[8];
   in.readLine(line, sizeof(line));
   // Carriage returns are dropped anywhere in a line, not only before the line feed, so a and b
   // join.
   EXPECT_STREQ(line, "ab");
   in.readLine(line, sizeof(line));
   EXPECT_STREQ(line, "");
   in.readLine(line, 0); // writes nothing
}

TEST_F(StreamTest, WriteLineEndsWithCrLf)
{
   RecordingStream out;
   EXPECT_TRUE(out.writeLine("first"));
   EXPECT_TRUE(out.writeLine(""));
   // Null gives an empty line, the same two bytes as "".
   EXPECT_TRUE(out.writeLine(nullptr));
   EXPECT_EQ(out.bytes, "first\r\n\r\n\r\n");
}

TEST_F(StreamTest, Colours)
{
   RecordingStream out;
   EXPECT_TRUE(out.writeColorI(ColorI(1, 2, 3, 4)));
   // Each channel is scaled to a byte and rounded: 0.5 * 255 = 127.5 becomes 0x80, and 0.2 * 255 =
   // 51 is 0x33.
   EXPECT_TRUE(out.writeColorF(ColorF(1.0f, 0.5f, 0.0f, 0.2f)));
   EXPECT_EQ(out.bytes, std::string("\x01\x02\x03\x04\xff\x80\x00\x33", 8));

   MemStream& in = over(out.bytes);
   ColorI color;
   EXPECT_TRUE(in.readColorI(&color));
   EXPECT_EQ(color, ColorI(1, 2, 3, 4));
   ColorF real;
   EXPECT_TRUE(in.readColorF(&real));
   EXPECT_FLOAT_EQ(real.red, 1.0f);
   // The rounding stays in the value: 0.5 comes back as 128/255, about 0.502.
   EXPECT_FLOAT_EQ(real.green, 128.0f / 255.0f);
   EXPECT_FLOAT_EQ(real.blue, 0.0f);
   EXPECT_FLOAT_EQ(real.alpha, 51.0f / 255.0f);
   ColorI untouched(9, 9, 9, 9);
   // All eight bytes are used up, so this read fails and must leave the colour as it was.
   EXPECT_FALSE(in.readColorI(&untouched));
   EXPECT_EQ(untouched, ColorI(9, 9, 9, 9));
}

TEST_F(StreamTest, CopyFromMovesTheRestInPiecesOf1024)
{
   std::string data;
   for (U32 i = 0; i < 3000; i++)
      data += char('a' + i % 26);
   MemStream& in = over(data);
   RecordingStream out;
   EXPECT_TRUE(out.copyFrom(&in));
   // 3000 = 1024 + 1024 + 952; the last piece is written at its own size, without padding.
   EXPECT_EQ(out.writeSizes, (std::vector<U32>{1024, 1024, 952}));
   EXPECT_EQ(out.bytes, data);

   // Copying starts at the source's current position, not at its beginning, so just the last 10
   // bytes are moved.
   in.setPosition(2990);
   RecordingStream tail;
   EXPECT_TRUE(tail.copyFrom(&in));
   EXPECT_EQ(tail.bytes, data.substr(2990));

   // A source at its end copies nothing.
   RecordingStream nothing;
   EXPECT_TRUE(nothing.copyFrom(&in));
   EXPECT_TRUE(nothing.bytes.empty());
}

TEST_F(StreamTest, CopyFromStopsWhenTheTargetIsFull)
{
   std::string data(100, 'd');
   MemStream& in = over(data);
   char small[10];
   MemStream out(sizeof(small), small, false, true);
   // The source has 100 bytes and the target takes 10. The copy reports failure, but what fitted
   // has been written.
   EXPECT_FALSE(out.copyFrom(&in));
   EXPECT_EQ(std::string(small, 10), std::string(10, 'd'));
}
