// The fixed Huffman string code: the codes the frequency table gives, the prefix property, and
// the choice between coded and raw strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bitStream.h"
#include "core/huffmanStringCoder.h"

// The tests look at the coder from two sides. The leaf table is checked for its code lengths, for
// known values and for the rule that makes decoding unambiguous. Then strings go through a
// BitStream, where a flag tells coded from raw, eight bits hold the length and the characters
// follow. The expected bit positions there follow from the code lengths checked first.
TEST(HuffmanStringCoder, KnownCodes)
{
   struct Case
   {
      char symbol;
      U32 bits;
      // The first bit in the stream is the lowest bit here: 157 is 10011101 in binary and is sent
      // as 1, 0, 1, 1, 1, 0, 0, 1.
      U32 code;
   };
   // Space: the branches 1, 1, 1, 0 in stream order.
   const Case cases[] = {{' ', 4, 7}, {'e', 4, 15}, {'A', 8, 157}};
   for (const Case& c : cases)
   {
      const HuffmanStringCoder::Leaf& leaf = gHuffmanStringCoder.getLeaf(U8(c.symbol));
      EXPECT_EQ(leaf.numBits, c.bits) << c.symbol;
      EXPECT_EQ(leaf.code, c.code) << c.symbol;
      EXPECT_EQ(leaf.symbol, U8(c.symbol));
   }
}

TEST(HuffmanStringCoder, EveryCodeIsAtMost15BitsAndUnusedBytesTakeThe15BitCodes)
{
   const char* unused = "\x01\x7f\x80\xff@Z[`{";
   for (const char* c = unused; *c; c++)
      EXPECT_EQ(gHuffmanStringCoder.getLeaf(U8(*c)).numBits, 15u) << int(U8(*c));
   // Byte 0 ends the loop above, so it needs its own check.
   EXPECT_EQ(gHuffmanStringCoder.getLeaf(0).numBits, 15u);
   for (U32 c = 0; c < 256; c++)
   {
      EXPECT_GE(gHuffmanStringCoder.getLeaf(U8(c)).numBits, 1u);
      EXPECT_LE(gHuffmanStringCoder.getLeaf(U8(c)).numBits, 15u);
   }
}

TEST(HuffmanStringCoder, NoCodeIsThePrefixOfAnother)
{
   for (U32 a = 0; a < 256; a++)
      for (U32 b = 0; b < 256; b++)
      {
         if (a == b)
            continue;
         const HuffmanStringCoder::Leaf& la = gHuffmanStringCoder.getLeaf(U8(a));
         const HuffmanStringCoder::Leaf& lb = gHuffmanStringCoder.getLeaf(U8(b));
         // Only a code of the same or smaller length can be a prefix, and the loops visit each
         // pair in both orders. For equal lengths the test below means that the codes differ.
         if (la.numBits > lb.numBits)
            continue;
         // Codes start at the low bit, so a prefix is found in the low bits. For the space the
         // mask is 15, and 157 & 15 is 13, not 7.
         const U32 mask = (1u << la.numBits) - 1;
         ASSERT_NE(la.code, lb.code & mask) << a << " prefixes " << b;
      }
}

TEST(HuffmanStringCoder, CodedOnlyWhenShorterThanRawBytes)
{
   std::vector<U8> bytes(64, 0);
   BitStream stream(bytes.data(), 64);
   gHuffmanStringCoder.writeString(&stream, "          ");
   // Ten spaces of 4 bits need 40 bits against 80 raw, so the coded form is chosen.
   EXPECT_EQ(stream.getCurPos(), 1 + 8 + 40);
   stream.setPosition(0);
   EXPECT_TRUE(stream.readFlag());
   EXPECT_EQ(stream.readInt(8), 10);

   BitStream raw(bytes.data(), 64);
   gHuffmanStringCoder.writeString(&raw, "ZZZZZZZZZZ");
   // 'Z' has a 15-bit code, so ten would need 150 bits and the raw 80 are written.
   EXPECT_EQ(raw.getCurPos(), 1 + 8 + 80);
   raw.setPosition(0);
   EXPECT_FALSE(raw.readFlag());
   EXPECT_EQ(raw.readInt(8), 10);
   char out[256];
   // readString reads the flag and the length itself, so it has to start at the beginning again.
   raw.setPosition(0);
   gHuffmanStringCoder.readString(&raw, out);
   EXPECT_STREQ(out, "ZZZZZZZZZZ");

   BitStream none(bytes.data(), 64);
   gHuffmanStringCoder.writeString(&none, nullptr);
   // A null string is written as the flag and the length alone.
   EXPECT_EQ(none.getCurPos(), 9);
}

TEST(HuffmanStringCoder, EveryByteValueRoundTrips)
{
   std::string all;
   // Starts at 1 because a zero byte would end the C string.
   for (U32 c = 1; c < 256; c++)
      all.push_back(char(c));
   std::vector<U8> bytes(1024, 0);
   BitStream stream(bytes.data(), 1024);
   gHuffmanStringCoder.writeString(&stream, all.c_str(), 255);
   stream.setPosition(0);
   // 255 characters and the terminating zero fill this exactly.
   char out[256];
   gHuffmanStringCoder.readString(&stream, out);
   EXPECT_EQ(std::string(out), all);
}
