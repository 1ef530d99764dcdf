// Bit streams: bit order, limits and the error flag, every packed form's layout and round trip,
// strings with prefix sharing, the growing streams and the packet stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/bitStream.h"
#include "core/crc.h"
#include "core/memStream.h"

namespace
{
// A stream over its own zeroed buffer.
struct Buffer
{
   explicit Buffer(U32 size) : bytes(size, 0), stream(bytes.data(), S32(size)) {}
   std::vector<U8> bytes;
   BitStream stream;

   // Reads back from the start what was written.
   void rewind() { stream.setPosition(0); }
};
} // namespace

TEST(BitStream, BitsGoLeastSignificantFirst)
{
   Buffer b(4);
   b.stream.writeInt(5, 3);
   b.stream.writeFlag(true);
   EXPECT_EQ(b.bytes[0], 0x0D);
   EXPECT_EQ(b.stream.getCurPos(), 4);
   EXPECT_EQ(b.stream.getPosition(), 1u);

   // Bits spanning a byte boundary.
   b.stream.writeInt(0x1FF, 9);
   EXPECT_EQ(b.bytes[0], 0xFD);
   EXPECT_EQ(b.bytes[1], 0x1F);
   b.rewind();
   EXPECT_EQ(b.stream.readInt(3), 5);
   EXPECT_TRUE(b.stream.readFlag());
   EXPECT_EQ(b.stream.readInt(9), 0x1FF);
   EXPECT_TRUE(b.stream.isValid());
}

TEST(BitStream, WritesChangeOnlyTheBitsTheyWrite)
{
   // Writes of every width at every bit position, over a buffer of older bits and up to its
   // very end, against the bits one at a time.
   constexpr U32 Size = 24;
   U8* bytes = new U8[Size];
   std::vector<bool> expected(Size * 8);
   U32 seed = 12345;
   auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return seed >> 8;
   };
   for (U32 i = 0; i < Size; i++)
   {
      bytes[i] = U8(next());
      for (U32 bit = 0; bit < 8; bit++)
         expected[i * 8 + bit] = (bytes[i] >> bit) & 1;
   }
   BitStream stream(bytes, S32(Size));
   for (U32 round = 0; round < 4000; round++)
   {
      const S32 count = S32(1 + next() % 40);
      const S32 start = S32(next() % (Size * 8 - U32(count) + 1));
      U8 source[5];
      for (U8& byte : source)
         byte = U8(next());
      stream.setCurPos(start);
      stream.writeBits(count, source);
      for (S32 bit = 0; bit < count; bit++)
         expected[U32(start + bit)] = (source[bit >> 3] >> (bit & 7)) & 1;
      ASSERT_EQ(stream.getCurPos(), start + count);
      for (U32 bit = 0; bit < Size * 8; bit++)
         ASSERT_EQ(((bytes[bit >> 3] >> (bit & 7)) & 1) != 0, expected[bit]) << "round " << round << ", bit " << bit;
   }
   EXPECT_TRUE(stream.isValid());
   delete[] bytes;
}

TEST(BitStream, ReadsPastTheLimitFailAndSetTheErrorFlag)
{
   Buffer b(2);
   b.stream.writeInt(0xABCD, 16);
   EXPECT_TRUE(b.stream.isValid());
   b.rewind();
   b.stream.readInt(16);
   EXPECT_FALSE(b.stream.readFlag());
   EXPECT_FALSE(b.stream.isValid());

   b.rewind();
   b.stream.clearError();
   b.stream.readInt(12);
   U32 value = 0x12345678;
   b.stream.readBits(5, &value); // 17 bits would pass the limit: nothing is read
   EXPECT_EQ(value, 0x12345678u);
   EXPECT_EQ(b.stream.getCurPos(), 12);
   EXPECT_FALSE(b.stream.isValid());
}

