// The handshake's address digest against a reference MD5 block transform computed by OpenSSL.
#include <gtest/gtest.h>

#include <openssl/md5.h>

#include <cstring>

#include "sim/net/netDigest.h"
#include "sim/net/netInterface.h"

#include "sim/net/netHarness.h"

namespace
{
// OpenSSL's transform of one 64-byte block from the standard initial state; the block's words
// are little-endian, as MD5 reads them.
void referenceTransform(const U32 words[NetDigest::BlockWords], U32 digest[NetDigest::DigestWords])
{
   U8 block[64];
   // Writes the lowest byte first whatever the byte order of the host: 0x12345678 becomes 78 56 34
   // 12.
   for (U32 i = 0; i < NetDigest::BlockWords; i++)
      for (U32 b = 0; b < 4; b++)
         block[i * 4 + b] = U8(words[i] >> (8 * b));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
   MD5_CTX context;
   MD5_Init(&context);
   // Runs the compression of a single block, with no padding and no length appended, so the result
   // is not the MD5 hash of those 64 bytes. The digest is therefore read from the state words and
   // not through MD5_Final().
   MD5_Transform(&context, block);
#pragma GCC diagnostic pop
   digest[0] = context.A;
   digest[1] = context.B;
   digest[2] = context.C;
   digest[3] = context.D;
}

void referenceDigest(const NetAddress& address, U32 sequence, const U32* key, U32 digest[NetDigest::DigestWords])
{
   U32 words[NetDigest::BlockWords] = {
      address.type,
      U32(address.netNum[0]) << 24 | U32(address.netNum[1]) << 16 | U32(address.netNum[2]) << 8 | address.netNum[3],
      address.port,
      sequence,
   };
   std::memcpy(words + 4, key, NetDigest::KeyWords * sizeof(U32));
   referenceTransform(words, digest);
}
} // namespace

TEST(NetDigest, BlockTransformMatchesTheReference)
{
   // All bits clear, all bits set, a different value in each word to catch a wrong word order, and
   // mixed words with high bits set to catch faulty carries and rotations.
   const U32 blocks[][NetDigest::BlockWords] = {
      {},
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
       0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
      {0x80000000, 0, 0x12345678, 0x9ABCDEF0, 0xDEADBEEF, 0xCAFEBABE, 0, 1, 0, 0, 0, 0, 0, 0, 0x7FFFFFFF, 3},
   };
   for (const auto& block : blocks)
   {
      U32 ours[NetDigest::DigestWords];
      U32 reference[NetDigest::DigestWords];
      NetDigest::md5Transform(block, ours);
      referenceTransform(block, reference);
      EXPECT_EQ(std::memcmp(ours, reference, sizeof(ours)), 0);
   }
}

TEST(NetDigest, AddressDigestMatchesTheReference)
{
   struct Case
   {
      NetAddress address;
      U32 sequence;
   };
   // Takes a loopback address and changes its type, since the type is part of the digest too.
   NetAddress ipx = NetHarness::loopback(1);
   ipx.type = NetAddress::IPXAddress;
   // The cases include the highest port and the highest sequence, where a value cut to a narrower
   // type would show.
   const Case cases[] = {
      {NetHarness::loopback(28000), 0},
      {NetHarness::loopback(28001), 0xFFFFFFFF},
      {NetHarness::loopback(65535), 123456789},
      {ipx, 42},
   };
   const U32 key[NetDigest::KeyWords] = {0x01234567, 0x89ABCDEF, 3, 4, 5, 6, 7, 8, 9, 10, 0xFFFFFFFF, 0x80000000};
   for (const Case& c : cases)
   {
      U32 ours[NetDigest::DigestWords];
      U32 reference[NetDigest::DigestWords];
      NetDigest::compute(c.address, c.sequence, key, ours);
      referenceDigest(c.address, c.sequence, key, reference);
      EXPECT_EQ(std::memcmp(ours, reference, sizeof(ours)), 0) << c.address.port << " " << c.sequence;
   }
}

TEST(NetDigest, InterfaceDigestUsesItsOwnKey)
{
   NetInterface net;
   const NetAddress address = NetHarness::loopback(29000);
   U32 ours[NetDigest::DigestWords];
   U32 reference[NetDigest::DigestWords];
   // The digest is asked for before the key is read, and getRandomData() must then give the very
   // key that was used.
   net.computeNetMD5(address, 77, ours);
   referenceDigest(address, 77, net.getRandomData(), reference);
   EXPECT_EQ(std::memcmp(ours, reference, sizeof(ours)), 0);
   // Made once: the same request gets the same digest.
   U32 again[NetDigest::DigestWords];
   net.computeNetMD5(address, 77, again);
   EXPECT_TRUE(NetDigest::equal(ours, again));
   // Another interface has another key.
   NetInterface other;
   U32 foreign[NetDigest::DigestWords];
   other.computeNetMD5(address, 77, foreign);
   // The same address and sequence give a different digest here, so one interface does not accept
   // what another has handed out.
   EXPECT_FALSE(NetDigest::equal(ours, foreign));
}
