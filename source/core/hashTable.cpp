// HashTable storage with stored keys, the lookup2 byte hash and the prime size table.
#include "core/hashTable.h"

#include "core/asciiCase.h"
#include "core/memory.h"
#include "platform/platformAssert.h"

namespace
{
// Must stay in ascending order, because nextPrimeSize returns the first entry above its argument:
// 53 gives 97.
const U32 kPrimeSizes[] = {53,        97,        193,       389,       769,        1543,       3079,
                           6151,      12289,     24593,     49157,     98317,      196613,     393241,
                           786433,    1572869,   3145739,   6291469,   12582917,   25165843,   50331653,
                           100663319, 201326611, 402653189, 805306457, 1610612741, 3221225473, 4294967291};

// Each step changes one word using only the other two, modulo 2^32, and can be undone, so two
// different (a, b, c) triples never mix to the same result.
inline void mix(U32& a, U32& b, U32& c)
{
   a -= b; a -= c; a ^= (c >> 13);
   b -= c; b -= a; b ^= (a << 8);
   c -= a; c -= b; c ^= (b >> 13);
   a -= b; a -= c; a ^= (c >> 12);
   b -= c; b -= a; b ^= (a << 16);
   c -= a; c -= b; c ^= (b >> 5);
   a -= b; a -= c; a ^= (c >> 3);
   b -= c; b -= a; b ^= (a << 10);
   c -= a; c -= b; c ^= (b >> 15);
}

// Folds while reading, so hashing, storing and comparing need no lower-cased copy of the key.
inline U32 keyByte(const U8* k, U32 i, bool fold)
{
   return fold ? asciiToLower(k[i]) : k[i];
}

// Built from single bytes, lowest first, so the result depends on neither the machine's byte order
// nor the key's alignment: bytes 1, 2, 3, 4 give 0x04030201.
inline U32 word(const U8* k, bool fold)
{
   return keyByte(k, 0, fold) | (keyByte(k, 1, fold) << 8) | (keyByte(k, 2, fold) << 16) |
          (keyByte(k, 3, fold) << 24);
}

// lookup2 over the key bytes, each lower-cased first when fold is set: the hash of a key and
// of its folded copy are the same.
U32 hashKey(const U8* k, U32 length, U32 initialValue, bool fold)
{
   U32 a = 0x9e3779b9, b = 0x9e3779b9, c = initialValue;
   U32 left = length;
   for (; left >= 12; left -= 12, k += 12)
   {
      a += word(k, fold);
      b += word(k + 4, fold);
      c += word(k + 8, fold);
      mix(a, b, c);
   }
   // Trailing zero bytes add nothing to a, b or c below, so without the length a one-byte key and
   // the same key with a zero appended would hash alike.
   c += length;
   // The remaining bytes: 0-3 into a, 4-7 into b, 8-10 into the upper bytes of c (its low
   // byte holds the length).
   for (U32 i = 0; i < left; i++)
   {
      U32 byte = keyByte(k, i, fold);
      if (i < 4)
         a += byte << (8 * i);
      else if (i < 8)
         b += byte << (8 * (i - 4));
      else
         c += byte << (8 * (i - 7));
   }
   mix(a, b, c);
   return c;
}

// Folds only key, because insertValue already folded the stored bytes. An entry inserted unfolded
// with a capital letter is therefore not found by a folded lookup.
bool keysEqual(const U8* stored, const U8* key, U32 length, bool fold)
{
   for (U32 i = 0; i < length; i++)
      if (stored[i] != keyByte(key, i, fold))
         return false;
   return true;
}
} // namespace

U32 hashBytes(const void* data, U32 length, U32 initialValue)
{
   return hashKey(static_cast<const U8*>(data), length, initialValue, false);
}

U32 nextPrimeSize(U32 n)
{
   for (U32 prime : kPrimeSizes)
      if (prime > n)
         return prime;
   return kPrimeSizes[arrayLength(kPrimeSizes) - 1];
}

HashTableBase::HashTableBase(U32 bucketCount, bool caseSensitive)
   : mTable({&Node::next, nodeHash}, bucketCount), mCaseSensitive(caseSensitive)
{
   AssertFatal(bucketCount > 0, "HashTable - a table needs at least one bucket");
}

// The values' type is unknown here, so only nodes are freed. HashTable's destructor runs first and
// has already deleted the values and emptied the table.
HashTableBase::~HashTableBase()
{
   freeNodes(nullptr);
}

void HashTableBase::insertValue(void* value, const void* key, U32 length, bool fold)
{
   const U8* bytes = static_cast<const U8*>(key);
   // Node and key share one block, so a single Memory::free releases both.
   Node* node = static_cast<Node*>(Memory::alloc(sizeof(Node) + length));
   node->value = value;
   node->hash = hashKey(bytes, length, 0, fold);
   node->keyLength = length;
   for (U32 i = 0; i < length; i++)
      node->key()[i] = U8(keyByte(bytes, i, fold));
   mTable.insertFront(node);
}

HashTableBase::Node* HashTableBase::findNode(U32 hash, const void* key, U32 length, bool fold) const
{
   const U8* bytes = static_cast<const U8*>(key);
   return mTable.find(hash, [=](Node* node) {
      // The length test has to come before keysEqual, which reads length bytes of the stored key
      // and would run past the end of a shorter one.
      return node->hash == hash && node->keyLength == length && keysEqual(node->key(), bytes, length, fold);
   });
}

// The hash must come from the same key bytes with initialValue 0 and the same folding as at
// insertion; otherwise an existing entry is missed.
void* HashTableBase::findValue(U32 hash, const void* key, U32 length, bool fold) const
{
   Node* node = findNode(hash, key, length, fold);
   return node ? node->value : nullptr;
}

void* HashTableBase::findValue(const void* key, U32 length, bool fold) const
{
   return findValue(hashKey(static_cast<const U8*>(key), length, 0, fold), key, length, fold);
}

void* HashTableBase::removeValue(const void* key, U32 length, bool fold)
{
   Node* node = findNode(hashKey(static_cast<const U8*>(key), length, 0, fold), key, length, fold);
   if (!node)
      return nullptr;
   // Unlinking comes before the free because the chain runs through the node itself, and the value
   // is read out while the node still exists.
   mTable.remove(node);
   void* value = node->value;
   Memory::free(node);
   return value;
}

void HashTableBase::freeNodes(void (*deleteValue)(void*))
{
   mTable.forEach([deleteValue](Node* node) {
      if (deleteValue)
         deleteValue(node->value);
      Memory::free(node);
   });
   // Drops the links to the nodes just freed, so that the base destructor's later call does not
   // free them again.
   mTable.clear();
}