TEST(BitStream, WritesPastTheLimitWriteNothing)
{
   std::vector<U8> bytes(4, 0);
   BitStream stream(bytes.data(), 4, 1);
   stream.writeInt(0x7F, 7);
   EXPECT_TRUE(stream.isValid());
   stream.writeInt(3, 2); // 9 bits would pass the 8-bit write limit
   EXPECT_FALSE(stream.isValid());
   EXPECT_EQ(stream.getCurPos(), 7);
   EXPECT_EQ(bytes[0], 0x7F);
   EXPECT_EQ(bytes[1], 0);
   stream.clearError();
   EXPECT_TRUE(stream.writeFlag(true));
   EXPECT_EQ(bytes[0], 0xFF);
   EXPECT_TRUE(stream.writeFlag(true)); // returns its value even when it did not fit
   EXPECT_FALSE(stream.isValid());
   EXPECT_EQ(stream.getCurPos(), 8);
}

TEST(BitStream, ReadingTheLastByteTouchesNothingBeyondIt)
{
   // A buffer exactly as large as its bits, read unaligned to its very end (the sanitizer
   // build catches a read of the byte after it).
   U8* bytes = new U8[3]{0xFF, 0x0F, 0xA5};
   BitStream stream(bytes, 3);
   stream.readInt(3);
   EXPECT_EQ(stream.readInt(21), S32((0xA50FFFu >> 3) & 0x1FFFFF));
   EXPECT_TRUE(stream.isValid());
   delete[] bytes;
}

TEST(BitStream, IntegersKeepTheirLowBitsAndReadZeroExtended)
{
   struct Case
   {
      S32 value;
      S32 bits;
      S32 read;
   };
   const Case cases[] = {
      {0, 1, 0},     {1, 1, 1},       {-1, 8, 0xFF}, {0x1234, 8, 0x34}, {-1, 32, -1}, {S32_MIN, 32, S32_MIN},
      {7, 0, 0},     {0x155, 9, 0x155}, {123456789, 27, 123456789},
   };
   for (const Case& c : cases)
   {
      Buffer b(8);
      b.stream.writeFlag(true); // unaligned
      b.stream.writeInt(c.value, c.bits);
      EXPECT_EQ(b.stream.getCurPos(), 1 + c.bits);
      b.rewind();
      b.stream.readFlag();
      EXPECT_EQ(b.stream.readInt(c.bits), c.read) << c.value << " in " << c.bits;
   }
}

TEST(BitStream, FloatForms)
{
   Buffer b(16);
   b.stream.writeSignedFloat(0.0f, 8);
   b.rewind();
   EXPECT_EQ(b.stream.readInt(8), 127);
   b.rewind();
   EXPECT_NEAR(b.stream.readSignedFloat(8), -0.0039f, 1e-4f);

   struct Case
   {
      F32 value;
      S32 bits;
   };
   const Case unsignedCases[] = {{0.0f, 8}, {1.0f, 8}, {0.5f, 10}, {0.333f, 16}, {1.0f, 32}, {0.25f, 1}};
   for (const Case& c : unsignedCases)
   {
      Buffer r(8);
      r.stream.writeFloat(c.value, c.bits);
      r.rewind();
      EXPECT_NEAR(r.stream.readFloat(c.bits), c.value, 1.0 / ((1ull << c.bits) - 1)) << c.value;
   }
   const Case signedCases[] = {{-1.0f, 8}, {1.0f, 8}, {-0.5f, 12}, {0.75f, 16}, {0.1f, 32}};
   for (const Case& c : signedCases)
   {
      Buffer r(8);
      r.stream.writeSignedFloat(c.value, c.bits);
      r.rewind();
      EXPECT_NEAR(r.stream.readSignedFloat(c.bits), c.value, 2.0 / ((1ull << c.bits) - 1)) << c.value;
   }
   // 1 in 8 bits is all ones; values out of range keep their low bits without undefined
   // conversions.
   Buffer r(8);
   r.stream.writeFloat(1.0f, 8);
   r.stream.writeFloat(NAN, 8);
   r.stream.writeFloat(1e30f, 8);
   r.rewind();
   EXPECT_EQ(r.stream.readInt(8), 255);
   EXPECT_EQ(r.stream.readInt(8), 0);
   r.stream.readInt(8);
   EXPECT_TRUE(r.stream.isValid());
}

