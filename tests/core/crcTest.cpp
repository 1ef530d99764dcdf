// CRC-32 of memory blocks and whole streams, without inversion on entry or exit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/crc.h"
#include "core/memStream.h"

// Checks block CRCs against fixed values, then uses the block function as the reference for the
// stream one.
TEST(CRC, AbcFromAllOnes)
{
   EXPECT_EQ(calculateCRC("abc", 3, 0xFFFFFFFF), 0xCADBBE3Du);
   // The complement is the standard CRC-32 of the bytes.
   EXPECT_EQ(~calculateCRC("abc", 3), 0x352441C2u);
   EXPECT_EQ(~calculateCRC("123456789", 9), 0xCBF43926u);
}

TEST(CRC, StartValueAndPiecesCarryThrough)
{
   EXPECT_EQ(calculateCRC("", 0, 0x12345678), 0x12345678u);
   // The CRC of "ab" is the start value for "c", so a block can be summed in pieces.
   EXPECT_EQ(calculateCRC("abc", 3, 0), calculateCRC("c", 1, calculateCRC("ab", 2, 0)));
   EXPECT_NE(calculateCRC("abc", 3, 0), calculateCRC("abc", 3, 0xFFFFFFFF));
}

TEST(CRC, StreamCRCCoversTheWholeStreamAndRewinds)
{
   std::string data;
   // The shift term breaks the 256-byte period of i * 7.
   for (U32 i = 0; i < 10000; i++)
      data += char(i * 7 + (i >> 5));
   MemStream stream(U32(data.size()), data.data(), true, false);
   // A position away from 0 shows that the CRC starts at byte 0 regardless and leaves the stream
   // there.
   stream.setPosition(1234);
   EXPECT_EQ(calculateStreamCRC(stream), calculateCRC(data.data(), U32(data.size())));
   EXPECT_EQ(stream.getPosition(), 0u);
   EXPECT_EQ(calculateStreamCRC(stream, 0), calculateCRC(data.data(), U32(data.size()), 0));

   MemStream empty(0, nullptr);
   EXPECT_EQ(calculateStreamCRC(empty, 0x55AA55AA), 0x55AA55AAu);
}
