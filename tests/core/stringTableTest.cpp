// StringTable: interning with and without letter case, counted insertion and lookup, literals
// interned through the memo of their addresses, growth of the bucket array, and texts beyond a
// chunk or 255 characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/stringTable.h"

namespace
{
class StringTableTest : public testing::Test
{
protected:
   void SetUp() override { StringTable::create(); }
   void TearDown() override { StringTable::destroy(); }
};

// The reference form of the table's hash, from its definition.
U32 referenceHash(const std::string& text)
{
   U32 h = 0;
   for (unsigned char b : text)
   {
      U32 lower = (b >= 'A' && b <= 'Z') ? b + 32 : b;
      h = (h << 1) ^ ((lower * lower) & 0xff);
   }
   return h;
}
} // namespace

TEST_F(StringTableTest, StartsEmptyWith29Buckets)
{
   EXPECT_TRUE(StringTable::isCreated());
   EXPECT_EQ(StringTable::getBucketCount(), 29u);
   EXPECT_EQ(StringTable::getEntryCount(), 0u);
}

TEST_F(StringTableTest, SameTextGivesSamePointer)
{
   std::string name = "objectName";
   StringTableEntry a = StringTable::insert(name.c_str());
   EXPECT_NE(a, name.c_str());
   EXPECT_STREQ(a, "objectName");
   EXPECT_EQ(StringTable::insert("objectName"), a);
   EXPECT_EQ(StringTable::getEntryCount(), 1u);
   EXPECT_EQ(StringTable::insert(""), StringTable::insert(""));
   EXPECT_EQ(StringTable::getEntryCount(), 2u);
}

TEST_F(StringTableTest, LetterCaseWithAndWithoutTheFlag)
{
   StringTableEntry first = StringTable::insert("Player");
   EXPECT_EQ(StringTable::insert("PLAYER"), first);
   EXPECT_EQ(StringTable::insert("player"), first);
   EXPECT_STREQ(first, "Player");

   StringTableEntry exact = StringTable::insert("PLAYER", true);
   EXPECT_NE(exact, first);
   EXPECT_STREQ(exact, "PLAYER");
   EXPECT_EQ(StringTable::getEntryCount(), 2u);
   EXPECT_EQ(StringTable::insert("PLAYER", true), exact);
   EXPECT_EQ(StringTable::insert("Player", true), first);
   // The chain keeps insertion order: a case-insensitive search meets the first twin.
   EXPECT_EQ(StringTable::lookup("player"), first);
   EXPECT_EQ(StringTable::lookup("player", true), nullptr);
   EXPECT_EQ(StringTable::lookup("PLAYER", true), exact);
}

TEST_F(StringTableTest, LookupNeverInserts)
{
   StringTable::insert("present");
   EXPECT_EQ(StringTable::lookup("absent"), nullptr);
   EXPECT_EQ(StringTable::lookup("PRESENT"), StringTable::insert("present"));
   EXPECT_EQ(StringTable::getEntryCount(), 1u);
}

TEST_F(StringTableTest, LookupnMatchesExactlyNCharacters)
{
   StringTableEntry abc = StringTable::insert("abc");
   EXPECT_EQ(StringTable::lookupn("abcdef", 3), abc);
   EXPECT_EQ(StringTable::lookupn("ABCdef", 3), abc);
   EXPECT_EQ(StringTable::lookupn("ABCdef", 3, true), nullptr);
   EXPECT_EQ(StringTable::lookupn("abcdef", 4), nullptr); // "abcd" is not there
   StringTableEntry abcd = StringTable::insert("abcd");
   EXPECT_EQ(StringTable::lookupn("abcdef", 4), abcd);
   EXPECT_EQ(StringTable::lookupn("abcdef", 3), abc);
   EXPECT_EQ(StringTable::lookupn("abcdef", 2), nullptr);
   // A 0 before n ends the text early.
   EXPECT_EQ(StringTable::lookupn("abc\0zz", 6), abc);
   EXPECT_EQ(StringTable::lookupn("xyz", 0), nullptr);
}