TEST(BitStream, NormalVectors)
{
   Buffer b(8);
   b.stream.writeNormalVector(Point3F(0, 1, 0), 8);
   b.rewind();
   // phi and theta 0: the middle value of their signed forms.
   EXPECT_EQ(b.stream.readInt(9), 255);
   EXPECT_EQ(b.stream.readInt(8), 127);

   Buffer x(8);
   x.stream.writeNormalVector(Point3F(1, 0, 0), 8);
   x.rewind();
   EXPECT_NEAR(x.stream.readSignedFloat(9), 0.5f, 0.005f);

   const Point3F vectors[] = {Point3F(0, 1, 0), Point3F(1, 0, 0), Point3F(0, 0, 1), Point3F(0.6f, -0.8f, 0),
                              Point3F(-0.48f, 0.6f, -0.64f)};
   for (const Point3F& v : vectors)
   {
      Buffer r(8);
      r.stream.writeNormalVector(v, 10);
      EXPECT_EQ(r.stream.getCurPos(), 21);
      r.rewind();
      Point3F out;
      r.stream.readNormalVector(&out, 10);
      EXPECT_NEAR(out.x, v.x, 0.01f);
      EXPECT_NEAR(out.y, v.y, 0.01f);
      EXPECT_NEAR(out.z, v.z, 0.01f);
   }
}

TEST(BitStream, RangedValuesUseJustEnoughBits)
{
   Buffer b(16);
   b.stream.writeUnsignedInRange(7, 5, 9);
   EXPECT_EQ(b.stream.getCurPos(), 3);
   b.stream.writeUnsignedInRange(4, 4, 4);
   EXPECT_EQ(b.stream.getCurPos(), 3);
   b.rewind();
   EXPECT_EQ(b.stream.readInt(3), 2);

   struct Case
   {
      S32 value;
      S32 min;
      S32 max;
      S32 bits;
   };
   const Case cases[] = {{-3, -10, 10, 5}, {10, -10, 10, 5}, {0, 0, 1, 1}, {100, 0, 255, 8},
                         {S32_MIN, S32_MIN, S32_MAX, 31}, {5, 5, 5, 0}};
   for (const Case& c : cases)
   {
      Buffer r(8);
      r.stream.writeIntInRange(c.value, c.min, c.max);
      EXPECT_EQ(r.stream.getCurPos(), c.bits) << c.min << ".." << c.max;
      r.rewind();
      EXPECT_EQ(r.stream.readIntInRange(c.min, c.max), c.value);
   }
   Buffer u(8);
   u.stream.writeUnsignedInRange(1000, 900, 1100);
   u.rewind();
   EXPECT_EQ(u.stream.readUnsignedInRange(900, 1100), 1000u);

   Buffer f(8);
   f.stream.writeFloatInRange(2.5f, 0.0f, 10.0f, 12);
   f.stream.writeFloatInRange(50.0f, 0.0f, 10.0f, 12); // clamped
   f.stream.writeFloatInRange(-1.0f, 0.0f, 10.0f, 12);
   f.rewind();
   EXPECT_NEAR(f.stream.readFloatInRange(0.0f, 10.0f, 12), 2.5f, 10.0f / 4095);
   EXPECT_FLOAT_EQ(f.stream.readFloatInRange(0.0f, 10.0f, 12), 10.0f);
   EXPECT_FLOAT_EQ(f.stream.readFloatInRange(0.0f, 10.0f, 12), 0.0f);
}

