// The MD5 block transform (RFC 1321) and the handshake's address digest built on it.
#include "sim/net/netDigest.h"

#include "platform/netAddress.h"

namespace
{
constexpr U32 InitialState[NetDigest::DigestWords] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// The sine table: floor(abs(sin(i + 1)) x 2^32).
constexpr U32 SineTable[64] = {
   0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
   0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
   0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
   0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
   0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
   0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
   0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
   0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// Left rotations of each round's four steps.
constexpr U32 Rotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The count must stay within 1 to 31, since a shift of a 32-bit value by 32 is undefined; the
// table holds 4 to 23. Example: 0x80000001 rotated by 4 gives 0x00000018.
U32 rotateLeft(U32 value, U32 count)
{
   return (value << count) | (value >> (32 - count));
}
} // namespace

void NetDigest::md5Transform(const U32 block[BlockWords], U32 digest[DigestWords])
{
   U32 a = InitialState[0], b = InitialState[1], c = InitialState[2], d = InitialState[3];
   for (U32 step = 0; step < 64; step++)
   {
      const U32 round = step / 16;
      U32 mixed;
      U32 word;
      switch (round)
      {
      case 0:
         mixed = (b & c) | (~b & d);
         word = step;
         break;
      case 1:
         mixed = (d & b) | (~d & c);
         // An odd multiplier makes each round read all sixteen words once in its own order: steps
         // 16 to 19 take words 1, 6, 11 and 0.
         word = (5 * step + 1) % 16;
         break;
      case 2:
         mixed = b ^ c ^ d;
         word = (3 * step + 5) % 16;
         break;
      default:
         mixed = c ^ (b | ~d);
         word = (7 * step) % 16;
         break;
      }
      const U32 rotated = rotateLeft(a + mixed + SineTable[step] + block[word], Rotations[round][step % 4]);
      // The four values move one place along. The sum above must already have used the old a, and
      // b changes last because c takes its old value.
      a = d;
      d = c;
      c = b;
      b += rotated;
   }
   digest[0] = InitialState[0] + a;
   digest[1] = InitialState[1] + b;
   digest[2] = InitialState[2] + c;
   digest[3] = InitialState[3] + d;
}

void NetDigest::compute(const NetAddress& address, U32 connectSequence, const U32 key[KeyWords],
                        U32 digest[DigestWords])
{
   U32 block[BlockWords];
   block[0] = address.type;
   // The bytes are widened before the shift, so a high first byte cannot run into a sign bit.
   // Bytes 1, 2, 3, 4 give 0x01020304.
   block[1] = (U32(address.netNum[0]) << 24) | (U32(address.netNum[1]) << 16) | (U32(address.netNum[2]) << 8) |
              U32(address.netNum[3]);
   block[2] = address.port;
   block[3] = connectSequence;
   // Four fields and twelve key words fill the block exactly, leaving no word unset; a change to
   // KeyWords must keep that sum at BlockWords.
   for (U32 i = 0; i < KeyWords; i++)
      block[4 + i] = key[i];
   md5Transform(block, digest);
}

bool NetDigest::equal(const U32 a[DigestWords], const U32 b[DigestWords])
{
   // Gathers the differing bits of all words instead of leaving at the first mismatch.
   U32 difference = 0;
   for (U32 i = 0; i < DigestWords; i++)
      difference |= a[i] ^ b[i];
   return difference == 0;
}