TEST_F(StringTableTest, InsertnInternsThePrefix)
{
   StringTableEntry ab = StringTable::insertn("abXYZ", 2);
   EXPECT_STREQ(ab, "ab");
   EXPECT_EQ(StringTable::insert("AB"), ab);
   EXPECT_EQ(StringTable::insertn("ab", 50), ab); // stops at the 0
   EXPECT_STREQ(StringTable::insertn("xyz", 0), "");
   EXPECT_EQ(StringTable::getEntryCount(), 2u);
}

TEST_F(StringTableTest, InsertnOf256AndMoreCharacters)
{
   for (S32 length : {255, 256, 257, 1000, 20000})
   {
      std::string text(std::size_t(length) + 10, 'n');
      text[std::size_t(length) - 1] = 'E';
      StringTableEntry entry = StringTable::insertn(text.c_str(), length);
      EXPECT_EQ(std::string(entry), text.substr(0, std::size_t(length))) << length;
      EXPECT_EQ(StringTable::lookupn(text.c_str(), length), entry) << length;
      EXPECT_EQ(StringTable::lookup(text.substr(0, std::size_t(length)).c_str()), entry) << length;
   }
}

TEST_F(StringTableTest, TextsLongerThanAChunk)
{
   std::vector<std::string> texts;
   std::vector<StringTableEntry> entries;
   for (std::size_t length : {16375u, 16376u, 16377u, 50000u})
   {
      texts.push_back(std::string(length, char('a' + texts.size())));
      entries.push_back(StringTable::insert(texts.back().c_str()));
      // Small entries around the big ones keep working.
      entries.push_back(StringTable::insert(std::to_string(length).c_str()));
      texts.push_back(std::to_string(length));
   }
   for (std::size_t i = 0; i < texts.size(); i++)
   {
      EXPECT_EQ(std::string(entries[i]), texts[i]) << i;
      EXPECT_EQ(StringTable::lookup(texts[i].c_str()), entries[i]) << i;
   }
}

TEST_F(StringTableTest, The59thInsertRehashesTo115AndPointersStay)
{
   std::vector<std::string> texts;
   std::vector<StringTableEntry> entries;
   for (int i = 0; i < 58; i++)
   {
      texts.push_back("name" + std::to_string(i));
      entries.push_back(StringTable::insert(texts.back().c_str()));
   }
   EXPECT_EQ(StringTable::getBucketCount(), 29u);
   StringTable::insert("name58");
   EXPECT_EQ(StringTable::getEntryCount(), 59u);
   EXPECT_EQ(StringTable::getBucketCount(), 115u);
   for (std::size_t i = 0; i < texts.size(); i++)
   {
      EXPECT_STREQ(entries[i], texts[i].c_str());
      EXPECT_EQ(StringTable::lookup(texts[i].c_str()), entries[i]);
      EXPECT_EQ(StringTable::insert(texts[i].c_str()), entries[i]);
   }
   EXPECT_EQ(StringTable::getEntryCount(), 59u);
}

TEST_F(StringTableTest, GrowsThrough459And1835)
{
   std::vector<StringTableEntry> entries;
   for (int i = 0; i < 3670; i++)
   {
      entries.push_back(StringTable::insert(("n" + std::to_string(i)).c_str()));
      U32 entriesNow = U32(i + 1);
      U32 expected = entriesNow > 918 ? 1835u : entriesNow > 230 ? 459u : entriesNow > 58 ? 115u : 29u;
      ASSERT_EQ(StringTable::getBucketCount(), expected) << entriesNow;
   }
   for (int i = 0; i < 3670; i++)
      ASSERT_EQ(StringTable::lookup(("N" + std::to_string(i)).c_str()), entries[std::size_t(i)]);
   StringTable::insert("last");
   EXPECT_EQ(StringTable::getBucketCount(), 7339u);
}