TEST(BitStream, StringsRoundTrip)
{
   const char* texts[] = {"", "hello world", "UPPER lower 123 ~!?", "\x01\x02\xff\xfe binary", "a"};
   for (const char* text : texts)
   {
      Buffer b(512);
      b.stream.writeString(text);
      b.stream.writeString(nullptr);
      b.rewind();
      char out[256];
      b.stream.readString(out);
      EXPECT_STREQ(out, text);
      b.stream.readString(out);
      EXPECT_STREQ(out, "");
      EXPECT_TRUE(b.stream.isValid());
   }
   // Longer texts are cut to 255 characters, and to a smaller maximum when given.
   std::string longText(400, 'q');
   Buffer b(1024);
   b.stream.writeString(longText.c_str());
   b.stream.writeString("abcdefgh", 3);
   b.rewind();
   char out[256];
   b.stream.readString(out);
   EXPECT_EQ(std::string(out), std::string(255, 'q'));
   b.stream.readString(out);
   EXPECT_STREQ(out, "abc");
}

TEST(BitStream, PrefixSharingWithThePreviousString)
{
   char writeBuffer[256] = "abcdef";
   Buffer b(256);
   b.stream.setStringBuffer(writeBuffer);
   b.stream.writeString("abcxyz");
   EXPECT_STREQ(writeBuffer, "abcxyz");
   b.stream.writeString("abxyz");
   b.rewind();
   EXPECT_TRUE(b.stream.readFlag());
   EXPECT_EQ(b.stream.readInt(8), 3);
   b.stream.setStringBuffer(nullptr);
   char out[256];
   b.stream.readString(out);
   EXPECT_STREQ(out, "xyz");
   EXPECT_FALSE(b.stream.readFlag()); // only 2 shared characters
   b.stream.readString(out);
   EXPECT_STREQ(out, "abxyz");

   // A reader with its own previous-string buffer rebuilds every string.
   char readBuffer[256] = "abcdef";
   b.rewind();
   b.stream.setStringBuffer(readBuffer);
   b.stream.readString(out);
   EXPECT_STREQ(out, "abcxyz");
   b.stream.readString(out);
   EXPECT_STREQ(out, "abxyz");
   EXPECT_STREQ(readBuffer, "abxyz");
}

TEST(BitStream, SharedPrefixTooLongForOneStringIsRefused)
{
   // A shared length of 250 with 10 new characters would make a 260-character string.
   Buffer b(256);
   b.stream.writeFlag(true);
   b.stream.writeInt(250, 8);
   b.stream.setStringBuffer(nullptr);
   b.stream.writeString("0123456789");
   b.rewind();
   char previous[256];
   std::memset(previous, 'p', sizeof(previous));
   previous[255] = 0;
   b.stream.setStringBuffer(previous);
   char out[256];
   b.stream.readString(out);
   EXPECT_STREQ(out, "");
   EXPECT_FALSE(b.stream.isValid());
   EXPECT_EQ(previous[250], 'p');
}

TEST(BitStream, TruncatedStringsEndCleanly)
{
   Buffer full(64);
   full.stream.writeString("a string cut short by the end of the packet");
   const U32 used = full.stream.getPosition();
   for (U32 size = 0; size < used; size++)
   {
      std::vector<U8> copy(full.bytes.begin(), full.bytes.begin() + size);
      copy.push_back(0); // never read: the stream's size ends before it
      BitStream cut(copy.data(), S32(size));
      char out[256];
      std::memset(out, 'x', sizeof(out));
      cut.readString(out);
      EXPECT_FALSE(cut.isValid()) << size;
      EXPECT_LT(std::strlen(out), 256u);
   }
}

TEST(BitStream, ByteStreamSlots)
{
   Buffer b(8);
   EXPECT_TRUE(b.stream.hasCapability(Stream::StreamRead | Stream::StreamWrite));
   EXPECT_EQ(b.stream.getStreamSize(), 8u);
   b.stream.writeFlag(true);
   EXPECT_TRUE(b.stream.write(U32(0xDEADBEEF)));
   EXPECT_EQ(b.stream.getPosition(), 5u);
   EXPECT_EQ(b.stream.getRemainingBytes(), 3);
   EXPECT_FALSE(b.stream.write(U32(1))); // does not fit
   EXPECT_FALSE(b.stream.isValid());

   b.rewind();
   b.stream.clearError();
   b.stream.readFlag();
   U32 value = 0;
   EXPECT_TRUE(b.stream.read(&value));
   EXPECT_EQ(value, 0xDEADBEEFu);
   // A typed read past the end fails and leaves the value alone.
   U32 untouched = 77;
   EXPECT_FALSE(b.stream.read(&untouched));
   EXPECT_EQ(untouched, 77u);

   EXPECT_TRUE(b.stream.setPosition(8));
   EXPECT_FALSE(b.stream.setPosition(9));
   EXPECT_EQ(b.stream.getPosition(), 8u);
   EXPECT_EQ(b.stream.getCRC(), calculateCRC(b.bytes.data(), 8, 0xFFFFFFFF));
}

