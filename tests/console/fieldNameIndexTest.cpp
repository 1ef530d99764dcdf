// The field name index: positions by interned name, the first of repeated names, records
// without a name left out, and rebuilding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/fieldNameIndex.h"
#include "support/consoleTestSupport.h"

namespace
{
// Checks that FieldNameIndex gives the position of the first record with an interned name, and -1
// for a name not listed, for null and before anything is built. The tests fill small record lists
// with names from the string table and pass build the list, its length and the member that holds
// the name. The fixture starts the console before names are interned.
struct Record
{
   StringTableEntry name;
};

// Interned without regard to letter case, so "INDEXFIELD7" yields the same entry as "indexField7".
StringTableEntry name(const std::string& text)
{
   return StringTable::insert(text.c_str());
}

class FieldNameIndexTest : public ::testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }
};
} // namespace

TEST_F(FieldNameIndexTest, FindsEveryNameAtItsFirstPosition)
{
   std::vector<Record> records;
   for (U32 i = 0; i < 300; i++)
      records.push_back({name("indexField" + std::to_string(i))});
   records.push_back({name("indexField7")});
   records.push_back({nullptr});
   FieldNameIndex index;
   index.build(records.data(), U32(records.size()), &Record::name);
   for (U32 i = 0; i < 300; i++)
      EXPECT_EQ(index.find(records[i].name), S32(i));
   // The name also stands at position 300, but the earlier one wins.
   EXPECT_EQ(index.find(name("INDEXFIELD7")), 7);
   EXPECT_EQ(index.find(name("indexField300")), -1);
   EXPECT_EQ(index.find(nullptr), -1);
}

TEST_F(FieldNameIndexTest, EmptyAndRebuiltIndexesHoldOnlyTheirList)
{
   FieldNameIndex index;
   EXPECT_EQ(index.find(name("anything")), -1);
   Record first[] = {{name("alpha")}, {name("beta")}};
   index.build(first, 2, &Record::name);
   EXPECT_EQ(index.find(name("beta")), 1);
   Record second[] = {{name("gamma")}};
   index.build(second, 1, &Record::name);
   EXPECT_EQ(index.find(name("gamma")), 0);
   EXPECT_EQ(index.find(name("alpha")), -1);
   index.build(second, 0, &Record::name);
   // A rebuild with a count of 0 empties the index, even though the array still holds gamma.
   EXPECT_EQ(index.find(name("gamma")), -1);
}

TEST_F(FieldNameIndexTest, NamesMissedBeforeStayMissingAndPresentNamesStayFound)
{
   std::vector<Record> records;
   for (U32 i = 0; i < 40; i++)
      records.push_back({name("presentField" + std::to_string(i))});
   FieldNameIndex index;
   index.build(records.data(), U32(records.size()), &Record::name);
   // Later rounds ask for the same absent names again, between lookups of present ones, so an
   // earlier miss must not affect either answer.
   for (U32 round = 0; round < 3; round++)
      for (U32 i = 0; i < 200; i++)
      {
         EXPECT_EQ(index.find(name("absentField" + std::to_string(i))), -1);
         EXPECT_EQ(index.find(records[i % 40].name), S32(i % 40));
      }
   // A rebuild that adds a name missed before finds it.
   records.push_back({name("absentField3")});
   index.build(records.data(), U32(records.size()), &Record::name);
   EXPECT_EQ(index.find(name("absentField3")), 40);
}
