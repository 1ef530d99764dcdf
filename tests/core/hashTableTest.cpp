// HashTable: stored keys (colliding hashes stay apart), case folding of string keys, removal
// and ownership of values; hashBytes and the prime sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "core/hashTable.h"

namespace
{
// Counts its destructions, to check the table's ownership of values.
struct Counted
{
   explicit Counted(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
   ~Counted()
   {
      if (deaths)
         (*deaths)++;
   }
   int value;
   int* deaths;
};

// Two different 4-byte keys with the same hashBytes value: a birthday search over the 32-bit
// hash meets one after about 80000 keys.
std::pair<U32, U32> collidingKeys()
{
   std::unordered_map<U32, U32> seen;
   for (U32 key = 0;; key++)
   {
      U32 h = hashBytes(&key, sizeof(key), 0);
      auto found = seen.find(h);
      if (found != seen.end())
         return {found->second, key};
      seen.emplace(h, key);
   }
}
} // namespace

TEST(HashBytes, MatchesLookup2)
{
   // Values from a separate transcription of the published lookup2 algorithm: the empty key,
   // tails that reach a, b and c, one full 12-byte group, bytes above 127, and a start value.
   struct Case
   {
      const char* key;
      U32 length;
      U32 initialValue;
      U32 expected;
   };
   const Case cases[] = {
      {"", 0, 0, 3175731469u},
      {"a", 1, 0, 703514648u},
      {"abcdefghijk", 11, 0, 3844836940u},
      {"abcdefghijkl", 12, 0, 186334885u},
      {"\xff\x80\0\x7f\xfe", 5, 0, 3422858178u},
      {"Four score and seven years ago", 30, 0, 1358053963u},
      {"Four score and seven years ago", 30, 1, 2313072254u},
   };
   for (const Case& c : cases)
      EXPECT_EQ(hashBytes(c.key, c.length, c.initialValue), c.expected) << c.key;
}

TEST(HashBytes, EveryByteAndTheLengthCount)
{
   // Each tail length 0..11 after a full 12-byte group, and changing any one byte.
   U8 data[24] = {};
   for (U32 i = 0; i < 24; i++)
      data[i] = U8(i * 7 + 1);
   for (U32 length = 0; length <= 24; length++)
   {
      U32 h = hashBytes(data, length, 0);
      if (length > 0)
      {
         EXPECT_NE(h, hashBytes(data, length - 1, 0)) << length;
      }
      for (U32 i = 0; i < length; i++)
      {
         U8 copy[24];
         std::memcpy(copy, data, sizeof(copy));
         copy[i] ^= 0x80;
         EXPECT_NE(hashBytes(copy, length, 0), h) << length << " " << i;
      }
   }
}

TEST(NextPrimeSize, FirstPrimeGreaterThanN)
{
   struct Case
   {
      U32 n;
      U32 expected;
   };
   const Case cases[] = {{0, 53},
                         {52, 53},
                         {53, 97},
                         {96, 97},
                         {97, 193},
                         {3145739, 6291469},
                         {3221225473u, 4294967291u},
                         {4294967290u, 4294967291u},
                         {4294967291u, 4294967291u},
                         {0xffffffffu, 4294967291u}};
   for (const Case& c : cases)
      EXPECT_EQ(nextPrimeSize(c.n), c.expected) << c.n;
}

TEST(HashTable, FindsInsertedValues)
{
   HashTable<Counted> table;
   EXPECT_EQ(table.getBucketCount(), 64u);
   table.insert(new Counted(1), "one");
   table.insert(new Counted(2), "two", 3);
   table.insert(new Counted(3), "\0x\0", 3); // keys are bytes, zeros included
   EXPECT_EQ(table.size(), 3u);
   EXPECT_EQ(table.find("one")->value, 1);
   EXPECT_EQ(table.find("two")->value, 2);
   EXPECT_EQ(table.find("\0x\0", 3)->value, 3);
   EXPECT_EQ(table.find("\0x", 2), nullptr);
   EXPECT_EQ(table.find("three"), nullptr);
   EXPECT_EQ(table.find("ONE"), nullptr); // case-sensitive by default
   EXPECT_EQ(table.findHashed(hashBytes("two", 3, 0), "two", 3)->value, 2);
}

TEST(HashTable, KeysWithTheSameHashAreTwoEntries)
{
   auto [first, second] = collidingKeys();
   ASSERT_NE(first, second);
   ASSERT_EQ(hashBytes(&first, 4, 0), hashBytes(&second, 4, 0));

   HashTable<Counted> table(1); // one bucket: every key shares the chain
   table.insert(new Counted(1), &first, 4);
   EXPECT_EQ(table.find(&second, 4), nullptr);
   table.insert(new Counted(2), &second, 4);
   EXPECT_EQ(table.find(&first, 4)->value, 1);
   EXPECT_EQ(table.find(&second, 4)->value, 2);
   EXPECT_EQ(table.findHashed(hashBytes(&first, 4, 0), &first, 4)->value, 1);

   Counted* removed = table.remove(&second, 4);
   ASSERT_NE(removed, nullptr);
   EXPECT_EQ(removed->value, 2);
   delete removed;
   EXPECT_EQ(table.find(&first, 4)->value, 1);
   EXPECT_EQ(table.find(&second, 4), nullptr);
}

TEST(HashTable, CaseInsensitiveStringKeys)
{
   HashTable<Counted> table(64, false);
   table.insert(new Counted(7), "player", 6); // inserted under the lower-cased key
   table.insert(new Counted(8), "MixedCase"); // string keys are folded on insert too
   for (const char* key : {"player", "PLAYER", "Player", "pLaYeR"})
      EXPECT_EQ(table.find(key)->value, 7) << key;
   EXPECT_EQ(table.find("mixedcase")->value, 8);
   EXPECT_EQ(table.find("MIXEDCASE")->value, 8);
   EXPECT_EQ(table.find("players"), nullptr);
   // Byte keys are taken as they are.
   EXPECT_EQ(table.find("PLAYER", 6), nullptr);
   // Only ASCII letters fold: bytes above 127 stay as they are.
   table.insert(new Counted(9), "\xc3\x89t\xc3\xa9");
   EXPECT_EQ(table.find("\xc3\x89T\xc3\xa9")->value, 9);
   EXPECT_EQ(table.find("\xc3\xa9t\xc3\xa9"), nullptr);
}

TEST(HashTable, KeysOfAnyLengthFold)
{
   HashTable<Counted> table(64, false);
   std::string key(5000, 'a');
   key[4999] = 'Z';
   table.insert(new Counted(5), key.c_str());
   std::string upper(5000, 'A');
   upper[4999] = 'z';
   EXPECT_EQ(table.find(upper.c_str())->value, 5);
   upper[2000] = 'b';
   EXPECT_EQ(table.find(upper.c_str()), nullptr);
}

TEST(HashTable, RemoveHandsBackTheValueAndDestructionFreesTheRest)
{
   int deaths = 0;
   {
      HashTable<Counted> table(64, false);
      table.insert(new Counted(1, &deaths), "a");
      table.insert(new Counted(2, &deaths), "b");
      table.insert(new Counted(3, &deaths), "c");
      Counted* b = table.remove("B");
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->value, 2);
      EXPECT_EQ(table.size(), 2u);
      EXPECT_EQ(table.remove("b"), nullptr);
      EXPECT_EQ(table.find("b"), nullptr);
      EXPECT_EQ(deaths, 0);
      delete b;
      EXPECT_EQ(deaths, 1);
   }
   EXPECT_EQ(deaths, 3);
}

TEST(HashTable, LaterDuplicateHidesTheEarlierUntilRemoved)
{
   HashTable<Counted> table;
   table.insert(new Counted(1), "k");
   table.insert(new Counted(2), "k");
   EXPECT_EQ(table.size(), 2u);
   EXPECT_EQ(table.find("k")->value, 2);
   delete table.remove("k");
   EXPECT_EQ(table.find("k")->value, 1);
}