TEST_F(StringTableTest, TwinsDifferingInCaseSurviveRehash)
{
   StringTableEntry lower = StringTable::insert("twin");
   StringTableEntry upper = StringTable::insert("TWIN", true);
   for (int i = 0; i < 100; i++)
      StringTable::insert(("filler" + std::to_string(i)).c_str());
   EXPECT_EQ(StringTable::getBucketCount(), 115u);
   EXPECT_EQ(StringTable::lookup("Twin"), lower);
   EXPECT_EQ(StringTable::lookup("TWIN", true), upper);
   EXPECT_EQ(StringTable::lookup("twin", true), lower);
}

TEST_F(StringTableTest, ALiteralGivesWhatInsertGives)
{
   static const char literal[] = "Position";
   const StringTableEntry first = StringTable::insertLiteral(literal);
   EXPECT_EQ(first, StringTable::insert("position"));
   EXPECT_STREQ(first, "Position");
   // Again from the same address: the same entry.
   EXPECT_EQ(StringTable::insertLiteral(literal), first);
}

TEST_F(StringTableTest, ALiteralAddressWhoseTextChangedGivesTheNewTextsEntry)
{
   char buffer[16] = "alpha";
   const StringTableEntry alpha = StringTable::insertLiteral(buffer);
   std::snprintf(buffer, sizeof(buffer), "beta");
   const StringTableEntry beta = StringTable::insertLiteral(buffer);
   EXPECT_NE(beta, alpha);
   EXPECT_EQ(beta, StringTable::insert("beta"));
   // The same text in another case is the same entry, as with insert.
   std::snprintf(buffer, sizeof(buffer), "BETA");
   EXPECT_EQ(StringTable::insertLiteral(buffer), beta);
   std::snprintf(buffer, sizeof(buffer), "alphabet");
   EXPECT_EQ(StringTable::insertLiteral(buffer), StringTable::insert("alphabet"));
}

TEST_F(StringTableTest, ALiteralKeepsGivingInsertsEntryAcrossARehash)
{
   // Twins differing only in case: without case, insert gives the first of its chain.
   StringTable::insert("twin", true);
   StringTable::insert("TWIN", true);
   static const char literal[] = "Twin";
   EXPECT_EQ(StringTable::insertLiteral(literal), StringTable::insert("Twin"));
   for (int i = 0; i < 2000; i++)
      StringTable::insert(("filler" + std::to_string(i)).c_str());
   EXPECT_GT(StringTable::getBucketCount(), 459u);
   EXPECT_EQ(StringTable::insertLiteral(literal), StringTable::insert("Twin"));
}

// Texts interned again and again without case give the entry a search without case finds, with
// twins differing in case made before and after, texts sharing a memo slot (one length, first
// and last characters) and growth in between.
TEST_F(StringTableTest, TextsInternedAgainGiveTheEntryASearchFinds)
{
   const StringTableEntry sprite = StringTable::insert("Sprite");
   EXPECT_EQ(StringTable::insert("Sprite"), sprite);
   const StringTableEntry upper = StringTable::insert("SPRITE", true);
   const StringTableEntry later = StringTable::insert("sprite", true);
   EXPECT_NE(upper, sprite);
   EXPECT_NE(later, sprite);
   for (const char* text : {"SPRITE", "sprite", "Sprite", "SpRiTe"})
      EXPECT_EQ(StringTable::insert(text), sprite) << text;
   EXPECT_EQ(StringTable::insert("sprite", true), later);
   EXPECT_EQ(StringTable::insert("SPRITE", true), upper);

   const StringTableEntry axb = StringTable::insert("axb");
   const StringTableEntry ayb = StringTable::insert("ayb");
   EXPECT_NE(axb, ayb);
   for (int i = 0; i < 3; i++)
   {
      EXPECT_EQ(StringTable::insert("axb"), axb);
      EXPECT_EQ(StringTable::insert("AYB"), ayb);
   }
   for (int i = 0; i < 2000; i++)
      StringTable::insert(("filler" + std::to_string(i)).c_str());
   EXPECT_GT(StringTable::getBucketCount(), 459u);
   EXPECT_EQ(StringTable::insert("Sprite"), sprite);
   EXPECT_EQ(StringTable::insert("sprite"), sprite);
   EXPECT_EQ(StringTable::lookup("sprite"), sprite);
   EXPECT_EQ(StringTable::insert("ayb"), ayb);
}

