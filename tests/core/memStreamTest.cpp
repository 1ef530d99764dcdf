// MemStream: reads and writes inside a caller's block, positions and capabilities.
#include <gtest/gtest.h>

#include <cstring>

#include "core/memStream.h"

// Drives a MemStream over small arrays on the stack and checks return values, status, position and
// the array's bytes. The return value tells whether the whole request was carried out and the
// status where the stream stands, so a call that ends exactly at the last byte succeeds and still
// leaves EOS. A request that is too long moves the bytes that fit and returns false.
TEST(MemStream, StartsOkAtZero)
{
   char block[4] = {};
   MemStream stream(4, block);
   EXPECT_EQ(stream.getStatus(), Stream::Ok);
   EXPECT_EQ(stream.getPosition(), 0u);
   EXPECT_EQ(stream.getStreamSize(), 4u);
}

TEST(MemStream, ReadingPastTheEndCopiesWhatIsThere)
{
   char block[4] = {'a', 'b', 'c', 'd'};
   MemStream stream(4, block);
   char out[6] = {};
   EXPECT_FALSE(stream.read(6, out));
   EXPECT_EQ(std::string(out, 4), "abcd");
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   EXPECT_EQ(stream.getPosition(), 4u);
   // At the end, a read of zero bytes still succeeds, since nothing it asks for is missing.
   EXPECT_TRUE(stream.read(0, out));
}

TEST(MemStream, WritingExactlyToTheEndSucceedsWithEOS)
{
   char block[4] = {};
   MemStream stream(4, block);
   EXPECT_TRUE(stream.write(2, "xy"));
   EXPECT_EQ(stream.getStatus(), Stream::Ok);
   EXPECT_TRUE(stream.write(2, "zw"));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   EXPECT_EQ(std::string(block, 4), "xyzw");
   // Nothing more fits.
   EXPECT_FALSE(stream.write(1, "!"));
   EXPECT_EQ(std::string(block, 4), "xyzw");
}

TEST(MemStream, AWriteThatDoesNotFitCopiesWhatFits)
{
   // The '#' lies just behind the 4 bytes given to the stream, so a write that ran over would
   // change it. From position 1 three of the six bytes fit.
   char block[5] = {'-', '-', '-', '-', '#'};
   MemStream stream(4, block);
   ASSERT_TRUE(stream.setPosition(1));
   EXPECT_FALSE(stream.write(6, "123456"));
   EXPECT_EQ(std::string(block, 5), "-123#");
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
}

TEST(MemStream, SetPosition)
{
   char block[4] = {};
   MemStream stream(4, block);
   EXPECT_TRUE(stream.setPosition(2));
   EXPECT_EQ(stream.getStatus(), Stream::Ok);
   // Position 4 equals the size: it is accepted and means the end, while 5 is refused.
   EXPECT_TRUE(stream.setPosition(4));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   EXPECT_FALSE(stream.setPosition(5));
   EXPECT_EQ(stream.getStatus(), Stream::UnknownError);
   EXPECT_STREQ(Stream::getStatusString(stream.getStatus()), "UnknownError");
   // The position stays inside the block.
   EXPECT_EQ(stream.getPosition(), 4u);
   EXPECT_FALSE(stream.setPosition(U32_MAX));
   EXPECT_EQ(stream.getPosition(), 4u);
}

TEST(MemStream, RefusedDirectionsAreIllegalCalls)
{
   char block[4] = {'a', 'b', 'c', 'd'};
   MemStream readOnly(4, block, true, false);
   EXPECT_FALSE(readOnly.write(1, "x"));
   EXPECT_EQ(readOnly.getStatus(), Stream::IllegalCall);
   EXPECT_EQ(block[0], 'a');
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamRead));
   EXPECT_FALSE(readOnly.hasCapability(Stream::StreamWrite));
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamPosition));
   // One of the asked capabilities is enough: this stream refuses writes, yet the combined mask
   // gives true.
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamWrite | Stream::StreamRead));

   MemStream writeOnly(4, block, false, true);
   char out;
   EXPECT_FALSE(writeOnly.read(1, &out));
   EXPECT_EQ(writeOnly.getStatus(), Stream::IllegalCall);
   EXPECT_FALSE(writeOnly.hasCapability(Stream::StreamRead));
   EXPECT_TRUE(writeOnly.hasCapability(Stream::StreamWrite));
}

TEST(MemStream, AnEmptyBlock)
{
   MemStream stream(0, nullptr);
   char out;
   EXPECT_FALSE(stream.read(1, &out));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   EXPECT_FALSE(stream.write(1, "x"));
   // With size 0, position 0 is the start and the end at once, so the call succeeds with EOS.
   EXPECT_TRUE(stream.setPosition(0));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
}
