// The handshake's address digest: one MD5 block transform over the requester's address, its
// connect sequence and a secret key, which proves that a connect request comes from a host
// that received the challenge response at that address.
#pragma once

#include "platform/types.h"

struct NetAddress;

namespace NetDigest
{
constexpr U32 DigestWords = 4;
constexpr U32 KeyWords = 12;
constexpr U32 BlockWords = 16;

// One MD5 block transform of sixteen message words: the standard initial state, the four
// rounds, and the initial state added to the result. No padding and no length block.
void md5Transform(const U32 block[BlockWords], U32 digest[DigestWords]);

// The digest of the block: the address kind, the four network-number bytes as one big-endian
// number, the port, the connect sequence, then the twelve key words.
void compute(const NetAddress& address, U32 connectSequence, const U32 key[KeyWords],
             U32 digest[DigestWords]);

// Compares two digests in a time that does not depend on where they differ.
bool equal(const U32 a[DigestWords], const U32 b[DigestWords]);
} // namespace NetDigest