TEST(StringTableHash, FollowsItsDefinition)
{
   std::string high;
   for (int c = 1; c < 256; c++)
      high += char(c);
   for (const std::string& text : {std::string(""), std::string("a"), std::string("Hello World"),
                                   std::string("\x80\xff\xc3\xa9"), high})
      EXPECT_EQ(StringTable::hashString(text.c_str()), referenceHash(text)) << text;
   EXPECT_EQ(StringTable::hashString("MixedCase"), StringTable::hashString("mixedcase"));
   // Bytes above 127 never fold: 0xC9 and 0xE9 differ by the ASCII case bit only.
   EXPECT_NE(StringTable::hashString("\xc9"), StringTable::hashString("\xe9"));
   EXPECT_EQ(StringTable::hashString("\xc9"), U32((0xc9 * 0xc9) & 0xff));
}

TEST(StringTableHash, CountedHashStopsAtNOrAZero)
{
   EXPECT_EQ(StringTable::hashStringn("abcdef", 3), StringTable::hashString("abc"));
   EXPECT_EQ(StringTable::hashStringn("ab\0cd", 5), StringTable::hashString("ab"));
   EXPECT_EQ(StringTable::hashStringn("abc", 100), StringTable::hashString("abc"));
   EXPECT_EQ(StringTable::hashStringn("abc", 0), 0u);
}

// The bucket hash gives numbered names of one stem consecutive values, so that a loop over an
// array's elements walks the buckets in order; the stem still decides, without letter case.
TEST(StringTableHash, NumberedNamesOfOneStemHashToConsecutiveValues)
{
   auto spread = [](const std::string& text) { return StringTable::spreadHash(text.c_str(), U32(text.size())); };
   for (const char* stem : {"shot", "Field", "x7y"})
      for (U32 n : {0u, 9u, 41u, 99999u, 123456788u})
         EXPECT_EQ(spread(stem + std::to_string(n + 1)), spread(stem + std::to_string(n)) + 1) << stem << n;
   EXPECT_EQ(spread("SHOT12"), spread("shot12"));
   EXPECT_NE(spread("shot12"), spread("shoe12"));
   EXPECT_NE(spread("shot"), spread("shoe"));
   // Only the last nine digits count as the number; the ones before them belong to the stem.
   EXPECT_NE(spread("a1000000000"), spread("a2000000000"));
   EXPECT_EQ(spread("shot12"), StringTable::spreadHash("shot123", 6));
}

// Numbers with a stride that shares a factor with the bucket count (1835 = 5 x 367 buckets,
// strides of 5, 10 and 1000) still reach most buckets rather than a fifth of them.
TEST(StringTableHash, StridedNumberedNamesSpreadOverTheBuckets)
{
   constexpr U64 Buckets = 1835;
   for (U32 stride : {5u, 10u, 1000u})
   {
      std::set<U64> buckets;
      for (U32 i = 0; i < 1000; i++)
      {
         std::string name = "tile" + std::to_string(i * stride);
         buckets.insert(StringTable::spreadHash(name.c_str(), U32(name.size())) % Buckets);
      }
      EXPECT_GT(buckets.size(), 700u) << "stride " << stride;
   }
}

TEST(StringTableDeathTest, UseBeforeCreateIsFatal)
{
   EXPECT_EXIT(StringTable::insert("x"), testing::ExitedWithCode(1), "before StringTable::create");
}

TEST(StringTable, DestroyClearsTheTable)
{
   StringTable::create();
   StringTable::insert("gone");
   StringTable::destroy();
   EXPECT_FALSE(StringTable::isCreated());
   StringTable::create();
   EXPECT_EQ(StringTable::getEntryCount(), 0u);
   EXPECT_EQ(StringTable::lookup("gone"), nullptr);
   StringTable::destroy();
}