// The typed writes of a bit stream write the bits the stream's byte writes write, with the same
// results, up to and past the limit.
TEST(BitStream, TypedWritesMatchTheByteWrites)
{
   Buffer direct(24), throughBase(24);
   Stream& base = throughBase.stream;
   direct.stream.writeFlag(true);
   throughBase.stream.writeFlag(true);
   auto both = [&](auto value) {
      const bool written = direct.stream.write(value);
      EXPECT_EQ(written, base.write(value));
      EXPECT_EQ(direct.stream.getCurPos(), throughBase.stream.getCurPos());
      EXPECT_EQ(direct.stream.isValid(), throughBase.stream.isValid());
      return written;
   };
   EXPECT_TRUE(both(U8(0xA5)));
   EXPECT_TRUE(both(S8(-3)));
   EXPECT_TRUE(both(U16(0xBEEF)));
   EXPECT_TRUE(both(S16(-1234)));
   EXPECT_TRUE(both(U32(0xDEADBEEF)));
   EXPECT_TRUE(both(S32(-56789)));
   EXPECT_TRUE(both(F32(1.25f)));
   EXPECT_TRUE(both(true));
   EXPECT_FALSE(both(F64(-2.5))); // one bit and 19 bytes are in; eight more do not fit
   EXPECT_TRUE(both(false));
   EXPECT_EQ(direct.bytes, throughBase.bytes);

   InfiniteBitStream growing;
   for (U32 i = 0; i < 2000; i++)
      ASSERT_TRUE(growing.write(i));
   growing.setPosition(0);
   for (U32 i = 0; i < 2000; i++)
   {
      U32 value = 0;
      ASSERT_TRUE(growing.read(&value));
      ASSERT_EQ(value, i);
   }
}

// An integer written with writeInt lands as writeBits puts the integer's bytes, at every bit
// offset, of every width, with the old bits around it kept, through the last bytes of the buffer
// (where eight bytes from the position's byte no longer lie in it) and past the limit.
TEST(BitStream, IntegerWritesMatchTheBitWrites)
{
   const U32 size = 12;
   U32 seed = 12345;
   auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return seed;
   };
   for (S32 width = 0; width <= 32; width++)
      for (S32 start = 0; start <= S32(size * 8); start++)
      {
         Buffer byInt(size), byBits(size);
         for (U32 i = 0; i < size; i++)
            byInt.bytes[i] = byBits.bytes[i] = U8(next());
         byInt.stream.setCurPos(start);
         byBits.stream.setCurPos(start);
         const U32 value = next();
         byInt.stream.writeInt(S32(value), width);
         byBits.stream.writeBits(width, &value);
         ASSERT_EQ(byInt.bytes, byBits.bytes) << width << " bits at " << start;
         ASSERT_EQ(byInt.stream.getCurPos(), byBits.stream.getCurPos()) << width << " bits at " << start;
         ASSERT_EQ(byInt.stream.isValid(), byBits.stream.isValid()) << width << " bits at " << start;
         ASSERT_EQ(byInt.stream.isValid(), start + width <= S32(size * 8)) << width << " bits at " << start;
      }
}

TEST(BitStream, UsedBytesCopyToAnotherStream)
{
   Buffer b(32);
   b.stream.writeInt(0x0102, 16);
   b.stream.writeFlag(true);
   U8 target[8] = {};
   MemStream out(sizeof(target), target);
   EXPECT_TRUE(b.stream.writeToStream(out));
   EXPECT_EQ(out.getPosition(), 3u);
   EXPECT_EQ(target[0], 0x02);
   EXPECT_EQ(target[1], 0x01);
   EXPECT_EQ(target[2], 0x01);
}

TEST(ResizeBitStream, GrowsOnValidateAndCompacts)
{
   ResizeBitStream stream(16, 0);
   EXPECT_EQ(stream.getStreamSize(), 32u);
   for (int i = 0; i < 100; i++)
   {
      stream.validate();
      stream.writeInt(i, 8);
   }
   EXPECT_TRUE(stream.isValid());
   EXPECT_GE(stream.getStreamSize(), 100u + 16);
   stream.setPosition(0);
   for (int i = 0; i < 100; i++)
      ASSERT_EQ(stream.readInt(8), i);

   stream.setPosition(4);
   stream.compact();
   EXPECT_EQ(stream.getStreamSize(), 4u + 32);
   stream.setPosition(0);
   EXPECT_EQ(stream.readInt(32), 0x03020100);
}

TEST(InfiniteBitStream, AcceptsAnyAmountOfWriting)
{
   InfiniteBitStream stream;
   EXPECT_EQ(stream.getStreamSize(), 3000u);
   std::vector<U8> block(4000, 0x5A);
   stream.writeBits(S32(block.size() * 8), block.data());
   EXPECT_TRUE(stream.isValid());
   EXPECT_GE(stream.getStreamSize(), 4000u + 1500);
   for (int i = 0; i < 20000; i++)
      stream.writeFlag(i & 1);
   stream.writeString("still writing");
   EXPECT_TRUE(stream.isValid());
   stream.setPosition(0);
   std::vector<U8> back(4000);
   stream.readBits(S32(back.size() * 8), back.data());
   EXPECT_EQ(back, block);
   for (int i = 0; i < 20000; i++)
      ASSERT_EQ(stream.readFlag(), bool(i & 1));
   char out[256];
   stream.readString(out);
   EXPECT_STREQ(out, "still writing");
}

// Code that takes any bit stream (a packet writer, a demo recorder) writes through the base
// class: the growing stream still grows before each of those writes.
TEST(InfiniteBitStream, GrowsWhenWrittenThroughTheBaseClass)
{
   InfiniteBitStream growing;
   BitStream& stream = growing;
   for (int i = 0; i < 30000; i++)
      stream.writeFlag(i % 3 == 0);
   for (int i = 0; i < 2000; i++)
      stream.writeInt(i, 11);
   const U32 word = 0xA5C3F00Fu;
   for (int i = 0; i < 1000; i++)
      stream.writeBits(32, &word);
   EXPECT_TRUE(stream.isValid());
   EXPECT_GT(stream.getStreamSize(), 3000u);
   stream.setPosition(0);
   for (int i = 0; i < 30000; i++)
      ASSERT_EQ(stream.readFlag(), i % 3 == 0);
   for (int i = 0; i < 2000; i++)
      ASSERT_EQ(stream.readInt(11), i);
   for (int i = 0; i < 1000; i++)
      ASSERT_EQ(U32(stream.readInt(32)), word);
   EXPECT_TRUE(stream.isValid());
}

TEST(BitStream, PacketStream)
{
   BitStream* packet = BitStream::acquirePacketStream();
   EXPECT_EQ(packet->getStreamSize(), 1500u);
   packet->writeInt(42, 8);
   EXPECT_EQ(packet->getPosition(), 1u);

   // A short read size; writing may still fill the whole 1500 bytes.
   packet = BitStream::acquirePacketStream(10);
   EXPECT_EQ(packet->getPosition(), 0u);
   EXPECT_EQ(packet->getStreamSize(), 10u);
   std::vector<U8> block(1500, 1);
   packet->writeBits(1500 * 8, block.data());
   EXPECT_TRUE(packet->isValid());
   packet->writeFlag(true);
   EXPECT_FALSE(packet->isValid());

   // A read size above the buffer is held to it.
   packet = BitStream::acquirePacketStream(5000);
   EXPECT_EQ(packet->getStreamSize(), 1500u);
}
